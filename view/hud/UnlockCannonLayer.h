#pragma once
#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "clan/Rect.h"

#include <cstdint>

class ImageButton;
class NumberComponent;
namespace clan {
class ImageView;
}

// The own player's cannon unlocking panel: the multiple being unlocked, the
// cannon patches gathered against its cost, and once the cost is reached a
// blinking highlight, the reward and a click area that asks for the unlock.
// It slides in from the side when the progress changes and back after a while.
// A level is asked for once: another click on the area asks nothing until the
// server tells the unlock (it refuses none in words) or a new session starts.
class UnlockCannonLayer : public clan::GUIComponent {
public:
    static constexpr int kSlideDistance = 200;
    static constexpr int32_t kSlideMs = 500;
    static constexpr int32_t kAutoCollapseMs = 3000;
    static constexpr float kPulseMs = 500;
    static constexpr int32_t kFinishedMultiple = 1000;  // above it, nothing is left to unlock
    static constexpr int32_t kHintMultiple = 30;        // the click hint helps only the first levels

    explicit UnlockCannonLayer(clan::GUIComponent* parent);

    void Init();
    void SetLevel(int32_t level);
    void SetProgress(int32_t progress);
    void SetExpandButton(ImageButton* button);
    void SetBackButton(clan::GUIComponent* button) { backButton_ = button; }
    void SetBackHighlight(clan::ImageView* view) { backHighlight_ = view; }
    void SetClickHint(clan::ImageView* view) { clickHint_ = view; }
    void SetButtonsVisible(bool visible);
    void SetFinished(bool finished) { finished_ = finished; }
    void SetPreviousLevel(int32_t level) { previousLevel_ = level; }
    bool IsHigher() const { return higher_; }
    // The server told the unlock of `level` for the own chair.
    void Unlocked(int32_t level);
    // A new game session: what was asked of the last one's server is no more.
    void Restart() { asked_ = -1; }

    void SlideIn();
    void SlideOut();
    void Toggle();
    void Update(int ms);

    clan::Callback<void(uint16_t)> func_unlock;

    int32_t GetLevel() const { return level_; }
    int32_t GetMultiple() const { return multiple_; }
    int32_t GetCost() const { return cost_; }
    int32_t GetProgress() const { return progress_; }
    bool IsExpanded() const { return expanded_; }
    bool IsFull() const { return full_; }
    float GetHighlightAlpha() const { return highlightAlpha_; }
    const clan::Point& GetShownPosition() const { return shownPosition_; }
    const clan::Point& GetHiddenPosition() const { return hiddenPosition_; }
    clan::ImageView* GetRewardFlag() const { return rewardFlag_; }
    clan::ImageView* GetGoldFlag() const { return goldFlag_; }
    clan::ImageView* GetPatchFlag() const { return patchFlag_; }
    NumberComponent* GetProgressNumber() const { return progressNumber_; }
    NumberComponent* GetCostNumber() const { return costNumber_; }
    NumberComponent* GetRewardNumber() const { return rewardNumber_; }
    NumberComponent* GetMultipleNumber() const { return multipleNumber_; }

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    void OnMessage(clan::GUIMessage& msg);
    void OnSlideOutEnd();
    // Reward pictures when full, the patch count otherwise.
    void ShowFullState(bool full);
    void MoveTo(const clan::Point& position, bool thenSlideOutEnd);

    clan::Image background_;
    clan::Image highlight_;
    float highlightAlpha_ = 0;
    int32_t pulseState_ = 0;  // 1 rising, 2 falling
    bool full_ = false;
    clan::Image barFill_;
    clan::Image barBack_;
    clan::ImageView* rewardFlag_ = nullptr;
    NumberComponent* progressNumber_ = nullptr;
    NumberComponent* costNumber_ = nullptr;
    clan::Image barMarker_;
    clan::ImageView* goldFlag_ = nullptr;
    NumberComponent* rewardNumber_ = nullptr;
    NumberComponent* multipleNumber_ = nullptr;
    clan::GUIComponent* backButton_ = nullptr;
    clan::ImageView* backHighlight_ = nullptr;
    ImageButton* expandButton_ = nullptr;
    clan::ImageView* clickHint_ = nullptr;
    clan::Rect clickArea_{80, 0, 282, 84};
    clan::ImageView* patchFlag_ = nullptr;
    int32_t cost_ = 0;
    int32_t progress_ = 0;
    int32_t level_ = 0;
    int32_t multiple_ = 0;
    int32_t previousLevel_ = -1;
    // The level whose unlock was asked and not yet told (-1: none).
    int32_t asked_ = -1;
    bool expanded_ = false;
    bool higher_ = false;
    clan::Point shownPosition_;
    clan::Point hiddenPosition_;
    bool finished_ = false;
    int32_t autoCollapseMs_ = kAutoCollapseMs;
};
