#pragma once
#include <cstdint>
#include <memory>

#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "dialogs/LotteryTables.h"

class ImageButton;
class NumberComponent;
namespace clan {
class ImageView;
}

// Where a lottery draw plays out: six boxes in the look of the drawn grade;
// the chosen one glides to the centre, and only then is the draw requested;
// the server's result makes it shake, burst and show the prize, which is
// handed to the view by its type three seconds later.
class Lottery_ani : public clan::GUIComponent {
public:
    static constexpr int kBoxCount = 6;
    // Shake and burst phases.
    static constexpr int kPhaseIdle = 0, kPhaseDone = 7;

    explicit Lottery_ani(clan::GUIComponent* parent);
    ~Lottery_ani() override;

    clan::Callback<void(int)> func_draw_request;
    clan::Callback<void(uint16_t, uint32_t)> func_prize_type0;
    clan::Callback<void(uint16_t, uint32_t)> func_prize_type1;
    clan::Callback<void(uint16_t, uint32_t)> func_prize_type2;
    clan::Callback<void(uint16_t, uint32_t)> func_prize_type3;

    // Throws clan::Exception "Cannot find Lottery_ani named item: %1" for a missing box.
    void Init();
    void Open(int grade);
    void OnBoxClicked(int box);
    void SetPrize(uint16_t seat, const clan::Point& point, uint8_t type, uint32_t amount);
    void PlayOpenAnimation();
    void Update(int ms);
    // Ends a draw that has no prize to show: hidden, boxes home, input on.
    void Close();
    // A box has been chosen and the server's result has not come yet.
    bool IsWaitingForResult() const { return chosenBox_ >= 0 && !opening_; }

    int GetGrade() const { return grade_; }
    int GetChosenBox() const { return chosenBox_; }
    int GetShakePhase() const { return shakePhase_; }
    int GetBurstPhase() const { return burstPhase_; }
    bool IsBursting() const { return burst_; }
    bool IsOpening() const { return opening_; }
    bool IsAnimating() const { return animating_; }
    float GetLift() const { return lift_; }
    ImageButton* GetBoxButton(int box) const { return box >= 0 && box < kBoxCount ? boxes_[box] : nullptr; }
    clan::Point GetHomePosition(int box) const { return box >= 0 && box < kBoxCount ? home_[box] : clan::Point(); }
    NumberComponent* GetAmountNumber() const { return amountNumber_; }
    bool IsMultiplySignShown() const { return showMultiply_; }
    // The prize's picture while it is shown, else null.
    clan::ImageView* GetPrizeIcon() const { return prizeIcon_; }

private:
    void OnBoxMoved();
    void RevealPrize(uint16_t seat, const clan::Point& point, uint8_t type, uint32_t amount);
    void Finish(clan::ImageView* icon, uint16_t seat, uint8_t type, uint32_t amount);
    void ResetToIdle();
    void OnRender(clan::Canvas& canvas);
    bool HasGrade() const { return grade_ >= 0 && grade_ < kLotteryGradeCount; }

    clan::Image back_;
    clan::Image openBoxes_[kLotteryGradeCount];
    clan::Image closedBoxes_[kLotteryGradeCount];
    ImageButton* boxes_[kBoxCount] = {};
    clan::Point home_[kBoxCount];
    clan::Image boxFaces_[kLotteryGradeCount];
    int32_t grade_ = -1;
    int32_t shakePhase_ = kPhaseIdle;
    int32_t burstPhase_ = kPhaseIdle;
    float elapsed_ = 0;
    float timeUnit_ = 36.0f;
    float speed_ = 10.0f;
    float lift_ = 0;
    bool animating_ = false;
    bool opening_ = false;
    int32_t chosenBox_ = -1;
    bool burst_ = false;
    uint16_t prizeSeat_ = 0;
    clan::Point prizePoint_;
    uint8_t prizeType_ = 0;
    uint32_t prizeAmount_ = 0;
    bool showMultiply_ = false;
    clan::Image multiply_;
    NumberComponent* amountNumber_ = nullptr;
    clan::ImageView* prizeIcon_ = nullptr;
    // A prize icon let go of inside its own timer's callback; deleted once
    // the action manager has finished that step.
    std::unique_ptr<clan::GUIComponent> retiredIcon_;
};
