#include "wui/WebBrowser.h"

#include <boost/algorithm/string/predicate.hpp>

#include "base/DebugLog.h"
#include "wui/DrawTextFormat.h"
#include "wui/Font.h"
#include "wui/Image.h"
#include "wui/Timer.h"
#include "wui/WebNavigate.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
const char kWindowCustom[] = "window-custom";
// What a frame with inline content (an iframe's srcdoc) navigates to.
const char kInlineFrameDocument[] = "about:srcdoc";
// A frame with nothing loaded in it yet, often written into by its page.
const char kBlankFrameDocument[] = "about:blank";
// Frame time of a loading picture that names none.
const int kDefaultLoadingFrameMs = 150;
// Our message where there is no browser, as the engine shows it for a page
// that cannot show.
const Color kMessageGround = 0xFFFFFF;
const Color kMessageColor = 0x333333;
const int kMessagePixels = 16;

// Whether the application counts the address as one of the game's.
bool IsGamesAddress(const std::string& url)
{
    const WebPageTrust& trust = GetWebPageTrust();
    return !url.empty() && trust && trust(url);
}

// A refusal is logged once per dialog: a page may hold many frames, or ask
// again and again in a loop. No address is logged.
void LogOnce(bool& logged, const char* line)
{
    if (logged)
        return;
    logged = true;
    DebugLog(line);
}
} // namespace

WebBrowser::WebBrowser(Widget* parent)
    : AxWidget(parent), loadingTimer_(std::make_unique<Timer>()), loadLimitTimer_(std::make_unique<Timer>())
{
    SetTypeName("WebBrowser");
    // The control itself waits for the first layout.
    SetClsid(ControlRegistry::WebBrowserClass());
    loadingTimer_->FuncExpired().connect([this] { OnLoadingTick(); });
    loadLimitTimer_->FuncExpired().connect([this] { OnLoadLimit(); });
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
}

WebBrowser::~WebBrowser()
{
    // The control outlives this part of the object for a moment: it must not
    // report to it any more.
    if (engine_)
        engine_->Advise(nullptr);
    engine_ = nullptr;
    SetCreated(false);
}

bool WebBrowser::InstantiateControl()
{
    if (!AxWidget::InstantiateControl()) {
        // Tried in its window and none came: the browser module is missing.
        if (!unloaded_ && !GetControl() && GetHostWindow())
            ShowNoBrowser();
        return false;
    }
    engine_ = dynamic_cast<WebEngine*>(GetControl());
    if (!engine_)
        return false;
    engine_->Advise(this);
    ShowControl();
    if (autoNavigation_ && !homePage_.empty())
        Navigate2(homePage_);
    // Whatever was asked before the control existed goes now, in order.
    std::vector<std::string> waiting;
    waiting.swap(pending_);
    for (const std::string& url : waiting)
        Navigate2(url);
    return true;
}

void WebBrowser::ShowControl()
{
    if (engine_)
        engine_->Show(IsVisible() && !loadingShown_);
}

void WebBrowser::ShowNoBrowser()
{
    if (noBrowser_)
        return;
    noBrowser_ = true;
    pending_.clear();
    DebugLog("web: a web dialog has no browser; our message shows in its place");
    StopLoading();
    RequestRepaint();
}

void WebBrowser::SetLoadingImage(const std::string& path)
{
    loadingImagePath_ = path;
    auto image = std::make_unique<Image>();
    if (image->Load(path))
        loadingImage_ = std::move(image);
    else
        loadingImage_.reset();
    RequestRepaint();
}

void WebBrowser::SetShowLoading(bool show)
{
    if (show == showLoading_)
        return;
    showLoading_ = show;
    if (show != loadingShown_) {
        if (show)
            StartLoading();
        else
            StopLoading();
    }
}

void WebBrowser::StartLoading()
{
    if (loadingShown_ || noBrowser_)
        return;
    loadingShown_ = true;
    ShowControl();
    int delay = loadingImage_ ? loadingImage_->GetFrameDelay(loadingImage_->GetSelectedFrame()) : 0;
    loadingTimer_->Start(delay > 0 ? delay : kDefaultLoadingFrameMs, true);
    RequestRepaint();
}

void WebBrowser::StopLoading()
{
    if (!loadingShown_)
        return;
    loadingShown_ = false;
    showLoading_ = false;
    awaitingDraw_ = false;
    loadingTimer_->Stop();
    loadLimitTimer_->Stop();
    limitRunning_ = false;
    ShowControl();
    RequestRepaint();
}

void WebBrowser::OnLoadingTick()
{
    if (loadingImage_ && loadingImage_->GetFrameCount() > 0) {
        int next = loadingImage_->GetSelectedFrame() + 1;
        if (next >= loadingImage_->GetFrameCount())
            next = 0;
        loadingImage_->SelectFrame(next);
    }
    RequestRepaint();
}

void WebBrowser::OnLoadLimit()
{
    limitRunning_ = false;
    if (!loadingShown_)
        return;
    // The address is not logged: it may carry the user's session key.
    if (awaitingDraw_) {
        DebugLog("web: a page was not drawn in time; it shows as it is");
    } else if (committedWhileLoading_) {
        DebugLog("web: a page is still loading; it shows as far as it has come");
    } else if (engine_) {
        DebugLog("web: a page did not come in time; our message shows in its place");
        engine_->ShowFailure();
    }
    StopLoading();
}

