#pragma once
#include "base/FrameTimer.h"
#include "clan/System.h"
#include "luabind/object_fwd.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class GameUser;
class SplashWindow;

// The application object shared by the platform's game clients: start-up
// order, frame loop, shutdown, and the services every subsystem reaches
// through FrameApp::Instance(). Window, toolkit and script pieces live in
// higher layers, so they are virtual steps the game's subclass supplies.
class FrameApp {
public:
    // What URL expansion and signing need of the own user.
    struct OwnUserFields {
        uint32_t id = 0;
        std::string account;
        std::string nickname;
        int32_t auditionCityId = 0;
        std::string sessionKey;
    };

    // Message box buttons and answers.
    enum { kBoxOk = 0, kBoxYesNo = 4 };
    enum { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

    FrameApp();
    virtual ~FrameApp();
    FrameApp(const FrameApp&) = delete;
    FrameApp& operator=(const FrameApp&) = delete;

    // The process-wide application; null when none exists.
    static FrameApp* Instance();

    // Start-up, frame loop, shutdown. Always returns 0.
    virtual int Run(const std::vector<std::string>& args);

    virtual void InitDisplayTarget();
    virtual void Hook();
    virtual void CreateWindows();
    virtual void LoadResources();
    virtual void InitWindow();
    virtual void Shutdown();
    virtual void LoadSounds();

    virtual int GetGameKindId() const = 0;
    virtual std::string GetGameKey() const = 0;
    virtual std::string GetGameTitle() const = 0;
    virtual void LoadOptions() = 0;

    // Fills the placeholders of an address; the user's fields only go into
    // an address on one of the game's own origins.
    virtual void ExpandUrl(std::string& url);
    // Whether an address is an http or https one whose origin (scheme, host
    // and port) is that of an address "config.ini" names for the game's
    // pages and API.
    bool IsGameAddress(const std::string& url) const;
    virtual void Quit();
    bool IsQuitting() const { return quit_; }
    virtual void SetSplashProgress(int percent, const std::string& tip);
    virtual void Log(const std::string& text);
    virtual int ShowMessage(const std::string& text);
    // A modal question with Yes and No; returns kAnswerYes or kAnswerNo.
    int AskYesNo(const std::string& text) { return MessageBox(text, std::string(), kBoxYesNo); }
    virtual uint32_t GetRoomId() const { return 0; }
    virtual void OpenWebWindow(const std::string& url, int width, int height);
    // Centres a toolkit window on its parent's client area, or on the desktop's
    // work area without a parent; size, z-order and activation stay.
    virtual void CenterWindow(void* parent, void* window);
    // Where a window of the given size goes inside a reference rectangle.
    static void CenterIn(int refLeft, int refTop, int refWidth, int refHeight, int width, int height, int& x, int& y);
    virtual bool CallMatchCommand(const std::string& name);
    virtual bool CallScriptCommand(const std::string& group, const std::string& name);
    // The script function registered under the group and name, not called: the
    // caller calls it with its own arguments. An empty object when there is none.
    virtual luabind::object CallScriptFunction(const std::string& group, const std::string& name);
    luabind::object CallMatchFunction(const std::string& name);
    virtual void OnPreloadProgress(float fraction);

    // The own user of the main window's game client; null before it is known.
    virtual GameUser* GetOwnUser() const { return nullptr; }
    virtual bool GetOwnUserFields(OwnUserFields& /*out*/) const { return false; }
    // The main window's id (platform window id); 0 without one.
    virtual uint32_t GetMainWindowHandle() const { return 0; }
    // The main window on the desktop (its X11 window), owner of the toolkit's
    // windows; 0 without one.
    virtual uint64_t GetMainNativeWindow() const { return 0; }
    void SetOwnUserId(uint32_t id);
    uint32_t GetOwnUserId() const { return ownUserId_; }
    bool GetAllowLookOn() const { return allowLookOn_; }
    void SetAllowLookOn(bool allow) { allowLookOn_ = allow; }

    // Web-navigation hook: true when the URL was a command and the browser
    // must not navigate. `browser` is the toolkit's browser widget, or null.
    bool OnWebNavigate(const std::string& url, void* browser);
    bool OnButtonClicked(const std::string& buttonId);

    // Formats the help text around an error message.
    static std::string HelpText(const std::string& detail);
    static const char* const kHelpCaption;

    // Milliseconds since the application was constructed.
    long long SinceStartMs() const;
    // One line of the start-up trace, "startup: <step> <ms>", until the first frame.
    void TraceStartup(const char* step) const;

protected:
    // The game's and the subsite's placeholders, which name no user.
    void ExpandGameFields(std::string& url) const;
    // Steps the game's windowing layer supplies.
    virtual void InstallHooks() {}
    virtual void StartModules();
    virtual void StopModules();
    virtual bool HasMainWindow() const { return false; }
    // One frame: TakeInput, UpdateMainWindow, ProcessGuiMessages (timers and
    // the paint), PumpToolkit.
    virtual void TakeInput() {}
    virtual void UpdateMainWindow(int /*ms*/) {}
    virtual void ProcessGuiMessages() {}
    virtual void PumpToolkit() {}
    // A stop signal from outside: close as the window's close box would.
    virtual void RequestClose() { Quit(); }
    // Takes a stop signal, or the splash's close, once: RequestClose. The
    // frame loop and the start's waits behind the splash look for it.
    void TakeStopRequest();
    virtual void CloseScripts() {}
    // Web-command pieces that need the toolkit or the lobby session.
    virtual void CloseBrowserWindow(void* /*browser*/) {}
    virtual void ForwardWebCommand(const std::string& /*url*/) {}
    // Work that needs no window or toolkit, begun as soon as the modules are
    // started so that it overlaps the rest of the start.
    virtual void StartEarly() {}
    // The resource preloading loop's pieces; the game's view gives the canvas.
    // The decoders start before the windows, so their work overlaps the windows' set-up.
    virtual void StartDecoding() {}
    virtual void StartPreload() {}
    virtual bool PreloadStep() { return true; }
    // A modal message box; tests answer it through platform hooks.
    virtual int MessageBox(const std::string& text, const std::string& caption, int buttons);
    // Installs the fatal-error hook; the reporter sits in the parent folder.
    virtual void InstallCrashHook();

    std::unique_ptr<SplashWindow> splash_;
    // On the program's clock, which input is judged on too.
    FrameTimer frameTimer_{clan::System::get_microseconds};
    std::thread soundThread_;

private:
    bool quit_ = false;
    bool stopHandled_ = false;
    uint32_t ownUserId_ = 0;
    bool allowLookOn_ = false;
    bool logStarted_ = false;
    std::chrono::steady_clock::time_point lastLog_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};
