#pragma once
#include "clan/Callback.h"
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"

#include <cstdint>
#include <string>

// The HUD's timed treasure chest: a count-down under a chest; when it runs
// out the chest wobbles and hops until a click claims the award.
class TreasureBox : public clan::GUIComponent {
public:
    static constexpr int kWidth = 110;
    static constexpr int kHeight = 130;
    static constexpr float kHopUnitMs = 36;
    static constexpr float kHopSpeed = 5;
    enum HopState : int32_t { kNoHop = 0, kRewind = 7 };

    explicit TreasureBox(clan::GUIComponent* parent);
    ~TreasureBox() override;

    void Init();
    void SetTime(int32_t ms);
    void Update(int ms);
    void PlayOpenAnimation();
    void StopAnimations();

    clan::Callback<void()> func_clicked;

    int32_t GetRemaining() const { return remaining_; }
    bool IsReady() const { return ready_; }
    float GetHopOffset() const { return hopOffset_; }
    int32_t GetHopState() const { return hopState_; }
    bool IsHopArmed() const { return hopArmed_; }
    // The count-down as drawn: minutes ":" seconds, two digits each.
    std::string GetTimeText() const;
    clan::Sprite GetChestSprite() const { return chest_; }

private:
    void StartReadyAnimation();
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    void OnMessage(clan::GUIMessage& msg);

    int32_t remaining_ = 0;
    bool ready_ = false;
    clan::Font font_;
    clan::Sprite chest_;
    clan::Image countDownBack_;
    clan::Image title_;
    int32_t hopState_ = kNoHop;
    float hopClock_ = 0;
    float hopUnit_ = kHopUnitMs;
    float hopSpeed_ = kHopSpeed;
    float hopOffset_ = 0;
    bool hopArmed_ = true;
};
