/*
 * Implements a horizontal slider whose thumb, a fixed 8-pixel-wide bar, sits along the width in
 * proportion to the position within [min, max]. The constructor hooks rendering and message
 * handling. Pointer and key input both go through user_set, which clamps, requests a repaint and
 * fires the value-changed callback only on a real change. thumb_rect maps a position to pixels and
 * position_at maps a pointer x back to a value, so the two agree while dragging.
 */
#include "clan/Slider.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"

#include <algorithm>

namespace clan {

namespace {
const int kThumbWidth = 8;
}

Slider::Slider(GUIComponent* parent) : GUIComponent(parent, "slider") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

Slider* Slider::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<Slider>(reference, id, "Slider");
}

void Slider::set_min(int value) {
    min_ = value;
    // A new min above max drags max up with it, so the range never inverts; the position is then
    // clamped again.
    if (max_ < min_) max_ = min_;
    set_position(position_);
}

void Slider::set_max(int value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    set_position(position_);
}

void Slider::set_ranges(int min, int max, int tick_count, int page_step) {
    min_ = min;
    // A max below min collapses the range to the single value min.
    max_ = std::max(min, max);
    tick_count_ = tick_count;
    page_step_ = page_step;
    set_position(position_);
}

void Slider::set_page_step(int step) { page_step_ = step; }

void Slider::set_position(int value) {
    position_ = std::clamp(value, min_, max_);
    request_repaint();
}

void Slider::user_set(int value) {
    const int old = position_;
    set_position(value);
    // Compares with the old value so a clamped move at an end, say +10 at position 100 with max
    // 100, fires nothing.
    if (position_ != old) func_value_changed_.invoke();
}

Rect Slider::thumb_rect() const {
    // Span is the travel of the thumb's left edge, kept at least 1 so position_at never divides by
    // zero when the slider is narrower than the thumb.
    const int span = std::max(1, get_width() - kThumbWidth);
    const int range = max_ - min_;
    // Width 108 gives span 100; with range 0..100 and position 25, x is 25. An empty range puts
    // the thumb at 0, and the 64-bit product keeps wide ranges from overflowing.
    const int x = range > 0 ? int(int64_t(position_ - min_) * span / range) : 0;
    return Rect(x, 0, x + kThumbWidth, get_height());
}

int Slider::position_at(int x) const {
    const int span = std::max(1, get_width() - kThumbWidth);
    // Subtracting half the thumb width centres the thumb on the pointer before clamping into the
    // track.
    const int rel = std::clamp(x - kThumbWidth / 2, 0, span);
    // Adding span/2 rounds to nearest: with span 100 and range 0..10, rel 46 gives (460 + 50) /
    // 100 = 5.
    return min_ + int((int64_t(rel) * (max_ - min_) + span / 2) / span);
}

void Slider::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        if (e.type == InputEvent::pressed && e.id == mouse_left) {
            set_focus();
            const Rect thumb = thumb_rect();
            if (thumb.contains(e.mouse_pos)) {
                dragging_ = true;
                // Capture keeps moves and the release arriving while the pointer is outside the
                // slider.
                capture_mouse(true);
            } else {
                // A click on the track beside the thumb pages toward the click: left of the thumb
                // decreases.
                user_set(position_ + (e.mouse_pos.x < thumb.left ? -page_step_ : page_step_));
            }
            msg.set_consumed();
        } else if (e.type == InputEvent::pointer_moved && dragging_) {
            user_set(position_at(e.mouse_pos.x));
            msg.set_consumed();
        } else if (e.type == InputEvent::released && e.id == mouse_left && dragging_) {
            dragging_ = false;
            capture_mouse(false);
            msg.set_consumed();
        }
        // Every pointer event stops here, so pointer ids never reach the key switch below.
        return;
    }
    if (e.type != InputEvent::pressed) return;
    switch (e.id) {
    case keycode_left:
    // Left and Down decrease, Right and Up increase, always by 1 whatever the page step.
    case keycode_down: user_set(position_ - 1); break;
    case keycode_right:
    case keycode_up: user_set(position_ + 1); break;
    case keycode_prior: user_set(position_ - page_step_); break;
    case keycode_next: user_set(position_ + page_step_); break;
    case keycode_home: user_set(min_); break;
    case keycode_end: user_set(max_); break;
    // Other keys return without marking the message consumed.
    default: return;
    }
    msg.set_consumed();
}

void Slider::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = get_gui_manager() ? get_gui_manager()->get_theme().get_style(*this) : ThemeStyle();
    // Integer halving of the height; the 4-pixel groove is centred on it behind the thumb.
    const float mid = float(get_height() / 2);
    canvas.fill_rect(Rectf(0, mid - 2, float(get_width()), mid + 2), Colorf(0.5f, 0.5f, 0.5f, 1));
    // Without a GUI manager a default ThemeStyle is used, and without a theme background the thumb
    // is light grey.
    canvas.fill_rect(Rectf(thumb_rect()), style.has_background ? style.background : Colorf(0.85f, 0.85f, 0.85f, 1));
}

} // namespace clan
