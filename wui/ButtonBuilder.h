#pragma once
#include "wui/WidgetBuilder.h"

namespace wui {

// "Button": a push button.
class ButtonBuilder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;
    Widget* Create() override;
    void SetAttribute(const std::string& name, const std::string& value) override;
    // The state layout code of a "state" value (the strip's frame count).
    virtual int StateCode(int frames);

protected:
    virtual Widget* Construct(Widget* parent);
};

// "CheckBox": "check" and the button's attributes; frames count per check state.
class CheckBoxBuilder : public ButtonBuilder {
public:
    using ButtonBuilder::ButtonBuilder;
    void SetAttribute(const std::string& name, const std::string& value) override;
    int StateCode(int frames) override;

protected:
    Widget* Construct(Widget* parent) override;
};

// "RadioButton": "groupName" and the check box's attributes.
class RadioButtonBuilder : public CheckBoxBuilder {
public:
    using CheckBoxBuilder::CheckBoxBuilder;
    void SetAttribute(const std::string& name, const std::string& value) override;

protected:
    Widget* Construct(Widget* parent) override;
};

} // namespace wui
