#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "wui/HostedControl.h"
#include "wui/Rect.h"

namespace wui {

// What a page asks of its window through the "window-custom" meta element.
struct WindowCustom {
    Size size;
    uint32_t addStyle = 0;
    uint32_t removeStyle = 0;
    bool hScroll = false;
    bool vScroll = true;
};

// Reads "width=W&height=H&addStyle=..&removeStyle=..&hScroll=..&vScroll=.."
// (keys in any case, later keys win) or the short form "W,H".
WindowCustom ParseWindowCustom(const std::string& content);

// Pages load only over http, https and the game's own scheme; the scheme is
// compared without regard to case.
bool IsLoadableAddress(const std::string& url);
// The scheme of an address, lower-cased; empty when it has none.
std::string AddressScheme(const std::string& url);

// Our short message in place of a page that cannot show: never the engine's
// own page, which names the address (and with it the session key it may
// carry).
extern const char kCannotShowText[];

// The game's own scheme: its addresses are commands to the game, never pages.
extern const char kCommandScheme[];
bool IsCommandAddress(const std::string& url);

// What the embedded browser reports to its widget, on the UI thread.
class WebEngineEvents {
public:
    virtual ~WebEngineEvents() = default;
    // Every navigation to a page asks first, before the frame it is for is
    // known; true cancels it.
    virtual bool EngineBeforeNavigate(const std::string& url) = 0;
    // An address of the game's scheme, once the engine knows who asked for
    // it: topFrame is false for a frame inside the page, a new window or a
    // redirect. Such an address never loads. Those no click on the top
    // frame's link accounts for come a bounded number a second
    // (LinkClicks); the rest never reach here.
    virtual void EngineCommand(const std::string& url, bool topFrame) = 0;
    // A frame inside the page is about to show the document from this
    // address (where its answer came from, after redirects); false keeps it
    // out. Asked once the answer is in, after EngineBeforeNavigate let the
    // frame's navigation go; never for the top frame.
    virtual bool EngineFrameMayLoad(const std::string& url) = 0;
    // The top frame now shows the page at this address.
    virtual void EnginePageCommitted(const std::string& url) = 0;
    virtual void EngineLoadFinished() = 0;
    virtual void EngineLoadFailed() = 0;
    // The page has been drawn on screen, at the control's place, since
    // ShowWhenDrawn; the control shows now.
    virtual void EnginePageDrawn() = 0;
    // The answer to QueryMeta: the first non-empty content, or empty.
    virtual void EngineMetaContent(const std::string& name, const std::string& content) = 0;
};

// The embedded browser control, living in a host window's control layer.
// It reports to one listener at a time; until one is given it loads nothing.
class WebEngine : public HostedControl {
public:
    // Null stops the reports (and any answer still on its way).
    virtual void Advise(WebEngineEvents* events) = 0;
    virtual void LoadUri(const std::string& url) = 0;
    // Stops the load on its way and shows our short message in its place.
    virtual void ShowFailure() = 0;
    // Looks up a meta element by name; answers through EngineMetaContent.
    virtual void QueryMeta(const std::string& name) = 0;
    // Shows the control once its page has been drawn there: until then the
    // engine draws it while the player still sees what lies under it, and it
    // takes no input. Answers through EnginePageDrawn; Show ends the wait.
    virtual void ShowWhenDrawn() = 0;
};

class NativeWindow;

// The WebKitGTK browser in a GTK host window's control layer; null when the
// window has none or the browser module does not load. The module is
// "wui-webkit.so" in the program's folder.
std::unique_ptr<WebEngine> CreateGtkWebEngine(NativeWindow& host);

// Readies the browser before the table shows, one step a call between the
// splash's frames: WebKit's start cannot be split or leave the UI thread, so
// no frame of play may pay for it. The first call opens GTK's display, and
// without one readies nothing; else the module loads on a thread of its own
// once GTK is up, and once the sandbox is decided, what the first page would
// cost (WebKit's start, its first view and load) runs a step a call. True
// once nothing is left for the UI thread: WebKit's processes come up on
// their own. A module that has not loaded, or a sandbox trial that has not
// answered, within seconds leaves WebKit's start to the first page.
bool ReadyWebEngineStep();
// Begins the module's load with its trial in a process of its own, early in
// the program's start: the program's own load waits for that trial, so
// that a library whose start never returns holds the trial and not the
// program; it follows once GTK has started (ReadyWebEngineStep).
void CheckWebEngineModule();
// How much of the readying is done, from 0 to 1 (1 once it is over), for
// the splash's bar. While it is on, above 0 only once the module's load has
// ended: the loader's lock is free again for what the program opens meanwhile.
double WebEngineReadiness();
// Drops the readying and waits for a load on its way, a few seconds at
// most; at shutdown. False when the load is still on its way then: its
// library's start does not return, and holds the loader's lock, which the
// process's exit takes to unload its libraries: the process then ends
// without that (_exit).
bool StopReadyingWebEngine();

// Where the module lies for a test or bench program, which does not sit in
// the program folder; call it before the first page. The program itself
// never does.
void SetWebEngineModule(const std::string& path);
// The module's file: the one named so, else the one in the program's folder;
// empty when the program's own path cannot be read whole.
std::string WebEngineModuleFile();

} // namespace wui
