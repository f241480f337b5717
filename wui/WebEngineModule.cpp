// Loads the WebKit module the first time a page is shown (see webkit/).
#include <dlfcn.h>
#include <glib.h>

#include <functional>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "platform/Process.h"
#include "wui/PageLaunchFolders.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"

namespace wui {

namespace {

const char kModuleFile[] = "wui-webkit.so";
const char kEntryPoint[] = "wui_new_web_engine";
const char kSandboxEntry[] = "wui_web_sandbox";
// How often a page waiting for the sandbox's answer looks for it: well
// within a frame.
const guint kAnswerPollMs = 10;

using NewEngine = WebEngine* (*)(NativeWindow*);
using SetSandbox = void (*)(int);

struct Module {
    NewEngine newEngine = nullptr;
    SetSandbox setSandbox = nullptr;
};

std::string& ModuleOutsideTheProgram()
{
    static std::string path;
    return path;
}

} // namespace

std::string WebEngineModuleFile()
{
    // Code that runs inside the client comes from the program's own folder
    // only: any other place (a build folder, a shared temporary one) may be
    // writable by others.
    if (!ModuleOutsideTheProgram().empty())
        return ModuleOutsideTheProgram();
    // A path cut short would name a folder above the program's: it is empty
    // then. Never a bare name: that would search the library path.
    const std::string exe = platform::ExecutablePath();
    return exe.empty() ? std::string() : exe.substr(0, exe.find_last_of('/') + 1) + kModuleFile;
}

namespace {

Module LoadModule()
{
    const std::string file = WebEngineModuleFile();
    std::string why = "the program's own path cannot be read whole";
    if (!file.empty()) {
        if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            Module m;
            m.newEngine = reinterpret_cast<NewEngine>(dlsym(module, kEntryPoint));
            m.setSandbox = reinterpret_cast<SetSandbox>(dlsym(module, kSandboxEntry));
            if (m.newEngine && m.setSandbox)
                return m;
            why = file + ": no " + (m.newEngine ? kSandboxEntry : kEntryPoint);
        } else {
            const char* error = dlerror();
            why = error ? error : file;
        }
    }
    DebugLog("web: the browser module did not load; pages are not shown: " + why);
    return Module();
}

const Module& LoadedModule()
{
    // Loaded once; a module that is missing is reported once.
    static const Module module = LoadModule();
    return module;
}

// The module makes its web context with the first engine, and the sandbox
// must be set on it before that: true once the answer is in and told.
bool SandboxTold()
{
    static bool told = false;
    if (told)
        return true;
    const WebSandbox::Answer answer = WebSandbox::ForProgram().Ask();
    if (answer == WebSandbox::Answer::Pending)
        return false;
    LoadedModule().setSandbox(answer == WebSandbox::Answer::On ? 1 : 0);
    told = true;
    return true;
}

std::unique_ptr<WebEngine> NewEngineIn(NativeWindow& host)
{
    return std::unique_ptr<WebEngine>(LoadedModule().newEngine(&host));
}

// Stands for the browser while the sandbox's trial has not answered: the
// table goes on drawing, and what is asked of the browser meanwhile is handed
// on in order once it exists.
class WaitingWebEngine : public WebEngine {
public:
    explicit WaitingWebEngine(NativeWindow& host) : host_(host)
    {
        source_ = g_timeout_add(kAnswerPollMs, &WaitingWebEngine::OnPoll, this);
    }
    ~WaitingWebEngine() override
    {
        if (source_)
            g_source_remove(source_);
    }

    void Place(const Rect& rect) override
    {
        Pass(kPlace, [rect](WebEngine& e) { e.Place(rect); });
    }
    void Show(bool visible) override
    {
        Pass(kShow, [visible](WebEngine& e) { e.Show(visible); });
    }
    void Focus() override
    {
        Pass(kOther, [](WebEngine& e) { e.Focus(); });
    }
    void Advise(WebEngineEvents* events) override
    {
        Pass(kOther, [events](WebEngine& e) { e.Advise(events); });
    }
    void LoadUri(const std::string& url) override
    {
        Pass(kOther, [url](WebEngine& e) { e.LoadUri(url); });
    }
    void QueryMeta(const std::string& name) override
    {
        Pass(kOther, [name](WebEngine& e) { e.QueryMeta(name); });
    }
    void ShowFailure() override
    {
        Pass(kOther, [](WebEngine& e) { e.ShowFailure(); });
    }
    void ShowWhenDrawn() override
    {
        Pass(kShow, [](WebEngine& e) { e.ShowWhenDrawn(); });
    }

private:
    // Places and shows in a row leave only the last standing.
    enum Kind { kPlace, kShow, kOther };
    struct Call {
        Kind kind;
        std::function<void(WebEngine&)> run;
    };

    void Pass(Kind kind, std::function<void(WebEngine&)> run)
    {
        if (engine_)
            return run(*engine_);
        if (noEngine_)
            return;
        if (kind != kOther && !calls_.empty() && calls_.back().kind == kind)
            calls_.back().run = std::move(run);
        else
            calls_.push_back({kind, std::move(run)});
    }

    static gboolean OnPoll(gpointer data)
    {
        auto* self = static_cast<WaitingWebEngine*>(data);
        if (!SandboxTold())
            return G_SOURCE_CONTINUE;
        self->source_ = 0;
        self->engine_ = NewEngineIn(self->host_);
        self->noEngine_ = !self->engine_;
        if (self->noEngine_)
            DebugLog("web: the browser has no place in its window; pages are not shown");
        std::vector<Call> calls;
        calls.swap(self->calls_);
        if (self->engine_)
            for (Call& call : calls)
                call.run(*self->engine_);
        return G_SOURCE_REMOVE;
    }

    NativeWindow& host_;
    guint source_ = 0;
    std::unique_ptr<WebEngine> engine_;
    bool noEngine_ = false;
    std::vector<Call> calls_;
};

} // namespace

void SetWebEngineModule(const std::string& path) { ModuleOutsideTheProgram() = path; }

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    if (!LoadedModule().newEngine)
        return nullptr;
    // Started at the program's start as a rule; a test program's first page
    // starts it here.
    WebSandbox::ForProgram().Start();
    PageLaunchFolders::AtNewPage();
    if (SandboxTold())
        return NewEngineIn(host);
    return std::make_unique<WaitingWebEngine>(host);
}

} // namespace wui
