/*
 * Creates a Combo under the builder's parent and routes each markup attribute to the matching
 * Combo setter. Colours, sizes, flags and images are converted through the shared ValueParser. Any
 * name not listed here goes to the generic widget attributes. Create returns null when no parent
 * can be ensured; ApplyAttributes then calls SetAttribute for each attribute on the new widget.
 */
#include "wui/ComboBuilder.h"

#include "wui/Combo.h"
#include "wui/ValueParser.h"

namespace wui {

Widget* ComboBuilder::Create()
{
    if (!EnsureParent())
        return nullptr;
    Widget* w = new Combo(parent);
    ApplyAttributes(w);
    return w;
}

void ComboBuilder::SetAttribute(const std::string& name, const std::string& value)
{
    // If the builder's widget is not a Combo, every attribute is dropped, including the generic
    // ones the base would handle.
    auto* combo = dynamic_cast<Combo*>(widget);
    if (!combo)
        return;
    const ValueParser& v = ValueParser::Instance();
    if (name == "itemTextColor") {
        combo->SetItemTextColor(v.ToColor(value));
    } else if (name == "itemBkColor") {
        combo->SetItemBkColor(v.ToColor(value));
    } else if (name == "selectedItemBkColor") {
        combo->SetSelectedItemBkColor(v.ToColor(value));
    } else if (name == "dropBoxSize") {
        combo->SetDropBoxSize(v.ToSize(value));
    } else if (name == "enableItemCloseBtn") {
        combo->SetEnableItemCloseBtn(v.ToBool(value));
    } else if (name == "useHandCursor") {
        combo->SetUseHandCursor(v.ToBool(value));
    } else if (name == "backgroundImage") {
        combo->SetBackgroundImage(v.ToImage(value));
    } else if (name == "state") {
        // Applied after "backgroundImage" (byte order), which resets the row.
        combo->SetLastStateRow(value == "hot" ? 1 : value == "selected" ? 2 : 0);
    } else if (name == "verScrollBarImage") {
        combo->SetScrollBarImage(v.ToImage(value));
    } else {
        // Unknown names, such as shared position or size attributes, fall through so the base
        // builder can apply them.
        WidgetBuilder::SetAttribute(name, value);
    }
}

} // namespace wui
