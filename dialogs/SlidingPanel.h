#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "clan/GUIComponent.h"
#include "clan/Point.h"

class ImageButton;
namespace clan {
struct GUIMessage;
}

// What the lottery and mission side panels share: each slides out from the
// left of where its layout puts it and back in, opens and closes by the
// view's expand button, pulses a highlight while something waits for a click,
// and takes that click on its caption. When each folds away on its own, and
// what it shows, stays with the panel.
class SlidingPanel : public clan::GUIComponent {
public:
    ~SlidingPanel() override;

    virtual void Expand() = 0;
    virtual void Collapse() = 0;
    void ToggleExpand();
    // The button toggles the panel; its click is unbound again when the panel goes first.
    void SetExpandButton(ImageButton* button);

    bool IsExpanded() const { return expanded_; }
    float GetPulseAlpha() const { return pulseAlpha_; }
    int GetTimeLeft() const { return timeLeft_; }
    clan::Point GetExpandedPosition() const { return expandedPos_; }
    clan::Point GetCollapsedPosition() const { return collapsedPos_; }

protected:
    static constexpr int kAutoCollapseMs = 3000;

    explicit SlidingPanel(clan::GUIComponent* parent);

    // Where the panel stands now is its place slid out; slid in it is moved left.
    void TakePlaces();
    // Slides to its place out or in; `arrived` runs once it is there.
    void SlideTo(bool out, std::function<void()> arrived = {});
    // One step of the highlight's pulse, up and down between 0 and 1.
    void StepPulse(int ms);
    void ResetPulse() { pulseAlpha_ = 0; }
    // A press in the caption area is consumed; true for the release that
    // should act, when a click is awaited (`armed`).
    bool CaptionClicked(clan::GUIMessage& msg, bool armed);

    ImageButton* expandButton_ = nullptr;
    bool expanded_ = false;
    int32_t timeLeft_ = 0;

private:
    std::weak_ptr<void> expandButtonAlive_;  // its click is bound to this panel
    float pulseAlpha_ = 0;
    int32_t pulseDirection_ = 0;
    clan::Point expandedPos_;
    clan::Point collapsedPos_;
};
