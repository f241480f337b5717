#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"

// The table's gift-pack offer; its button opens the payment page in the
// desktop's browser.
class YhlbDlg : public clan::GUIComponent {
public:
    explicit YhlbDlg(clan::GUIComponent* parent);
    virtual void Init();
    // Opens the payment page, then hides.
    void OnBuy();

private:
    clan::Image back_;
};
