/*
 * Counts time down and shows it in digit pictures that come from a layout. Load binds the digit
 * components the mode needs, SetTime sets both the total and what remains, and Start lets Update
 * take elapsed time off. Each change ends in Refresh, which splits the remaining milliseconds into
 * the shown units. When nothing remains, Update calls func_finished and resets to the total.
 */
#include "view/hud/TimeCountDown.h"

#include "base/AppSettings.h"
#include "ui/NumberComponent.h"

#include <algorithm>

namespace {
const int kAlignCentre = 4;
const uint32_t kMsPerHour = 3600000;
const uint32_t kMsPerMinute = 60000;
const uint32_t kMsPerSecond = 1000;

// A time from outside that is below zero counts as none.
uint32_t NonNegative(int64_t ms) { return uint32_t(std::clamp<int64_t>(ms, 0, UINT32_MAX)); }
} // namespace

TimeCountDown::TimeCountDown(clan::GUIComponent* parent) : clan::ImageView(parent) {}

// Looks up the named digit component and keeps its layout top-left as the anchor. The digits go
// back to that anchor on each refresh, so the number stays in place as its auto-sized width
// changes.
NumberComponent* TimeCountDown::BindDigits(const char* id, clan::Point& anchor)
{
    NumberComponent* digits = NumberComponent::get_named_item(this, id);
    digits->set_auto_size(true);
    digits->set_align(kAlignCentre);
    digits->set_accept_input_msg(false);
    anchor = digits->get_geometry().get_top_left();
    digits->move_to(anchor, kAlignCentre);
    return digits;
}

bool TimeCountDown::Load(int32_t mode, const std::string& layoutName)
{
    mode_ = mode;
    create_components(GetGlobalSettings().GetResourcesDir() + layoutName);
    back_ = clan::ImageView::get_named_item(this, "back");
    const clan::Point at = get_geometry().get_top_left();
    // The count-down takes the size of its background and keeps its top-left corner.
    set_geometry(clan::Rect(at, back_->get_size()));
    // A mode other than these two binds no digits, and Refresh then shows nothing.
    if (mode == kHoursMinutesSeconds)
        hours_ = BindDigits("hour", hoursAnchor_);
    if (mode == kHoursMinutesSeconds || mode == kMinutesSeconds) {
        minutes_ = BindDigits("min", minutesAnchor_);
        seconds_ = BindDigits("sec", secondsAnchor_);
    }
    return true;
}

void TimeCountDown::Refresh()
{
    // Digits that were not bound are skipped.
    auto show = [](NumberComponent* digits, const clan::Point& anchor, uint32_t value) {
        if (!digits)
            return;
        digits->set_number(int32_t(value), false);
        digits->move_to(anchor, kAlignCentre);
    };
    if (mode_ == kHoursMinutesSeconds) {
        // With 3,725,000 ms left this shows 1, 2 and 5. Minutes-and-seconds mode shows minutes
        // without wrapping, so it shows 62 and 5.
        show(hours_, hoursAnchor_, remaining_ / kMsPerHour);
        show(minutes_, minutesAnchor_, remaining_ / kMsPerMinute % 60);
        show(seconds_, secondsAnchor_, remaining_ / kMsPerSecond % 60);
    } else if (mode_ == kMinutesSeconds) {
        show(minutes_, minutesAnchor_, remaining_ / kMsPerMinute);
        show(seconds_, secondsAnchor_, remaining_ / kMsPerSecond % 60);
    }
    request_repaint();
}

void TimeCountDown::SetTime(int32_t ms)
{
    total_ = ms;
    remaining_ = NonNegative(ms);
    state_ = kReset;
    Refresh();
}

void TimeCountDown::AddTime(int32_t ms)
{
    // Adding a negative time cannot go below zero: 5000 plus -8000 leaves 0. The total is clamped
    // to int32 on its own.
    remaining_ = NonNegative(int64_t(remaining_) + ms);
    total_ = int32_t(std::clamp<int64_t>(int64_t(total_) + ms, INT32_MIN, INT32_MAX));
    Refresh();
}

void TimeCountDown::Start() { state_ = kRunning; }

void TimeCountDown::Stop()
{
    // Stopping restores the full total but stays out of the running state.
    Reset();
    state_ = kStopped;
}

void TimeCountDown::Reset()
{
    remaining_ = NonNegative(total_);
    state_ = kReset;
    Refresh();
}

void TimeCountDown::Update(int ms)
{
    if (state_ == kRunning) {
        const uint32_t step = NonNegative(ms);
        // The step is compared before subtracting, so the unsigned count cannot wrap past zero.
        remaining_ = step >= remaining_ ? 0 : remaining_ - step;
        Refresh();
    }
    // This check runs in every state. After the callback, Reset puts the total back and the state
    // to kReset, so the count-down waits for Start again.
    if (remaining_ == 0) {
        // The callback may delete the count-down.
        std::weak_ptr<void> alive = get_lifetime();
        func_finished.invoke();
        if (alive.expired())
            return;
        Reset();
    }
}
