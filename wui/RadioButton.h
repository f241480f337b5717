#pragma once
#include "wui/CheckBox.h"

namespace wui {

// A check box that checks itself on click and unchecks the other radio
// buttons of its group among its siblings.
class RadioButton : public CheckBox {
public:
    explicit RadioButton(Widget* parent);
    void SetChecked(bool checked) override;
};

} // namespace wui
