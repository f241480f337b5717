#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "Combo": the colours of the rows, the drop-down's size, the face and its state rows.
class ComboBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
};

} // namespace wui
