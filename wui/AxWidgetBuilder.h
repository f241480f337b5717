#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "AxWidget": geometry, visibility of the widget and its control, delayed
// creation and the module name; then the common attributes.
class AxWidgetBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

// "WebBrowser": background colour, loading picture, home page and the first
// navigation; then the "AxWidget" attributes.
class WebBrowserBuilder : public AxWidgetBuilder {
public:
    using AxWidgetBuilder::AxWidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

} // namespace wui
