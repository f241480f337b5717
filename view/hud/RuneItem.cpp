/*
 * A skill item button that counts the items held, fires from its hot key or from a click, and then
 * recharges. on_input turns the hot key, or the release of a press from the left mouse button,
 * Enter or Space, into one use. A use starts the cool-down, asks the click filter, calls
 * func_clicked and takes one from the count. update runs the cool-down down and copies the count
 * into the child digit display. on_render puts the shadow from ShadowRect, the hint and the key
 * cap over the button's own picture.
 */
#include "view/hud/RuneItem.h"

#include "base/IntClamp.h"
#include "clan/Canvas.h"
#include "scene/SceneResources.h"
#include "ui/NumberComponent.h"

#include <cctype>
#include <string>

namespace {
const char* const kShadowImage = "shadow";
const char* const kKeyCapPrefix = "rune_item_hot_key_";
const char* const kCountDigits = "rune_item_count_number";
const clan::Rect kCountBox(0, 30, 54, 54);
const int kAlignMiddleRight = 5;
const int kAlignBottomRight = 8;

// These are the inputs that press and release the button as a click.
bool IsActivationKey(int id)
{
    return id == clan::mouse_left || id == clan::keycode_enter || id == clan::keycode_space;
}
} // namespace

RuneItem::RuneItem(clan::GUIComponent* parent) : ImageButton(parent)
{
    shadow_ = GetSceneResources().GetImage(kShadowImage);
    // The key cap stands above the item and the hint beside it.
    set_clip_to_size(false);
    // The count display is a child of the item, so it is placed relative to the item's face.
    countDisplay_ = new NumberComponent(this);
    // Presses on the count are presses on the item.
    countDisplay_->set_accept_input_msg(false);
}

void RuneItem::SetHotKey(int key)
{
    hotKey_ = key;
    // The key's lower-case letter picks the picture, so 'Q' loads "rune_item_hot_key_q".
    const char cap = char(std::tolower(static_cast<unsigned char>(key)));
    keyCap_ = GetSceneResources().GetImage(kKeyCapPrefix + std::string(1, cap));
    countDisplay_->set_number(0, false);
    countDisplay_->set_image(GetSceneResources().GetImage(kCountDigits));
    countDisplay_->set_geometry(kCountBox);
    countDisplay_->set_align(kAlignMiddleRight);
    // Sets up the count display. It is anchored by its bottom-right corner to the item's
    // bottom-right corner, and update keeps its number current.
    countDisplay_->move_to(clan::Point(get_width(), get_height()), kAlignBottomRight);
    countDisplay_->set_visible(true);
    request_repaint();
}

void RuneItem::SetCount(int32_t count)
{
    if (count == count_)
        return;
    count_ = count;
    // Only a count of zero disables the item. Hover is cleared as well, so no hint stays up on a
    // disabled item.
    set_enabled(count != 0);
    if (!is_enabled())
        set_hover(false);
    request_repaint();
}

void RuneItem::SetTipImage(const clan::Image& image)
{
    // A null picture leaves the earlier hint in place.
    if (image.is_null())
        return;
    tip_ = image;
    request_repaint();
}

void RuneItem::update(int elapsed_ms)
{
    ImageButton::update(elapsed_ms);
    // The remaining time stops at zero, and the item repaints only while the shadow is shrinking.
    if (cooldownRemaining_ > 0) {
        cooldownRemaining_ -= elapsed_ms;
        if (cooldownRemaining_ < 0)
            cooldownRemaining_ = 0;
        request_repaint();
    }
    countDisplay_->set_number(count_, false);
}

clan::Rect RuneItem::ShadowRect() const
{
    if (cooldownRemaining_ <= 0 || cooldownMs_ <= 0)
        return clan::Rect();
    const float w = float(get_width()), h = float(get_height());
    const float left = kShadowInset;
    // The shadow's top moves down as the time runs out. With height 60 and 7500 of 15000 ms left,
    // top = 52*0.5+4 = 30, so the shadow covers from y 30 to 56.
    const float top = (h - 2 * kShadowInset) * (1.0f - float(cooldownRemaining_) / float(cooldownMs_)) + kShadowInset;
    return clan::Rect(int(left), int(top), int(w - kShadowInset), int(h - kShadowInset));
}

void RuneItem::on_render(clan::Canvas& canvas, const clan::Rect& clip)
{
    ImageButton::on_render(canvas, clip);
    // The shadow is drawn only while the item is enabled and recharging.
    if (is_enabled() && cooldownRemaining_ > 0 && !shadow_.is_null()) {
        const clan::Rect r = ShadowRect();
        shadow_.draw(canvas, r, r);
    }
    if (is_enabled() && is_hover() && !tip_.is_null())
        tip_.draw(canvas, tipPosition_.x, tipPosition_.y);
    if (!keyCap_.is_null())
        keyCap_.draw(canvas, get_width() / 2 - kKeyCapLeft, kKeyCapTop);
}

void RuneItem::on_input(clan::GUIMessage& msg)
{
    // Disabled or hidden items, and messages that are not input, get the base button's handling.
    if (!is_enabled() || !is_visible() || msg.type != clan::GUIMessage::input) {
        ImageButton::on_input(msg);
        return;
    }
    const clan::InputEvent e = msg.input_event;
    const bool activationPress = e.type == clan::InputEvent::pressed && IsActivationKey(e.id);
    // Recharging: the press does not even show.
    if (activationPress && cooldownRemaining_ > 0)
        return;
    // A press of an activation key never counts as the hot key, so a hot key set to Enter or Space
    // still fires only on its release.
    const bool hotKey = e.id == hotKey_ && hotKey_ != clan::keycode_unknown && !activationPress;
    const bool activationRelease = e.type == clan::InputEvent::released && IsActivationKey(e.id) && is_pressed();
    if (!hotKey && !activationRelease) {
        ImageButton::on_input(msg);
        return;
    }
    // The button is released and the message consumed even when no use follows, so the base button
    // never sees it.
    if (get_capture_mouse() && has_mouse_capture())
        capture_mouse(false);
    set_pressed(false);
    request_repaint();
    msg.set_consumed();
    if (cooldownRemaining_ > 0 || count_ == 0)
        return;
    // The cool-down starts before the filter runs, so it also runs when the filter swallows the
    // use.
    cooldownRemaining_ = cooldownMs_;
    // The filter or the use may delete the item.
    std::weak_ptr<void> alive = get_lifetime();
    // A filter that returns true blocks func_clicked and the count change.
    const bool swallowed = !GetButtonClickFilter().is_null() && GetButtonClickFilter().invoke(get_id());
    if (alive.expired())
        return;
    if (!swallowed && !func_clicked.is_null()) {
        func_clicked.invoke();
        if (alive.expired())
            return;
        // The subtraction is done in 64 bits before ClampInt32, so a count at the low end of int32
        // cannot wrap around.
        SetCount(ClampInt32(int64_t(count_) - 1));
    }
    if (get_autohide_clicked())
        show_sprite(false);
}
