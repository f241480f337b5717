#include "wui/WebBrowser.h"

#include "wui/WebNavigate.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
const Color kPageColor = 0xFFFFFFFF;
const Color kLoadingColor = 0xFFE0E0E0;
} // namespace

WebBrowser::WebBrowser(Widget* parent) : Widget(parent)
{
    SetTypeName("webbrowser");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { Render(g, clip); });
}

void WebBrowser::SetShowLoading(bool show)
{
    if (show == showLoading_)
        return;
    showLoading_ = show;
    RequestRepaint();
}

void WebBrowser::Navigate2(const std::string& url)
{
    // The address is not logged: it may carry the user's session key.
    if (GetWebNavigateSignal()(url, this))
        return;
    address_ = url;
    RequestRepaint();
}

void WebBrowser::Render(XGraphics& g, const Rect&)
{
    g.FillRect(GetLocalRect(), showLoading_ ? kLoadingColor : kPageColor);
}

} // namespace wui
