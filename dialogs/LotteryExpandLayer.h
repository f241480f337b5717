#pragma once
#include <cstdint>

#include "clan/Callback.h"
#include "clan/Image.h"
#include "dialogs/SlidingPanel.h"

class NumberComponent;
namespace clan {
class ImageView;
}

// The lottery's slide-out side panel: caught lottery fish out of the number
// needed, the score, and once enough fish are caught a draw caption whose
// click asks the view to open the lottery at the reachable grade. Slid in it
// is transparent and the view's back buttons stand in its place.
class LotteryExpandLayer : public SlidingPanel {
public:
    static constexpr uint8_t kNoGrade = 255;

    explicit LotteryExpandLayer(clan::GUIComponent* parent);
    ~LotteryExpandLayer() override;

    // The grade to open (0 to 5).
    clan::Callback<void(int)> func_open_lottery;

    void Init();
    void SetNeedFishCount(int n);
    void SetGrade(int g);
    void SetScore(int s);
    void SetFishCount(int n);
    void Reset();
    void Expand() override;
    void Collapse() override;
    void SetBackButton(clan::GUIComponent* button);
    void SetBackHighLight(clan::ImageView* highlight);
    void Update(int ms);

    uint8_t GetGradeCounter() const { return gradeCounter_; }
    int GetScore() const { return score_; }
    int GetFishCount() const { return fishCount_; }
    int GetNeedFishCount() const { return needCount_; }

private:
    void OnCollapsed();
    void OnRender(clan::Canvas& canvas);
    void OnMessage(clan::GUIMessage& msg);
    bool IsReady() const { return fishCount_ >= needCount_; }
    void ShowCounts(bool show);

    clan::Image back_;
    clan::Image highLight_;
    clan::GUIComponent* backButton_ = nullptr;
    clan::ImageView* backHighLight_ = nullptr;
    NumberComponent* fishNumber_ = nullptr;
    NumberComponent* needNumber_ = nullptr;
    NumberComponent* scoreNumber_ = nullptr;
    clan::Image fishIcon_;
    clan::Image fishText_;
    clan::Image drawText_;
    uint8_t gradeCounter_ = kNoGrade;
    int32_t score_ = 0;
    int32_t needCount_ = 0;
    int32_t fishCount_ = 0;
};
