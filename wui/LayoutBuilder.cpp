/*
 * Builds scroll views and grid views from named string attributes. Values are converted through
 * the shared ValueParser, and unknown names are handed to the common widget builder.
 */
#include "wui/LayoutBuilder.h"

#include "wui/GridView.h"
#include "wui/ScrollView.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* ScrollViewBuilder::Create()
{
    // Without a parent, nothing is built and nullptr is returned.
    if (!EnsureParent())
        return nullptr;
    Widget* w = new ScrollView(parent);
    ApplyAttributes(w);
    return w;
}

void ScrollViewBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* view = dynamic_cast<ScrollView*>(widget);
    // A widget of another class ignores every attribute, common ones included.
    if (!view)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "direction") {
        // Names are matched exactly and case-sensitively, and anything else, including an empty
        // value, gives ScrollBoth0.
        int d = value == "vertical" ? ScrollVertical : value == "horizontal" ? ScrollHorizontal
                : value == "both"   ? ScrollBoth
                                    : ScrollBoth0;
        view->SetDirection(d);
    } else if (name == "innerContainerSize") {
        view->SetInnerContainerSize(v.ToSize(value));
    } else if (name == "scrollBarEnable") {
        view->SetScrollBarEnable(v.ToBool(value));
    } else if (name == "scrollBarWidth") {
        view->SetScrollBarWidth(v.ToInt(value));
    } else if (name == "verScrollBarImage") {
        view->SetVerticalScrollBarImage(v.ToImage(value));
    } else if (name == "horScrollBarImage") {
        view->SetHorizontalScrollBarImage(v.ToImage(value));
    } else {
        // The common attributes; a scroll view takes no layout attributes.
        WidgetBuilder::SetAttribute(name, value);
    }
}

Widget* GridViewBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new GridView(parent);
    ApplyAttributes(w);
    return w;
}

void GridViewBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* view = dynamic_cast<GridView*>(widget);
    // As in the scroll view builder, a widget that is not a grid view ignores all attributes.
    if (!view)
        return;
    const ValueParser& v = ValueParser::Instance();
    // Names are matched exactly. The bar attributes use the same names as in the scroll view, and
    // any other name goes to WidgetBuilder::SetAttribute.
    if (name == "column")
        view->SetColumn(v.ToInt(value));
    else if (name == "row")
        view->SetRow(v.ToInt(value));
    else if (name == "elementSize")
        view->SetElementSize(v.ToSize(value));
    else if (name == "gapValue")
        view->SetGapValue(v.ToSize(value));
    else if (name == "backgroundImage")
        view->SetBackgroundImage(v.ToImage(value));
    else if (name == "backgroundColor")
        view->SetBackgroundColor(v.ToColor(value));
    else if (name == "containerBKImage")
        view->SetContainerBackgroundImage(v.ToImage(value));
    else if (name == "containerBKColor")
        view->SetContainerBackgroundColor(v.ToColor(value));
    else if (name == "scrollBarEnable")
        view->SetScrollBarEnable(v.ToBool(value));
    else if (name == "scrollBarWidth")
        view->SetScrollBarWidth(v.ToInt(value));
    else if (name == "verScrollBarImage")
        view->SetVerticalScrollBarImage(v.ToImage(value));
    else if (name == "horScrollBarImage")
        view->SetHorizontalScrollBarImage(v.ToImage(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

} // namespace wui
