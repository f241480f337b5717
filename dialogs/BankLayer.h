#pragma once
#include "clan/Callback.h"
#include "clan/Image.h"
#include "ui/DragComponent.h"

#include <cstdint>
#include <string>

namespace clan {
class Label;
class LineEdit;
} // namespace clan

// The draggable bank withdraw dialog of the frame: the current wealth and the
// bank balance read-only, and the amount to withdraw.
class BankLayer : public DragComponent {
public:
    explicit BankLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find BankLayer named item: %1".
    static BankLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_input(clan::GUIMessage& msg) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int x, int y) override;

    // Pictures, "bank_layer.xml" and its buttons; a missing child throws.
    virtual void Init();
    // Nothing when either is negative; else shows both and focuses the amount.
    virtual void SetWealth(int32_t bank, int32_t wealth);
    virtual void Close();
    // Withdraws the amount typed when it is above 0, then hides.
    virtual void OnOk();
    virtual void Cancel();
    // Opens "RechargeUrl" of config.ini; no control of the dialog offers it.
    virtual void OpenRecharge();

    // The amount to withdraw, bound by the frame view.
    clan::Callback<void(int32_t)> SigWithdraw;

private:
    clan::Image back_;
    clan::Image editor_back_;
    clan::LineEdit* cur_wealth_ = nullptr;
    clan::LineEdit* bank_wealth_ = nullptr;
    clan::LineEdit* withdraw_ = nullptr;
    clan::Label* withdraw_rect_ = nullptr;
};
