#pragma once
#include <map>
#include <string>

namespace wui {

class ListViewItem;
class Widget;
class WidgetBuilder;
struct BuiltNode;

// One element's attributes by name. Names compare byte-wise, so iteration
// (and therefore the order attributes are applied in) is ascending byte order.
class AttributeMap : public std::map<std::string, std::string> {
public:
    // The element's widget under parent, or null when nothing was made.
    Widget* CreateWidget(Widget* parent);
    // What the element made under a parent widget, or inside a parent list item.
    BuiltNode CreateNode(Widget* parent, ListViewItem* parentItem = nullptr);
    // The builder of an element or builder name; null for names without one.
    WidgetBuilder* CreateBuilder(const std::string& name, Widget* parent);
    // Applies these attributes to an existing widget with its type's builder.
    void ApplyTo(Widget* widget);
};

} // namespace wui