void WebBrowser::Navigate2(const std::string& url)
{
    if (url.empty() || unloaded_ || noBrowser_)
        return;
    if (engine_)
        engine_->LoadUri(url);
    else
        pending_.push_back(url);
}

void WebBrowser::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    pending_.clear();
    StopLoading();
    if (engine_)
        engine_->Advise(nullptr);
    engine_ = nullptr;
    ReleaseControl();
}

bool WebBrowser::PageIsTrusted() const { return IsGamesAddress(page_); }

void WebBrowser::EngineCommand(const std::string& url, bool topFrame)
{
    // Commands can open pages with the user's session key: only the page the
    // game put in the top frame may give them. The address is not logged.
    if (!topFrame) {
        LogOnce(frameCommandLogged_, "web: refused a game command that did not come from the top frame");
        return;
    }
    if (!PageIsTrusted()) {
        LogOnce(foreignCommandLogged_, "web: refused a game command from a page outside the game's hosts");
        return;
    }
    GetWebNavigateSignal()(url, this);
}

bool WebBrowser::FrameIsTheGames(const std::string& url)
{
    // Blank and inline frames are of their page's origin. Data and blob
    // addresses never get this far (no frame loads them), and are of no
    // origin of the game's here either.
    return boost::algorithm::iequals(url, kBlankFrameDocument) ||
           boost::algorithm::iequals(url, kInlineFrameDocument) || IsGamesAddress(url);
}

bool WebBrowser::EngineFrameMayLoad(const std::string& url)
{
    // A page of elsewhere commands nothing, so its frames may be anything.
    // Inside a page of the game, a document from elsewhere could take the
    // player's click and send the page to a command, wherever it sits.
    if (!PageIsTrusted() || FrameIsTheGames(url))
        return true;
    LogOnce(frameRefusalLogged_, "web: a frame from outside the game's hosts was not loaded");
    return false;
}

void WebBrowser::EnginePageCommitted(const std::string& url)
{
    page_ = url;
    if (loadingShown_)
        committedWhileLoading_ = true;
}

bool WebBrowser::EngineBeforeNavigate(const std::string& url)
{
    // Commands come through EngineCommand, once the engine knows their frame.
    if (IsCommandAddress(url))
        return true;
    // The address is not logged: it may carry the user's session key.
    bool cancel = GetWebNavigateSignal()(url, this);
    if (!cancel && boost::algorithm::starts_with(url, "javascript:void(0);"))
        cancel = true;
    // A frame's inline document loads nothing from outside: it shows inside
    // the page already let in, which stays the browser's address.
    if (!cancel && url == kInlineFrameDocument)
        return address_.empty();
    if (!cancel && !IsLoadableAddress(url)) {
        DebugLog("web: refused a page of scheme '" + AddressScheme(url) + "'");
        cancel = true;
    }
    if (!cancel) {
        address_ = url;
        if (showLoading_ && !loadingShown_)
            StartLoading();
        // Counted from the first page that goes ahead under the picture: it
        // may have waited for its control before.
        if (loadingShown_ && !limitRunning_) {
            limitRunning_ = true;
            committedWhileLoading_ = false;
            loadLimitTimer_->Start(kLoadLimitMs, false);
        }
    }
    return cancel;
}

void WebBrowser::EngineLoadFinished()
{
    // Only the game's own pages size their window; a stranger's could cover
    // the table.
    if (engine_ && !windowCustom_.empty() && PageIsTrusted()) {
        metaPage_ = page_;
        engine_->QueryMeta(kWindowCustom);
    }
    if (showLoading_)
        AwaitFirstDraw();
}

void WebBrowser::AwaitFirstDraw()
{
    // WebKit draws a page some frames after its load finished: until then
    // the player would see an empty control, so the picture stays. Counted
    // from the first page that finished, so that a page loading itself again
    // and again cannot keep it up.
    if (!engine_ || !IsVisible()) {
        StopLoading();
        return;
    }
    if (!awaitingDraw_) {
        awaitingDraw_ = true;
        limitRunning_ = true;
        loadLimitTimer_->Start(kDrawLimitMs, false);
    }
    engine_->ShowWhenDrawn();
}

void WebBrowser::EnginePageDrawn()
{
    if (awaitingDraw_)
        StopLoading();
}

void WebBrowser::EngineLoadFailed()
{
    if (showLoading_)
        StopLoading();
}

void WebBrowser::EngineMetaContent(const std::string& name, const std::string& content)
{
    // An answer that comes after the page changed may be the next page's.
    if (name != kWindowCustom || content.empty() || metaPage_ != page_ || !PageIsTrusted())
        return;
    WindowCustom wc = ParseWindowCustom(content);
    windowCustom_(wc.size, wc.addStyle, wc.removeStyle, wc.hScroll, wc.vScroll);
}

void WebBrowser::OnRender(XGraphics& g, const Rect&)
{
    if (noBrowser_) {
        static Font font([] {
            FontDescription d;
            d.height = -kMessagePixels;
            return d;
        }());
        g.FillRect(GetLocalRect(), kMessageGround);
        Rect r = GetLocalRect();
        g.DrawText(kCannotShowText, r, &font, kMessageColor, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    g.FillRect(GetLocalRect(), backgroundColor_);
    if (showLoading_ && loadingImage_ && loadingImage_->IsValid())
        g.DrawImage(loadingImage_.get(), GetLocalRect(), nullptr, true);
}

} // namespace wui
