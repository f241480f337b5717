#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// The base of the scroll view's builder; no element makes a plain layout.
class LayoutBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
};

// "ScrollView": direction, content size and bars.
class ScrollViewBuilder : public LayoutBuilder {
public:
    using LayoutBuilder::LayoutBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "GridView": counts, cell size and gaps, backgrounds and bars.
class GridViewBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

} // namespace wui
