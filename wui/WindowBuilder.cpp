/*
 * Builds Window and Dialog widgets from a map of string attributes. Create first takes the two
 * creation attributes out of the map. It then has the virtual Construct make the window, which
 * DialogBuilder swaps for Dialog::Create. Only after that does ApplyAttributes hand each remaining
 * entry to SetAttribute. Because the creation attributes are erased first, SetAttribute never sees
 * them; every other name either sets a Window property or falls through to WidgetBuilder.
 */
#include "wui/WindowBuilder.h"

#include "wui/Dialog.h"
#include "wui/ValueParser.h"
#include "wui/Window.h"

namespace wui {

namespace {

// Depth first below the widget (not the widget itself).
Widget* FindDescendant(Widget* w, const std::string& name)
{
    // Pre-order search: a child is tested before its own children, so the first match in sibling
    // order wins at any depth.
    for (Widget* c = w->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetName() == name)
            return c;
        if (Widget* found = FindDescendant(c, name))
            return found;
    }
    return nullptr;
}

} // namespace

void WindowBuilder::TakeCreationAttributes(WindowDescription& description, Widget*& owner)
{
    // Without a "windowDescription" entry the description is left as the caller passed it.
    auto d = attributes.find("windowDescription");
    if (d != attributes.end()) {
        description = ValueParser::Instance().ToWindowDescription(d->second);
        attributes.erase(d);
    }
    owner = nullptr;
    auto o = attributes.find("ownerWidget");
    if (o != attributes.end()) {
        // With no parent there is nothing to search, so the owner stays null; the entry is erased
        // either way.
        if (parent)
            owner = FindDescendant(parent->GetTopLevelWidget(), o->second);
        attributes.erase(o);
    }
}

Window* WindowBuilder::Construct(const WindowDescription& description, Widget* owner)
{
    return new Window(description, owner);
}

Widget* WindowBuilder::Create()
{
    WindowDescription description;
    Widget* owner = nullptr;
    TakeCreationAttributes(description, owner);
    Window* w = Construct(description, owner);
    ApplyAttributes(w);
    return w;
}

Window* DialogBuilder::Construct(const WindowDescription& description, Widget* owner)
{
    return Dialog::Create(description, owner);
}

void WindowBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // A widget that is not a Window gets nothing, not even the generic WidgetBuilder attributes,
    // since the return comes before the fallback.
    Window* w = dynamic_cast<Window*>(widget);
    if (!w)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "title") {
        w->SetCaptionText(value);
    } else if (name == "captionHeight") {
        w->SetCaptionHeight(v.ToCoordinate(value));
    } else if (name == "draggable") {
        w->SetDraggable(v.ToBool(value));
    } else if (name == "backgroundImage") {
        w->SetBackgroundImage(v.ToScale9Image(value));
    } else if (name == "backgroundColor") {
        w->SetBackgroundColor(v.ToColor(value));
    } else if (name == "captionColor") {
        w->SetCaptionColor(v.ToColor(value));
    } else if (name == "textColor") {
        w->SetTextColor(v.ToColor(value));
    } else if (name == "closeBtnImage") {
        w->SetCloseButtonImage(v.ToImage(value));
    } else if (name == "closeBtnstate") {
        int n = v.ToInt(value);
        // Values 2 to 4 map to 1 to 3, so "3" gives 2; anything else, such as "1" or "7", gives 0.
        w->SetCloseButtonState(n >= 2 && n <= 4 ? n - 1 : 0);
    } else if (name == "closeBtnPosition") {
        std::vector<std::string> t = v.ToList(value);
        // Two items are an absolute point, and three are a corner name plus two offsets; any other
        // count is ignored.
        if (t.size() == 2) {
            w->SetCloseButtonPosition(Point(v.ToCoordinate(t[0]), v.ToCoordinate(t[1])));
        } else if (t.size() == 3) {
            // Any corner name other than "topLeft" or "topRight" falls back to AnchorNone.
            int corner = t[0] == "topLeft" ? Window::AnchorTopLeft
                         : t[0] == "topRight" ? Window::AnchorTopRight
                                              : Window::AnchorNone;
            w->SetCloseButtonAnchor(corner, v.ToCoordinate(t[1]), v.ToCoordinate(t[2]));
        }
    } else if (name == "roundCornerSize") {
        w->SetRoundCornerSize(v.ToSize(value));
    } else if (name == "rgnCorner") {
        w->SetRegionEnabled(v.ToBool(value));
    } else if (name == "enableAltF4") {
        w->SetEnableAltF4(v.ToBool(value));
    } else {
        WidgetBuilder::SetAttribute(name, value);
    }
}

} // namespace wui
