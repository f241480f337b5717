/*
 * Makes a check box act as a radio button: a click only checks it, and checking it unchecks every
 * sibling that has the same type name and the same non-empty group name.
 */
#include "wui/RadioButton.h"

namespace wui {

RadioButton::RadioButton(Widget* parent) : CheckBox(parent)
{
    SetTypeName("RadioButton");
    // Drops the slots already connected to the click signal, so a click only ever checks.
    FuncClicked().disconnect_all_slots();
    FuncClicked().connect([this] { SetChecked(true); });
}

void RadioButton::SetChecked(bool checked)
{
    WidgetRef alive(this);
    CheckBox::SetChecked(checked);
    // Unchecking, or having no group, leaves the siblings alone.
    if (!alive || !checked || GetGroupName().empty())
        return;
    auto uncheck = [this](Widget* w) {
        if (w->GetTypeName() == GetTypeName() && w->GetGroupName() == GetGroupName())
            if (auto* other = dynamic_cast<CheckBox*>(w))
                other->SetChecked(false);
    };
    // Handlers may change the siblings: walk by references.
    std::vector<WidgetRef> siblings;
    for (Widget* w = GetPreviousSibling(); w; w = w->GetPreviousSibling())
        siblings.emplace_back(w);
    for (Widget* w = GetNextSibling(); w; w = w->GetNextSibling())
        siblings.emplace_back(w);
    for (const WidgetRef& ref : siblings)
        if (Widget* w = ref.Get())
            uncheck(w);
}

} // namespace wui
