#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "Label": a text with alignment, font, colours and background picture.
class LabelBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;

protected:
    virtual Widget* Construct(Widget* parent);
};

// "Edit": the edit field's own attributes, then the label's.
class EditBuilder : public LabelBuilder {
public:
    using LabelBuilder::LabelBuilder;
    void SetAttribute(const std::string& name, const std::string& value) override;

protected:
    Widget* Construct(Widget* parent) override;
};

} // namespace wui
