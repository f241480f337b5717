#pragma once
#include <cstdint>

#include "clan/Callback.h"
#include "clan/Point.h"
#include "dialogs/SlidingPanel.h"

class NumberComponent;
namespace clan {
class ImageView;
}

// The mission chain's slide-out side panel: the current level's progress as
// a bar and two numbers, and once the level is complete a collect caption
// whose click asks the view for the reward. Slid in, the view's expand
// button (its face shows the reward's kind), its badge (the amount) and its
// back buttons remain; the highlight pulses while a reward waits.
class MissionExpandLayer : public SlidingPanel {
public:
    explicit MissionExpandLayer(clan::GUIComponent* parent);
    ~MissionExpandLayer() override;

    // The mission level whose reward is collected.
    clan::Callback<void(int)> func_collect_reward;
    // Where the click was, in the parent's coordinates.
    clan::Callback<void(const clan::Point&)> func_reward_point;

    // Throws the named-item lookups' clan::Exception for a missing item.
    void Init();
    void SetMission(int level);
    void SetProgress(int count);
    void RefreshState();
    void RefreshDisplay();
    void SetRewardImages();
    void Expand() override;
    void Collapse() override;
    void SetNumberButton(clan::ImageView* badge) { badge_ = badge; }
    void SetBackButton(clan::GUIComponent* button) { backButton_ = button; }
    void SetBackHighLight(clan::ImageView* highlight) { backHighLight_ = highlight; }
    void Update(int ms);

    // The current level's reward: 0 fish gold, 1 cannon patches, 4 auto fire (ms); -1 before a level.
    int GetRewardType() const { return rewardType_; }
    int GetRewardAmount() const { return rewardAmount_; }
    int GetMission() const { return level_; }
    int GetProgress() const { return progress_; }
    int GetNeeded() const { return needed_; }
    bool IsComplete() const { return complete_; }
    bool IsInProgress() const { return inProgress_; }
    bool IsSwitchedOff() const { return off_; }

private:
    void PlaceProgressNumbers();
    void OnRender(clan::Canvas& canvas);
    void OnMessage(clan::GUIMessage& msg);

    bool complete_ = false;
    clan::GUIComponent* backButton_ = nullptr;
    clan::ImageView* backHighLight_ = nullptr;
    clan::ImageView* badge_ = nullptr;
    clan::ImageView* back_ = nullptr;
    clan::ImageView* highLight_ = nullptr;
    clan::ImageView* progressMask_ = nullptr;
    clan::ImageView* progressBack_ = nullptr;
    clan::ImageView* separator_ = nullptr;
    clan::ImageView* rewardText_ = nullptr;
    NumberComponent* progressNumber_ = nullptr;
    NumberComponent* neededNumber_ = nullptr;
    NumberComponent* needNumber_ = nullptr;
    bool inProgress_ = true;
    clan::Point needAnchor_;
    int32_t needed_ = 0;
    int32_t progress_ = 0;
    int32_t level_ = 0;
    int32_t rewardType_ = -1;
    int32_t rewardAmount_ = 0;
    bool off_ = false;
};
