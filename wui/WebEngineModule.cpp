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
    std::string tried;
    for (const std::string& file : {ProgramFolder() + kModuleFile, std::string(TC_WEBKIT_MODULE)}) {
        if (file == kModuleFile)
            continue; // never a search of the library path
        if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto entry = reinterpret_cast<NewEngine>(dlsym(module, kEntryPoint)))
                return entry;
            tried += std::string("\n  ") + file + ": no " + kEntryPoint;
            continue;
        }
        const char* why = dlerror();
        tried += "\n  " + (why ? std::string(why) : file);
    }
    DebugLog("web: the browser module did not load; pages are not shown:" + tried);
    return nullptr;
}

} // namespace

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    // Loaded once; a module that is missing is reported once.
    static const NewEngine newEngine = LoadModule();
    return std::unique_ptr<WebEngine>(newEngine ? newEngine(&host) : nullptr);
}

} // namespace wui
