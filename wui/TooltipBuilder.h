#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "ToolTip": a tooltip window that becomes its parent element's tooltip once it
// has any attribute.
class TooltipBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;

private:
    bool attachPending_ = true;
};

} // namespace wui
