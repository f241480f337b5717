#include "wui/WebBrowser.h"

#include <boost/algorithm/string/predicate.hpp>

#include "base/DebugLog.h"
#include "wui/HostWindow.h"
#include "wui/Image.h"
#include "wui/NativeWindow.h"
#include "wui/WebNavigate.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
const char kWindowCustom[] = "window-custom";
} // namespace

WebBrowser::WebBrowser(Widget* parent) : Widget(parent)
{
    SetTypeName("WebBrowser");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::SetGeometry(const Rect& rect)
{
    Widget::SetGeometry(rect);
    if (!engine_)
        CreateControl();
    else
        PlaceControl();
}

bool WebBrowser::CreateControl()
{
    if (engine_)
        return true;
    HostWindow* host = GetHostWindow();
    NativeWindow* native = host ? host->GetNative() : nullptr;
    if (!native)
        return false;
    engine_ = native->CreateWebEngine(this);
    if (!engine_)
        return false;
    PlaceControl();
    engine_->Show(controlVisible_ && !loadingShown_);
    if (autoNavigation_ && !homePage_.empty())
        engine_->LoadUri(homePage_);
    // Whatever was asked before the control existed goes now, in order.
    std::vector<std::string> waiting;
    waiting.swap(pending_);
    for (const std::string& url : waiting)
        if (engine_)
            engine_->LoadUri(url);
    return engine_ != nullptr;
}

void WebBrowser::PlaceControl()
{
    if (engine_)
        engine_->Place(LocalToTopLevel(GetLocalRect()));
}

void WebBrowser::SetControlVisible(bool visible)
{
    controlVisible_ = visible;
    if (engine_)
        engine_->Show(visible && !loadingShown_);
}

void WebBrowser::FocusControl()
{
    if (engine_)
        engine_->Focus();
}

void WebBrowser::SetLoadingImage(const std::string& path)
{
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
    if (loadingShown_)
        return;
    loadingShown_ = true;
    if (engine_)
        engine_->Show(false);
    RequestRepaint();
}

void WebBrowser::StopLoading()
{
    if (!loadingShown_)
        return;
    loadingShown_ = false;
    showLoading_ = false;
    if (engine_)
        engine_->Show(controlVisible_);
    RequestRepaint();
}

void WebBrowser::Navigate2(const std::string& url)
{
    if (url.empty())
        return;
    if (engine_)
        engine_->LoadUri(url);
    else
        pending_.push_back(url);
}

bool WebBrowser::EngineBeforeNavigate(const std::string& url)
{
    // The address is not logged: it may carry the user's session key.
    bool cancel = GetWebNavigateSignal()(url, this);
    if (!cancel && boost::algorithm::starts_with(url, "javascript:void(0);"))
        cancel = true;
    if (!cancel && !IsLoadableAddress(url)) {
        DebugLog("web: refused a page of scheme '" + AddressScheme(url) + "'");
        cancel = true;
    }
    if (!cancel) {
        address_ = url;
        if (showLoading_ && !loadingShown_)
            StartLoading();
    }
    return cancel;
}

void WebBrowser::EngineLoadFinished()
{
    if (engine_ && !windowCustom_.empty())
        engine_->QueryMeta(kWindowCustom);
    StopLoading();
}

void WebBrowser::EngineLoadFailed() { StopLoading(); }

void WebBrowser::EngineMetaContent(const std::string& name, const std::string& content)
{
    if (name != kWindowCustom || content.empty())
        return;
    WindowCustom wc = ParseWindowCustom(content);
    windowCustom_(wc.size, wc.addStyle, wc.removeStyle, wc.hScroll, wc.vScroll);
}

void WebBrowser::Render(XGraphics& g, const Rect&)
{
    g.FillRect(GetLocalRect(), backgroundColor_);
    if (loadingShown_ && loadingImage_ && loadingImage_->IsValid())
        g.DrawImage(loadingImage_.get(), GetLocalRect(), nullptr, true);
}

} // namespace wui
