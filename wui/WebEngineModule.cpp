// Loads the WebKit module (see webkit/): on a thread of its own once the
// table is up, or else with the first page.
#include <glib.h>
#include <gmodule.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/DebugLog.h"
#include "platform/Process.h"
#include "wui/KeepAlive.h"
#include "wui/PageLaunchFolders.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"

namespace wui {

namespace {

const char kModuleFile[] = "wui-webkit.so";
const char kEntryPoint[] = "wui_new_web_engine";
const char kSandboxEntry[] = "wui_web_sandbox";
const char kWarmUpEntry[] = "wui_web_warm_up";
// How often a page waiting for the module or the sandbox's answer looks for
// them: well within a frame.
const guint kAnswerPollMs = 10;

using NewEngine = WebEngine* (*)(NativeWindow*);
using SetSandbox = void (*)(int);
// A step of the module's warm-up; returns the next one, 0 when all are done,
// negated while it only waits for WebKit's processes to come up.
using WarmUpStep = int (*)(int);
const int kFirstWarmUpStep = 1;

struct Module {
    NewEngine newEngine = nullptr;
    SetSandbox setSandbox = nullptr;
    WarmUpStep warmUp = nullptr;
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

// Through GModule, not dlopen itself: the module's libraries open modules
// of their own through GModule as they load (libsoup does), and GTK on the
// UI thread does too (image loaders). GModule's lock taken first on both
// threads keeps the loader's own lock from being taken in the other order.
Module LoadModule()
{
    const std::string file = WebEngineModuleFile();
    std::string why = "the program's own path cannot be read whole";
    if (!file.empty()) {
        if (GModule* module = g_module_open(file.c_str(), G_MODULE_BIND_LOCAL)) {
            // Never unloaded: WebKit's threads outlive any page.
            g_module_make_resident(module);
            gpointer newEngine = nullptr, setSandbox = nullptr, warmUp = nullptr;
            g_module_symbol(module, kEntryPoint, &newEngine);
            g_module_symbol(module, kSandboxEntry, &setSandbox);
            g_module_symbol(module, kWarmUpEntry, &warmUp);
            Module m;
            m.newEngine = reinterpret_cast<NewEngine>(newEngine);
            m.setSandbox = reinterpret_cast<SetSandbox>(setSandbox);
            m.warmUp = reinterpret_cast<WarmUpStep>(warmUp);
            if (m.newEngine && m.setSandbox && m.warmUp)
                return m;
            why = file + ": no " + (!m.newEngine ? kEntryPoint : !m.setSandbox ? kSandboxEntry : kWarmUpEntry);
        } else {
            const char* error = g_module_error();
            why = error ? error : file;
        }
    }
    DebugLog("web: the browser module did not load; pages are not shown: " + why);
    return Module();
}

// Loaded once; a module that is missing is reported once. Mapping WebKit's
// libraries takes a tenth of a second and more: the table goes on meanwhile
// when a thread does it.
class ModuleLoad {
public:
    // Starts the load on a thread; nothing once it has begun.
    void Start()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (begun_)
            return;
        begun_ = true;
        thread_ = std::thread([this] {
            module_ = LoadModule();
            ready_ = true;
        });
    }
    // Never waits: whether the module is in, or known to be missing.
    bool Ready() const { return ready_; }
    // Whether a thread is loading it now.
    bool Loading()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return begun_ && !ready_;
    }
    // The module, loaded here when nothing has begun to load it; a load on
    // its way is waited for.
    const Module& Get()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!begun_) {
            begun_ = true;
            module_ = LoadModule();
            ready_ = true;
        }
        if (thread_.joinable())
            thread_.join();
        return module_;
    }
    // Waits for a load on its way.
    void Join()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::thread thread_;
    bool begun_ = false;
    std::atomic<bool> ready_{false};
    Module module_;  // the thread's until ready_
};

ModuleLoad& TheModule()
{
    static ModuleLoad load;
    return load;
}

const Module& LoadedModule() { return TheModule().Get(); }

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

bool WarmingUp();

// Stands for the browser while its module is on its way, the sandbox's trial
// has not answered or the warm-up is still on its way: the table goes on
// drawing, and what is asked of the browser meanwhile is handed on in order
// once it exists.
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
        if (!TheModule().Ready())
            return G_SOURCE_CONTINUE;
        // A module that did not load has said so.
        const bool loaded = LoadedModule().newEngine != nullptr;
        // A page made now would pay on one frame what the warm-up spreads
        // over several.
        if (loaded && (!SandboxTold() || WarmingUp()))
            return G_SOURCE_CONTINUE;
        self->source_ = 0;
        self->engine_ = loaded ? NewEngineIn(self->host_) : nullptr;
        self->noEngine_ = !self->engine_;
        if (self->noEngine_ && loaded)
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

// The module's warm-up, a step a frame (the toolkit's pump step gives it its
// turn after the frame), once the module is in and the sandbox is decided.
class WarmUp : public KeepAliveObject {
public:
    WarmUp() { TheModule().Start(); }

    void Process() override
    {
        if (!TheModule().Ready())
            return;
        if (!LoadedModule().warmUp)
            return Done();
        if (!SandboxTold())
            return;
        if (step_ == kFirstWarmUpStep)
            PageLaunchFolders::AtNewPage();
        const int next = LoadedModule().warmUp(step_);
        waiting_ = next < 0;
        step_ = waiting_ ? -next : next;
        if (!step_)
            Done();
    }

    // Whether a page made now would pay on a frame what the warm-up spreads
    // over several; not once it only waits for WebKit's processes, which
    // start on their own.
    bool HoldsPages() const { return !done_ && !waiting_; }

private:
    // The pump walks two empty lists again.
    void Done()
    {
        done_ = true;
        KeepAlive::GetObjects().Unregister(this);
    }

    int step_ = kFirstWarmUpStep;
    bool waiting_ = false;
    bool done_ = false;
};

std::unique_ptr<WarmUp>& TheWarmUp()
{
    static std::unique_ptr<WarmUp> warmUp;
    return warmUp;
}

bool WarmingUp() { return TheWarmUp() && TheWarmUp()->HoldsPages(); }

} // namespace

void PrepareWebEngine()
{
    WebSandbox::ForProgram().Start();
    if (!TheWarmUp())
        TheWarmUp() = std::make_unique<WarmUp>();
}

void StopPreparingWebEngine()
{
    TheWarmUp().reset();
    TheModule().Join();
}

void SetWebEngineModule(const std::string& path) { ModuleOutsideTheProgram() = path; }

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    // Started at the program's start as a rule; a test program's first page
    // starts it here.
    WebSandbox::ForProgram().Start();
    // A load or a warm-up on its way is not waited for here.
    const bool loading = TheModule().Loading();
    if (!loading && !LoadedModule().newEngine)
        return nullptr;
    PageLaunchFolders::AtNewPage();
    if (!loading && SandboxTold() && !WarmingUp())
        return NewEngineIn(host);
    return std::make_unique<WaitingWebEngine>(host);
}

} // namespace wui
