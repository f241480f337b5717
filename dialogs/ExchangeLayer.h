#pragma once
#include "clan/Callback.h"
#include "clan/Image.h"
#include "ui/DragComponent.h"

#include <cstdint>
#include <string>

namespace clan {
class CheckBox;
class LineEdit;
} // namespace clan
class ImageButton;

// The table's draggable exchange pop-up: step buttons of 1,000 to 1,000,000
// build the amount, a read-only edit shows the wealth that would remain, and
// two buttons open the bank and the recharge page.
class ExchangeLayer : public DragComponent {
public:
    explicit ExchangeLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find ExchangeLayer named item: %1".
    static ExchangeLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_input(clan::GUIMessage& msg) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int x, int y) override;

    virtual void Init();
    // The wealth to exchange from; the next step starts again from 0.
    void SetWealth(uint32_t wealth);
    // Raises the prefilled amount; shown at the next SetWealth.
    void RaiseExchangeAmount(uint32_t value);
    void AddAmount(uint32_t step);
    void OnExchange();
    void OnBank();
    void OnRecharge();

    uint32_t GetAmount() const { return amount_; }

    clan::Callback<void(uint32_t)>& FuncExchange() { return func_exchange_; }
    clan::Callback<void()>& FuncOpenBank() { return func_open_bank_; }
    clan::Callback<void()>& FuncRecharge() { return func_recharge_; }

private:
    void UpdateAmounts(uint32_t remaining, uint32_t amount);
    uint32_t TypedAmount() const;

    uint32_t amount_ = 0;
    uint32_t wealth_ = 0;
    bool fresh_ = true;
    clan::Image back_;
    clan::Image editor_back_;
    ImageButton* btn_step_[4] = {};
    clan::CheckBox* auto_exchange_ = nullptr;
    clan::LineEdit* edit_wealth_ = nullptr;
    clan::LineEdit* edit_amount_ = nullptr;
    clan::Callback<void(uint32_t)> func_exchange_;
    clan::Callback<void()> func_open_bank_;
    clan::Callback<void()> func_recharge_;
};
