/*
 * Builds push buttons, check boxes and radio buttons. Create checks for a parent, makes the widget
 * through the virtual Construct, then applies the attributes, each of which reaches SetAttribute.
 * Each subclass's SetAttribute handles its own names and passes the rest up the chain, from radio
 * button to check box to push button to the common builder. The "state" value is a frame count
 * that the virtual StateCode turns into a layout code, so each builder keeps its own mapping.
 */
#include "wui/ButtonBuilder.h"

#include "wui/RadioButton.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* ButtonBuilder::Construct(Widget* parent) { return new PushButton(parent); }
Widget* CheckBoxBuilder::Construct(Widget* parent) { return new CheckBox(parent); }
Widget* RadioButtonBuilder::Construct(Widget* parent) { return new RadioButton(parent); }

Widget* ButtonBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = Construct(parent);
    ApplyAttributes(w);
    return w;
}

// Frame counts 3, 4 and 5 become codes 1, 2 and 3 (for example 4 frames gives 2), and any other
// count gives 0.
int ButtonBuilder::StateCode(int frames) { return frames >= 3 && frames <= 5 ? frames - 2 : 0; }

// Here the count is per check state: 2, 3 or 4 give 1, 2 or 3, which is one less than the count;
// any other count gives 0.
int CheckBoxBuilder::StateCode(int frames) { return frames >= 2 && frames <= 4 ? frames - 1 : 0; }

void ButtonBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // A widget that is not a PushButton gets none of the attributes, not even the common ones
    // WidgetBuilder handles.
    auto* b = dynamic_cast<PushButton*>(widget);
    if (!b)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "text")
        b->SetText(value);
    else if (name == "textColor")
        b->SetTextColor(v.ToColor(value));
    else if (name == "fontIndex")
        b->SetFontIndex(v.ToInt(value));
    else if (name == "useHandCursor")
        b->SetUseHandCursor(v.ToBool(value));
    else if (name == "backgroundImage")
        b->SetBackgroundImage(v.ToImage(value));
    else if (name == "state")
        b->SetStateLayout(StateCode(v.ToInt(value)));
    else if (name == "backgroundColor")
        b->SetBackgroundColor(v.ToColor(value));
    else if (name == "roundCornerSize")
        b->SetRoundCornerSize(v.ToSize(value));
    else
        WidgetBuilder::SetAttribute(name, value);
}

// Only "check" is handled here; every other name falls through to the button builder, which casts
// the widget again.
void CheckBoxBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* c = dynamic_cast<CheckBox*>(widget);
    if (!c)
        return;
    if (name == "check")
        c->SetChecked(ValueParser::Instance().ToBool(value));
    else
        ButtonBuilder::SetAttribute(name, value);
}

// Only "groupName" is handled here; the rest go to the check box builder.
void RadioButtonBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* r = dynamic_cast<RadioButton*>(widget);
    if (!r)
        return;
    if (name == "groupName")
        r->SetGroupName(value);
    else
        CheckBoxBuilder::SetAttribute(name, value);
}

} // namespace wui
