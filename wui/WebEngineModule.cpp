// Loads the WebKit module the first time a page is shown (see webkit/).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/DebugLog.h"
#include "wui/WebEngine.h"

namespace wui {

namespace {

const char kModuleFile[] = "wui-webkit.so";
const char kEntryPoint[] = "wui_new_web_engine";

using NewEngine = WebEngine* (*)(NativeWindow*);

std::string& ModuleOutsideTheProgram()
{
    static std::string path;
    return path;
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/') + 1);
}

NewEngine LoadModule()
{
    // Code that runs inside the client comes from the program's own folder
    // only: any other place (a build folder, a shared temporary one) may be
    // writable by others.
    std::string file = ModuleOutsideTheProgram();
    if (file.empty()) {
        const std::string folder = ProgramFolder();
        if (!folder.empty())
            file = folder + kModuleFile;  // never a bare name: that would search the library path
    }
    std::string why = "no program folder";
    if (!file.empty()) {
        if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto entry = reinterpret_cast<NewEngine>(dlsym(module, kEntryPoint)))
                return entry;
            why = file + ": no " + kEntryPoint;
        } else {
            const char* error = dlerror();
            why = error ? error : file;
        }
    }
    DebugLog("web: the browser module did not load; pages are not shown: " + why);
    return nullptr;
}

} // namespace

void SetWebEngineModule(const std::string& path) { ModuleOutsideTheProgram() = path; }

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    // Loaded once; a module that is missing is reported once.
    static const NewEngine newEngine = LoadModule();
    return std::unique_ptr<WebEngine>(newEngine ? newEngine(&host) : nullptr);
}

} // namespace wui
