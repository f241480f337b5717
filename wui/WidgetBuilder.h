#pragma once
#include <string>

#include "wui/AttributeMap.h"

namespace wui {

class ListViewItem;
class Widget;

// What one element made. The elements nested in it are built into the widget,
// or into the list item; a leaf takes none of them.
struct BuiltNode {
    Widget* widget = nullptr;
    ListViewItem* item = nullptr;
    bool leaf = false;

    static BuiltNode Leaf()
    {
        BuiltNode n;
        n.leaf = true;
        return n;
    }
};

// Turns one element into a widget: creates it under the element's parent and
// applies the attributes in the map's order. Lives for one element.
class WidgetBuilder {
public:
    WidgetBuilder(Widget* parent, AttributeMap& attributes) : attributes(attributes), parent(parent) {}
    virtual ~WidgetBuilder() = default;

    virtual Widget* Create() = 0;
    // Create for the element tree: the list's own elements make items, columns and cells.
    virtual BuiltNode CreateNode()
    {
        BuiltNode n;
        n.widget = Create();
        return n;
    }
    virtual Widget* CreateByType();
    // Only list item and cell elements may stand inside a list item.
    virtual bool TakesItemParent() const { return false; }
    void SetParentItem(ListViewItem* item) { parentItem = item; }
    // The base handles the attributes every widget accepts.
    virtual void SetAttribute(const std::string& name, const std::string& value);

    void ApplyAttributes(Widget* w);
    // Falls back to the load context's parent; true when a parent is present.
    bool EnsureParent();
    void RemoveReservedAttributes();
    void SetTooltipByName(const std::string& name);

protected:
    AttributeMap& attributes;
    Widget* parent;
    Widget* widget = nullptr;
    // The list item of the enclosing element, when it made one.
    ListViewItem* parentItem = nullptr;
};

// Widget and builder factories by type name. Nothing registers any here, so
// both lookups answer null; they stay for types added later.
class WidgetTypeRegistry {
public:
    using WidgetFactory = Widget* (*)(Widget* parent);
    using BuilderFactory = WidgetBuilder* (*)(Widget* parent, AttributeMap& attributes);

    static WidgetTypeRegistry& Instance();
    Widget* CreateWidget(const std::string& typeName, Widget* parent) const;
    WidgetBuilder* CreateBuilder(const std::string& typeName, Widget* parent, AttributeMap& attributes) const;

private:
    std::map<std::string, WidgetFactory> widgets_;
    std::map<std::string, BuilderFactory> builders_;
};

} // namespace wui
