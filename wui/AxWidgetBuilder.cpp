/*
 * Builders for AxWidget and its WebBrowser form. Create needs a parent, makes the widget and
 * applies the element's attributes. SetAttribute handles the names each class knows and passes the
 * rest up: WebBrowser to AxWidget, then AxWidget to the generic WidgetBuilder.
 */
#include "wui/AxWidgetBuilder.h"

#include "wui/AxWidget.h"
#include "wui/Manager.h"
#include "wui/ResourceManager.h"
#include "wui/ValueParser.h"
#include "wui/WebBrowser.h"

namespace wui {

Widget* AxWidgetBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new AxWidget(parent);
    ApplyAttributes(w);
    return w;
}

void AxWidgetBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // A widget that is not an AxWidget gets nothing, not even the names the base builder would
    // handle.
    auto* ax = dynamic_cast<AxWidget*>(widget);
    if (!ax)
        return;
    const ValueParser& v = ValueParser::Instance();
    // Setting geometry can make the control through AxWidget::SetGeometry.
    if (name == "geometry")
        ax->SetGeometry(v.ToRect(value));
    else if (name == "visible")
        ax->SetVisible(v.ToBool(value), true);
    else if (name == "delayCreate")
        ax->SetDelayCreate(v.ToBool(value));
    else if (name == "moduleName")
        ax->SetModuleName(value);
    else
        WidgetBuilder::SetAttribute(name, value);
}

Widget* WebBrowserBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new WebBrowser(parent);
    ApplyAttributes(w);
    return w;
}

void WebBrowserBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // The fallback to AxWidgetBuilder gives a browser geometry, visible, delayCreate and
    // moduleName as well.
    auto* browser = dynamic_cast<WebBrowser*>(widget);
    if (!browser)
        return;
    const ValueParser& v = ValueParser::Instance();
    // The loading image path is the resource manager's current directory joined to the value by
    // plain concatenation.
    if (name == "backgroundColor")
        browser->SetBackgroundColor(v.ToColor(value));
    else if (name == "loadingImage")
        browser->SetLoadingImage(Manager::Instance().GetResourceManager().CurrentDirectory() + value);
    else if (name == "showLoading")
        browser->SetShowLoading(v.ToBool(value));
    else if (name == "homePage")
        browser->SetHomePage(value);
    else if (name == "autoNavigation")
        browser->SetAutoNavigation(v.ToBool(value));
    else if (name == "navigate2")
        browser->Navigate2(value);
    else if (name == "navigateUrl")
        browser->Navigate(value);
    else
        AxWidgetBuilder::SetAttribute(name, value);
}

} // namespace wui
