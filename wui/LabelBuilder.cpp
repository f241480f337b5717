/*
 * Turns named string attributes from a widget description into setter calls on a new label or
 * edit. Create asks the virtual Construct for the widget, so the edit builder reuses the label's
 * creation path. Each SetAttribute handles its own names and hands the rest up the chain: edit to
 * label, then label to the common widget builder.
 */
#include "wui/LabelBuilder.h"

#include <glib.h>

#include "wui/Edit.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* LabelBuilder::Construct(Widget* parent) { return new Label(parent); }
Widget* EditBuilder::Construct(Widget* parent) { return new Edit(parent); }

Widget* LabelBuilder::Create()
{
    // Without a parent, no widget is built and nullptr comes back.
    if (!EnsureParent())
        return nullptr;
    Widget* w = Construct(parent);
    ApplyAttributes(w);
    return w;
}

void LabelBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* l = dynamic_cast<Label*>(widget);
    // A widget that is not a Label gets none of these attributes, not even the common ones.
    if (!l)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "text") {
        l->SetText(value);
    } else if (name == "alignment") {
        // Matching is exact and case-sensitive, and any other value, including an empty one, means
        // left. The two middle alignments can't be chosen from here.
        int a = value == "Center"    ? Label::AlignCenter
                : value == "Right"   ? Label::AlignRight
                : value == "Justify" ? Label::AlignJustify
                                     : Label::AlignLeft;
        l->SetAlignment(a);
    } else if (name == "textColor") {
        l->SetTextColor(v.ToColor(value));
    } else if (name == "fontIndex") {
        l->SetFontIndex(v.ToInt(value));
    } else if (name == "backgroundColor") {
        l->SetBackgroundColor(v.ToColor(value));
    } else if (name == "backgroundImage") {
        l->SetBackgroundImage(v.ToImage(value));
    } else {
        WidgetBuilder::SetAttribute(name, value);
    }
}

void EditBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    auto* e = dynamic_cast<Edit*>(widget);
    if (!e)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "enable") {
        e->SetEnabled(v.ToBool(value));
    } else if (name == "maxChar") {
        e->SetMaxChar(v.ToInt(value));
    } else if (name == "readOnly") {
        e->SetReadOnly(v.ToBool(value));
    } else if (name == "passwordMode") {
        e->SetPasswordMode(v.ToBool(value));
    } else if (name == "passwordChar") {
        // The first character of the value; an empty value masks with "*".
        gunichar c = value.empty() ? 0 : g_utf8_get_char_validated(value.c_str(), static_cast<gssize>(value.size()));
        // For invalid or cut-off UTF-8, glib returns (gunichar)-1 or -2. Both become 0, the same
        // result as an empty value.
        e->SetPasswordChar(c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) ? 0 : c);
    } else if (name == "numberOnly") {
        e->SetNumberOnly(v.ToBool(value));
    } else if (name == "nativeEditBkColor") {
        e->SetNativeBackgroundColor(v.ToColor(value));
    } else {
        LabelBuilder::SetAttribute(name, value);
    }
}

} // namespace wui
