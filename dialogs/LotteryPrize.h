#pragma once
#include <cstdint>
#include <string>

#include "clan/GUIComponent.h"
#include "clan/Sprite.h"

class NumberComponent;

// One prize of the lottery dialog: a caption, a backing and the prize's
// picture chosen by its type, with the amount below.
class LotteryPrize : public clan::GUIComponent {
public:
    static constexpr int kWidth = 105, kHeight = 135;

    explicit LotteryPrize(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find LotteryPrize named item: %1".
    static LotteryPrize* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void Init();
    // 0 to 4; other values are ignored.
    void SetType(int t);
    // 0 or more; negative values are ignored.
    void SetAmount(int a);

    int GetType() const { return type_; }
    int GetAmount() const { return amount_; }
    NumberComponent* GetAmountNumber() const { return amountNumber_; }

private:
    void OnRender(clan::Canvas& canvas);

    clan::Sprite caption_;
    clan::Sprite back_;
    clan::Sprite prize_;
    NumberComponent* amountNumber_ = nullptr;
    int32_t amount_ = 0;
    int32_t type_ = -1;
};
