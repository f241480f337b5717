// Loads the WebKit module (see webkit/) and readies it: behind the splash, or
// else with the first page.
#include <gdk/gdk.h>
#include <glib.h>
#include <gmodule.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/DebugLog.h"
#include "platform/ChildStart.h"
#include "platform/Process.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/PageLaunchFolders.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"
#include "wui/WebWarmUp.h"

namespace wui {

namespace {

const char kModuleFile[] = "wui-webkit.so";
const char kEntryPoint[] = "wui_new_web_engine";
const char kSandboxEntry[] = "wui_web_sandbox";
const char kWarmUpEntry[] = "wui_web_warm_up";
const char kProbeProgram[] = "wui-module-probe";
// How often the module's thread looks at its probe and for its go.
const int kProbeTickMs = 5;
// How often a page waiting for the module or the sandbox's answer looks for
// them: well within a frame.
const guint kAnswerPollMs = 10;
// How long the readying waits for the module's load, and then for the
// sandbox's answer, before the table shows without them: a load or a trial
// not done by then leaves WebKit's start to the first page. A load from the program's own
// disk takes a fraction of a second; one of a library whose start hangs
// would hold the splash for ever.
const auto kReadyingWait = std::chrono::seconds(8);
// How long the shutdown waits for a load on its way: one that ends within a
// frame or so ends well; one that does not is left running.
const auto kLoadWaitAtShutdown = std::chrono::seconds(2);
// The readying's steps after GTK's start, for the splash's bar: the module
// in, the sandbox told, WebKit's start, its first view and its first load.
const int kReadyingSteps = 5;

using NewEngine = WebEngine* (*)(NativeWindow*);
using SetSandbox = void (*)(int);
// Runs a step of the module's warm-up; returns the next one.
using RunWarmUpStep = WarmUpStep (*)(WarmUpStep);

struct Module {
    NewEngine newEngine = nullptr;
    SetSandbox setSandbox = nullptr;
    RunWarmUpStep warmUp = nullptr;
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
            m.warmUp = reinterpret_cast<RunWarmUpStep>(warmUp);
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

// Tries the module's load in a process of its own (the probe beside it) and
// waits for it to end, or for `stop`: true once that process has ended
// well, or where none can run, which leaves the load to the program alone.
bool ProbeLoads(const std::string& file, const std::atomic<bool>& stop)
{
    if (file.empty())
        return true;
    platform::ChildStart start;
    start.argv = {file.substr(0, file.find_last_of('/') + 1) + kProbeProgram, file};
    start.streams[0] = start.streams[1] = start.streams[2] = platform::ChildStart::kNothing;
    start.ownGroup = true;
    const pid_t pid = platform::StartChild(start);
    if (pid < 0)
        return true;
    for (;;) {
        int status = 0;
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            // One that could not load it tells nothing the program's own
            // load does not: that load says why.
            if (WIFEXITED(status) && WEXITSTATUS(status) <= 1)
                return true;
            DebugLog("web: the browser module did not load; pages are not shown: it ends a process of its own "
                     "with status " + std::to_string(status));
            return false;
        }
        if (w < 0 && errno != EINTR)
            return true;
        if (stop) {
            EndProcessGroup(pid, [] {});
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeTickMs));
    }
}

// Loaded once; a module that is missing is reported once. Mapping WebKit's
// libraries takes a tenth of a second and more: the splash goes on meanwhile
// when a thread does it. That thread loads it in a process of its own first,
// early in the program's start; the program's own load follows once
// GTK has started.
class ModuleLoad {
public:
    // Starts the thread and its probe; nothing once it has begun.
    void Check()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Begin();
    }
    // Lets the thread load the module once its probe has: after GTK's start.
    void Start()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Begin();
        go_ = true;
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
    // Stops a load on its way and waits for it, for `bound` at most; false
    // when the program's own load is still on its way then, left running.
    bool Join(std::chrono::milliseconds bound)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        if (!thread_.joinable())
            return true;
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!ready_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(kProbeTickMs));
        if (!ready_) {
            thread_.detach();
            return false;
        }
        thread_.join();
        return true;
    }

private:
    void Begin()
    {
        if (begun_)
            return;
        begun_ = true;
        thread_ = std::thread([this] {
            const std::string file = WebEngineModuleFile();
            const bool probed = ProbeLoads(file, stop_);
            while (!go_ && !stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(kProbeTickMs));
            if (probed && !stop_)
                module_ = LoadModule();
            ready_ = true;
        });
    }

    std::mutex mutex_;
    std::thread thread_;
    bool begun_ = false;
    std::atomic<bool> go_{false};
    std::atomic<bool> stop_{false};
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

// Stands for the browser while its module is on its way or the sandbox's
// trial has not answered: the table goes on drawing, and what is asked of
// the browser meanwhile is handed on in order once it exists.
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
        if (loaded && !SandboxTold())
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

