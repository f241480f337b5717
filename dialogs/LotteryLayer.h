#pragma once
#include <cstdint>

#include "clan/Callback.h"
#include "clan/Font.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Sprite.h"
#include "dialogs/LotteryTables.h"

class ImageButton;
class LotteryPrize;
class SwitchButton;

// The lottery dialog: six grade switches, the six prizes of the selected
// grade, the score's progress toward the next grade and the luck-draw button,
// which hands the selected grade to the view.
class LotteryLayer : public clan::GUIComponent {
public:
    static constexpr int kFishNeeded = 5;

    explicit LotteryLayer(clan::GUIComponent* parent);

    // The grade to draw.
    clan::Callback<void(int)> func_luck_draw;

    // Throws the named-item lookups' clan::Exception for a missing item.
    void Init();
    // 0 to 5; other values are ignored.
    void SelectGrade(int g);
    void SetScore(int score) { score_ = score; }
    void SetFishCount(uint8_t count) { fishCount_ = count; }
    void Update(int ms);

    int GetSelectedGrade() const { return selectedGrade_; }
    int GetProgressTarget() const { return target_; }
    int GetScore() const { return score_; }
    ImageButton* GetLuckDrawButton() const { return luckDraw_; }
    SwitchButton* GetGradeSwitch(int g) const { return g >= 0 && g < kLotteryGradeCount ? grades_[g] : nullptr; }
    LotteryPrize* GetPrize(int slot) const { return slot >= 0 && slot < kLotterySlotCount ? prizes_[slot] : nullptr; }
    clan::Sprite GetCaption() const { return caption_; }

private:
    void OnLuckDraw();
    void OnRender(clan::Canvas& canvas);

    clan::Image back_;
    clan::Image progress_;
    ImageButton* luckDraw_ = nullptr;
    SwitchButton* grades_[kLotteryGradeCount] = {};
    clan::Sprite caption_;
    int32_t target_ = 0;
    int32_t score_ = 0;
    uint8_t fishCount_ = 0;
    clan::Font font_;
    LotteryPrize* prizes_[kLotterySlotCount] = {};
    uint8_t selectedGrade_ = 0;
};
