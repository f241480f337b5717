#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

// The table's first-recharge offer; its button opens the payment page in the
// desktop's browser.
class FirstRecharge : public clan::GUIComponent {
public:
    explicit FirstRecharge(clan::GUIComponent* parent);
    virtual void Init();
    // Opens the payment page, then hides.
    void OnRecharge();

private:
    clan::Image back_;
};