// WebKit's views need GTK's display; without one the toolkit's windows run
// headless and no browser is readied.
bool ToolkitHasDisplay()
{
    NativeBackend::Get();
    return gdk_display_get_default() != nullptr;
}

// The warm-up's page, looked for in the toolkit's pump step (a look costs
// nothing) until it has loaded and its view is dropped.
class WarmPageWait : public KeepAliveObject {
public:
    void Process() override
    {
        if (LoadedModule().warmUp(WarmUpStep::kLoaded) == WarmUpStep::kDone)
            KeepAlive::GetObjects().Unregister(this);
    }
};

// Readies the browser behind the splash: the module loads on a thread of
// its own, begun after GTK's start, so that GTK's own module opens on the UI
// thread never wait for GModule's lock behind it, and the table only shows
// once it is in; then the warm-up's steps run one a call.
class Readying {
public:
    bool Step()
    {
        switch (state_) {
        case State::kNotBegun:
            if (!ToolkitHasDisplay()) {
                DebugLog("web: no display; the browser is not readied");
                state_ = State::kOver;
                return true;
            }
            WebSandbox::ForProgram().Start();
            TheModule().Start();
            waitFrom_ = std::chrono::steady_clock::now();
            state_ = State::kModule;
            [[fallthrough]];
        case State::kModule:
            if (!TheModule().Ready()) {
                if (std::chrono::steady_clock::now() - waitFrom_ < kReadyingWait)
                    return false;
                // A page asked for later waits for it as for a load begun
                // with the table.
                DebugLog("web: the browser module has not loaded; the first page starts the browser");
                return Over();
            }
            // A module that did not load has said so.
            if (!LoadedModule().warmUp)
                return Over();
            stepsDone_ = 1;
            // The trial's answer has its own seconds: a slow load must not
            // spend them.
            waitFrom_ = std::chrono::steady_clock::now();
            state_ = State::kSandbox;
            [[fallthrough]];
        case State::kSandbox:
            if (!SandboxTold()) {
                if (std::chrono::steady_clock::now() - waitFrom_ < kReadyingWait)
                    return false;
                DebugLog("web: the sandbox's trial has not answered; the first page starts the browser");
                return Over();
            }
            stepsDone_ = 2;
            PageLaunchFolders::AtNewPage();
            state_ = State::kWarmUp;
            return false;
        case State::kWarmUp:
            step_ = LoadedModule().warmUp(step_);
            ++stepsDone_;
            if (step_ != WarmUpStep::kLoaded && step_ != WarmUpStep::kDone)
                return false;
            if (step_ == WarmUpStep::kLoaded)
                pageWait_ = std::make_unique<WarmPageWait>();
            return Over();
        case State::kOver:
            break;
        }
        return true;
    }

    double Done() const
    {
        return state_ == State::kOver ? 1.0 : std::min(1.0, double(stepsDone_) / kReadyingSteps);
    }

private:
    bool Over()
    {
        state_ = State::kOver;
        return true;
    }

    enum class State { kNotBegun, kModule, kSandbox, kWarmUp, kOver };
    State state_ = State::kNotBegun;
    // When the wait for the module, then for the trial, began.
    std::chrono::steady_clock::time_point waitFrom_;
    int stepsDone_ = 0;
    WarmUpStep step_ = WarmUpStep::kContext;
    std::unique_ptr<WarmPageWait> pageWait_;
};

std::unique_ptr<Readying>& TheReadying()
{
    static std::unique_ptr<Readying> readying;
    return readying;
}

} // namespace

bool ReadyWebEngineStep()
{
    if (!TheReadying())
        TheReadying() = std::make_unique<Readying>();
    return TheReadying()->Step();
}

void CheckWebEngineModule() { TheModule().Check(); }

double WebEngineReadiness() { return TheReadying() ? TheReadying()->Done() : 0.0; }

bool StopReadyingWebEngine()
{
    TheReadying().reset();
    if (TheModule().Join(kLoadWaitAtShutdown))
        return true;
    DebugLog("web: the browser module's load has not ended; it is left behind");
    return false;
}

void SetWebEngineModule(const std::string& path) { ModuleOutsideTheProgram() = path; }

std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host)
{
    // Started at the program's start as a rule; a test program's first page
    // starts it here.
    WebSandbox::ForProgram().Start();
    // A load on its way is not waited for here.
    const bool loading = TheModule().Loading();
    if (loading)
        TheModule().Start();
    if (!loading && !LoadedModule().newEngine)
        return nullptr;
    PageLaunchFolders::AtNewPage();
    if (!loading && SandboxTold())
        return NewEngineIn(host);
    return std::make_unique<WaitingWebEngine>(host);
}

} // namespace wui
