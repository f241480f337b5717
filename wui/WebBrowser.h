#pragma once
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wui/AxWidget.h"
#include "wui/Color.h"
#include "wui/WebEngine.h"

namespace wui {

class Image;
class Timer;
class XGraphics;

// The embedded browser: an AxWidget of the browser's class. Its control is
// made at the first layout in a window; navigations asked for before then
// wait in order. Every navigation of the page is offered first to the
// process-wide navigation hook (GetWebNavigateSignal); only http and https
// pages are ever loaded. An address of the game's own scheme is a command:
// it reaches the hook only from the top frame of a page the application
// trusts (GetWebPageTrust), and never loads. Only such a page sizes its
// window too, and inside it no frame shows a document from elsewhere.
class WebBrowser : public AxWidget, private WebEngineEvents {
public:
    using WindowCustomSignal = boost::signals2::signal<void(const Size& size, uint32_t addStyle,
                                                           uint32_t removeStyle, bool hScroll, bool vScroll)>;

    explicit WebBrowser(Widget* parent);
    ~WebBrowser() override;

    // The browser control; null until it exists.
    WebEngine* GetEngine() const { return engine_; }

    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    Color GetBackgroundColor() const { return backgroundColor_; }
    void SetHomePage(const std::string& url) { homePage_ = url; }
    void SetAutoNavigation(bool on) { autoNavigation_ = on; }
    // Every frame of an animated GIF is kept; an unreadable file leaves no picture.
    void SetLoadingImage(const std::string& path);
    const std::string& GetLoadingImagePath() const { return loadingImagePath_; }
    Image* GetLoadingImage() const { return loadingImage_.get(); }
    // The loading picture covers the control from now until the next page
    // has been drawn or fails.
    void SetShowLoading(bool show);
    bool GetShowLoading() const { return showLoading_; }
    bool IsLoadingShown() const { return loadingShown_; }
    // Steps the loading picture's frames while it shows.
    const Timer& GetLoadingTimer() const { return *loadingTimer_; }
    // The loading picture shows for at most this long after its page went
    // ahead: then the page shows as far as it has come, or our message when
    // nothing of it has.
    static const int kLoadLimitMs = 20000;
    // A page that finished loading but is never drawn (its script holds it
    // up) shows this long after it finished, as it is.
    static const int kDrawLimitMs = 5000;
    const Timer& GetLoadLimitTimer() const { return *loadLimitTimer_; }
    // Whether the loading picture waits for a finished page to be drawn.
    bool IsAwaitingDraw() const { return awaitingDraw_; }

    void Navigate2(const std::string& url);
    void Navigate(const std::string& url) { Navigate2(url); }
    // The address of the last navigation that went ahead; empty before one.
    const std::string& GetAddress() const { return address_; }
    // The address of the page the top frame shows; empty before one.
    const std::string& GetPageAddress() const { return page_; }
    // Ends the page for good: its control goes, and with it the page's
    // scripts and process. Later navigations are dropped.
    void Unload();
    bool IsUnloaded() const { return unloaded_; }
    // Navigations waiting for the control.
    const std::vector<std::string>& GetPending() const { return pending_; }

    // Raised after a page the application trusts loads, when it carries a
    // "window-custom" meta element.
    WindowCustomSignal& FuncWindowCustom() { return windowCustom_; }

protected:
    bool InstantiateControl() override;
    bool ControlMayShow() const override { return !loadingShown_; }

private:
    bool EngineBeforeNavigate(const std::string& url) override;
    void EngineCommand(const std::string& url, bool topFrame) override;
    bool EngineFrameMayLoad(const std::string& url) override;
    void EnginePageCommitted(const std::string& url) override;
    void EngineLoadFinished() override;
    void EngineLoadFailed() override;
    void EnginePageDrawn() override;
    void EngineMetaContent(const std::string& name, const std::string& content) override;

    // Whether the page in the top frame may command the game and size its window.
    bool PageIsTrusted() const;
    // Whether a frame's document at this address is of the game's origins.
    static bool FrameIsTheGames(const std::string& url);
    void OnRender(XGraphics& g, const Rect& clip);
    void StartLoading();
    void StopLoading();
    void AwaitFirstDraw();
    void OnLoadingTick();
    void OnLoadLimit();
    void ShowControl();
    void ShowNoBrowser();

    WebEngine* engine_ = nullptr;
    std::vector<std::string> pending_;
    std::string address_;
    std::string page_;
    std::string metaPage_;  // the page a meta query was made for
    bool unloaded_ = false;
    bool noBrowser_ = false;
    bool frameRefusalLogged_ = false;
    bool frameCommandLogged_ = false;
    bool foreignCommandLogged_ = false;
    std::string homePage_;
    bool autoNavigation_ = false;
    bool showLoading_ = false;
    bool loadingShown_ = false;
    Color backgroundColor_ = 0xFFFFFF;
    std::unique_ptr<Image> loadingImage_;
    std::string loadingImagePath_;
    std::unique_ptr<Timer> loadingTimer_;
    std::unique_ptr<Timer> loadLimitTimer_;
    bool limitRunning_ = false;
    bool committedWhileLoading_ = false;
    bool awaitingDraw_ = false;
    WindowCustomSignal windowCustom_;
};

} // namespace wui
