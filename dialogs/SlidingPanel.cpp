/*
 * Shared slide, pulse and caption-click machinery for side panels; subclasses decide what Expand
 * and Collapse do. TakePlaces must run before SlideTo or StepPulse, since it fixes both positions
 * and starts the pulse rising.
 */
#include "dialogs/SlidingPanel.h"

#include "clan/GUIMessage.h"
#include "clan/InputEvent.h"
#include "clan/Rect.h"
#include "ui/ActionManager.h"
#include "ui/Action_MoveTo.h"
#include "ui/ImageButton.h"

namespace {

const clan::Rect kClickArea(80, 0, 282, 84);
const int kCollapseShift = 200;
const int kSlideMs = 500;
const float kPulseHalfMs = 500.0f;  // one way of the pulse
const int kRising = 1, kFalling = 2;

} // namespace

SlidingPanel::SlidingPanel(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component") {}

SlidingPanel::~SlidingPanel()
{
    // Pending slide actions target this panel, so they are removed before it is freed.
    ActionManager::remove_all_actions_from_target(this);
    // The view's button may outlive the panel.
    if (!expandButtonAlive_.expired()) expandButton_->func_clicked.clear();
}

void SlidingPanel::ToggleExpand()
{
    if (expanded_)
        Collapse();
    else
        Expand();
}

void SlidingPanel::SetExpandButton(ImageButton* button)
{
    expandButton_ = button;
    if (!button) return;
    // The button's lifetime is kept so the destructor unbinds the click only while the button
    // still exists.
    expandButtonAlive_ = button->get_lifetime();
    button->func_clicked.set([this] { ToggleExpand(); });
}

void SlidingPanel::TakePlaces()
{
    expandedPos_ = get_geometry().get_top_left();
    // A panel laid out at (300, 50) slides in to (100, 50).
    collapsedPos_ = expandedPos_ - clan::Point(kCollapseShift, 0);
    pulseDirection_ = kRising;
}

void SlidingPanel::SlideTo(bool out, std::function<void()> arrived)
{
    // A slide still running is dropped so two moves never compete; the new one takes 500 ms.
    ActionManager::remove_all_actions_from_target(this);
    auto move = std::make_shared<Action_MoveTo>();
    move->init(kSlideMs, clan::Pointf(out ? expandedPos_ : collapsedPos_));
    if (arrived) move->func_done.set(std::move(arrived));
    ActionManager::add_action(this, move);
}

void SlidingPanel::StepPulse(int ms)
{
    if (pulseDirection_ == kRising) {
        // At 100 ms per step the alpha moves 0.2, reaching 1 after five steps and 0 five steps
        // later. With direction 0, before TakePlaces, it stays still.
        pulseAlpha_ += float(ms) / kPulseHalfMs;
        if (pulseAlpha_ >= 1.0f) {
            pulseAlpha_ = 1.0f;
            pulseDirection_ = kFalling;
        }
    } else if (pulseDirection_ == kFalling) {
        pulseAlpha_ -= float(ms) / kPulseHalfMs;
        if (pulseAlpha_ <= 0.0f) {
            pulseAlpha_ = 0.0f;
            pulseDirection_ = kRising;
        }
    }
}

bool SlidingPanel::CaptionClicked(clan::GUIMessage& msg, bool armed)
{
    if (msg.type != clan::GUIMessage::input || !armed) return false;
    const clan::InputEvent& e = msg.input_event;
    if (!kClickArea.contains(e.mouse_pos)) return false;
    if (e.type == clan::InputEvent::pressed) {
        msg.set_consumed();
        return false;
    }
    return e.type == clan::InputEvent::released;
}
