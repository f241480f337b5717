#pragma once
#include "clan/Image.h"
#include "clan/Point.h"
#include "ui/ImageButton.h"

#include <cstdint>

class NumberComponent;

// The HUD button of one skill item: how many the player holds, a hot key
// with its key-cap picture, a cool-down shadow that shrinks while the item
// recharges, and a hint picture while the pointer rests on it.
class RuneItem : public ImageButton {
public:
    static constexpr int32_t kCooldownMs = 15000;
    static constexpr int kKeyCapLeft = 19;  // left of the item's middle
    static constexpr int kKeyCapTop = -9;   // above the item
    static constexpr int kShadowInset = 4;

    explicit RuneItem(clan::GUIComponent* parent);

    // key: the input code of the key (letters as upper-case characters).
    void SetHotKey(int key);
    void SetCount(int32_t count);
    void SetTipImage(const clan::Image& image);
    void SetTipPosition(const clan::Point& point) { tipPosition_ = point; }

    int GetHotKey() const { return hotKey_; }
    int32_t GetCount() const { return count_; }
    int32_t GetCooldownRemaining() const { return cooldownRemaining_; }
    const clan::Image& GetKeyCap() const { return keyCap_; }
    NumberComponent* GetCountDisplay() const { return countDisplay_; }
    // Where the shadow covers the face now (empty while no cool-down runs).
    clan::Rect ShadowRect() const;

    void update(int elapsed_ms) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    void on_input(clan::GUIMessage& msg) override;

private:
    int32_t cooldownMs_ = kCooldownMs;
    int32_t cooldownRemaining_ = 0;
    int hotKey_ = clan::keycode_unknown;
    clan::Image shadow_;
    clan::Image tip_;
    clan::Point tipPosition_;
    int32_t count_ = 0;
    clan::Image keyCap_;
    NumberComponent* countDisplay_ = nullptr;
};
