/*
 * Shows the relief icon while a countdown runs and a ready animation afterward, and turns a left
 * click on the ready icon into func_get_relief. Init places the minute and second digits from the
 * component's height at that moment, which SetIcon sets from the picture. StartCountDown arms
 * timeLeft_; Update, driven by the owner with elapsed milliseconds, counts it down into the digits
 * and sets ready_ at zero. Reset hides the icon and clears the state.
 */
#include "dialogs/Alms.h"

#include "base/DebugLog.h"
#include "base/IntClamp.h"
#include "clan/Canvas.h"
#include "dialogs/DialogResources.h"
#include "ui/NumberComponent.h"

namespace {

const char* const kDigitsImage = "alms_count_down_num";
const char* const kReadySprite = "ani_enable_get_alms";

const clan::Size kNumberSize(22, 13);
const int kMinutesX = 235, kSecondsX = 270;
const int kNumbersBelowMiddle = 6;
const int kAlignLeftMiddle = 3, kAlignCentre = 4;
const int kMinDigits = 2;

const int kMinuteMs = 60000, kSecondMs = 1000;
// Shown from the full number of seconds: the display starts at "05" for five seconds.
const int kRoundUpMs = 999;

NumberComponent* MakeNumber(clan::GUIComponent* parent, const clan::Image& digits, const clan::Point& at)
{
    auto* n = new NumberComponent(parent);
    n->set_geometry(clan::Rect(clan::Point(), kNumberSize));
    n->set_image(digits);
    n->set_align(kAlignCentre);
    n->set_min_digits(kMinDigits);
    // Geometry is set first so move_to can anchor the 22x13 box by its left-middle point at the
    // given position.
    n->move_to(at, kAlignLeftMiddle);
    return n;
}

} // namespace

Alms::Alms(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    func_render().set([this](clan::Canvas& canvas, const clan::Rect&) { OnRender(canvas); });
    func_process_message().set([this](clan::GUIMessage& msg) { OnMessage(msg); });
}

void Alms::SetIcon(const clan::Image& image)
{
    if (image.is_null()) return;
    icon_ = image;
    // Resized to the picture so the clickable area and the digit placement in Init follow the
    // image.
    set_geometry(clan::Rect(get_geometry().get_top_left(), image.get_size()));
    request_repaint();
}

void Alms::Init()
{
    const DialogResources& res = GetDialogResources();
    const clan::Image digits = res.GetImage(kDigitsImage);
    // Middle of the component plus 6 pixels, e.g. height 40 gives 26.
    const int y = get_height() / 2 + kNumbersBelowMiddle;
    minutes_ = MakeNumber(this, digits, clan::Point(kMinutesX, y));
    seconds_ = MakeNumber(this, digits, clan::Point(kSecondsX, y));
    const clan::Sprite sprite = res.GetSprite(kReadySprite);
    // A missing sprite leaves readySprite_ null; OnRender then draws nothing while ready, and
    // Update skips animating it.
    if (!sprite.is_null()) readySprite_ = sprite;
}

void Alms::ShowNumbers(bool show)
{
    if (minutes_) minutes_->set_visible(show);
    if (seconds_) seconds_->set_visible(show);
}

void Alms::StartCountDown(int ms)
{
    if (ms > 0) {
        timeLeft_ = RoundUpToShownSecond(ms);
        ready_ = false;
    } else {
        // Nothing to wait for: ready at once, the digits still run out their last second.
        timeLeft_ = kRoundUpMs;
        ready_ = true;
        DebugLog("relief: ready");
    }
    ShowNumbers(true);
    set_visible(true);
    request_repaint();
}

void Alms::Reset()
{
    set_visible(false);
    ready_ = false;
    timeLeft_ = 0;
}

void Alms::Update(int ms)
{
    // Each call subtracts the elapsed time, e.g. 65500 left minus 500 gives 65000, shown as 1
    // minute and 5 seconds.
    if (timeLeft_ > 0) {
        timeLeft_ -= ms;
        if (timeLeft_ > 0) {
            if (minutes_) minutes_->set_number(timeLeft_ / kMinuteMs, false);
            if (seconds_) seconds_->set_number(timeLeft_ % kMinuteMs / kSecondMs, false);
        } else {
            // Clamped to 0 so an overshooting step leaves no negative count; the log is written
            // only on the change to ready, since StartCountDown with no wait has already logged
            // it.
            timeLeft_ = 0;
            if (!ready_)
                DebugLog("relief: ready");
            ready_ = true;
            ShowNumbers(false);
        }
    } else if (!readySprite_.is_null()) {
        readySprite_.update(ms);
    }
    request_repaint();
}

void Alms::OnRender(clan::Canvas& canvas)
{
    if (ready_) {
        if (!readySprite_.is_null()) readySprite_.draw(canvas, 0, 0);
    } else if (!icon_.is_null()) {
        icon_.draw(canvas, 0, 0);
    }
}

void Alms::OnMessage(clan::GUIMessage& msg)
{
    // Clicks count only while ready and visible.
    if (msg.type != clan::GUIMessage::input || !ready_ || !is_visible()) return;
    const clan::InputEvent& e = msg.input_event;
    if (e.device != clan::InputEvent::pointer || e.id != clan::mouse_left) return;
    // The press is consumed and the callback fires on the release.
    if (e.type == clan::InputEvent::pressed)
        msg.set_consumed();
    else if (e.type == clan::InputEvent::released)
        func_get_relief.invoke();
}
