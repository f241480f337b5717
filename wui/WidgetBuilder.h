#pragma once
#include <string>

#include "wui/AttributeMap.h"

namespace wui {

class Widget;

// Turns one element into a widget: creates it under the element's parent and
// applies the attributes in the map's order. Lives for one element.
class WidgetBuilder {
public:
    WidgetBuilder(Widget* parent, AttributeMap& attributes) : attributes(attributes), parent(parent) {}
    virtual ~WidgetBuilder() = default;

    virtual Widget* Create() = 0;
    virtual Widget* CreateByType();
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
