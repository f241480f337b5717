/*
 * A scroll bar whose position stays clamped to [min, max]. The thumb's size is in proportion to
 * page_step against range plus page_step. set_ranges re-clamps the position after new limits, and
 * set_min and set_max go through it with the other limit widened as needed. User actions (wheel,
 * buttons, track clicks, dragging the thumb, keys) all go through user_set, which clamps in 64-bit
 * and calls func_scroll only when the position really changed. set_position moves the bar without
 * that callback. Button, track and thumb geometry come from one shared computation, so hit testing
 * and drawing agree.
 */
#include "clan/ScrollBar.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>
#include <cstdint>

namespace clan {

namespace {
const int kMinThumb = 8;
}

ScrollBar::ScrollBar(GUIComponent* parent) : GUIComponent(parent, "scrollbar") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

ScrollBar* ScrollBar::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ScrollBar>(reference, id, "ScrollBar");
}

void ScrollBar::set_vertical(bool vertical) {
    vertical_ = vertical;
    request_repaint();
}

void ScrollBar::set_ranges(int min, int max, int line_step, int page_step) {
    min_ = min;
    // max is raised to min when below it, so the range is never negative.
    max_ = std::max(min, max);
    line_step_ = line_step;
    page_step_ = std::max(0, page_step);
    set_position(position_);
}

void ScrollBar::set_min(int value) { set_ranges(value, std::max(value, max_), line_step_, page_step_); }
void ScrollBar::set_max(int value) { set_ranges(std::min(value, min_), value, line_step_, page_step_); }

void ScrollBar::set_page_step(int step) {
    page_step_ = std::max(0, step);
    request_repaint();
}

void ScrollBar::set_position(int value) {
    position_ = std::clamp(value, min_, max_);
    request_repaint();
}

void ScrollBar::user_set(int64_t value) {
    const int old = position_;
    // Clamping in int64_t first keeps position plus or minus a step from overflowing int.
    set_position(int(std::clamp<int64_t>(value, min_, max_)));
    if (position_ != old) func_scroll_.invoke(); // may delete this
}

Rect ScrollBar::get_decrement_button() const {
    // Each end button is thickness() square but at most half of length(), so the two buttons never
    // overlap.
    const int b = std::min(thickness(), length() / 2);
    return vertical_ ? Rect(0, 0, get_width(), b) : Rect(0, 0, b, get_height());
}

Rect ScrollBar::get_increment_button() const {
    const int b = std::min(thickness(), length() / 2);
    return vertical_ ? Rect(0, get_height() - b, get_width(), get_height()) : Rect(get_width() - b, 0, get_width(), get_height());
}

void ScrollBar::track(int& start, int& span, int& thumb) const {
    const int b = std::min(thickness(), length() / 2);
    start = b;
    span = std::max(0, length() - 2 * b);
    const int64_t range = int64_t(max_) - min_;
    const int64_t whole = range + page_step_;
    // For example, span 200, range 300 and page_step 100 give whole 400 and a thumb of 200*100/400
    // = 50. With whole 0 the thumb fills the track.
    thumb = whole > 0 ? int(int64_t(span) * page_step_ / whole) : span;
    // The thumb is kept at least kMinThumb long, but never longer than the track.
    thumb = std::min(span, std::max(thumb, kMinThumb));
}

Rect ScrollBar::get_thumb() const {
    int start = 0, span = 0, thumb = 0;
    track(start, span, thumb);
    const int64_t range = int64_t(max_) - min_;
    // The thumb moves over span minus thumb. For example, start 16, span 200, thumb 50, range 0 to
    // 300 and position 150 put it at 16 + 150*150/300 = 91.
    const int at = start + (range > 0 ? int((int64_t(position_) - min_) * (span - thumb) / range) : 0);
    return vertical_ ? Rect(0, at, get_width(), at + thumb) : Rect(at, 0, at + thumb, get_height());
}

void ScrollBar::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (e.is_pointer()) {
        if (e.type == InputEvent::pressed && (e.id == mouse_wheel_up || e.id == mouse_wheel_down)) {
            msg.set_consumed();
            user_set(int64_t(position_) + (e.id == mouse_wheel_up ? -line_step_ : line_step_));
        } else if (e.type == InputEvent::pressed && e.id == mouse_left) {
            msg.set_consumed();
            set_focus();
            const Rect thumb = get_thumb();
            if (get_decrement_button().contains(e.mouse_pos)) user_set(int64_t(position_) - line_step_);
            else if (get_increment_button().contains(e.mouse_pos)) user_set(int64_t(position_) + line_step_);
            else if (thumb.contains(e.mouse_pos)) {
                dragging_ = true;
                // The grab point inside the thumb is remembered, so the thumb does not jump to the
                // pointer on the first move.
                drag_offset_ = along(e.mouse_pos) - along(thumb.get_top_left());
                // Capturing keeps move and release events coming while the pointer is outside the
                // bar.
                capture_mouse(true);
            } else {
                // A click on the track before or after the thumb moves one page toward the click.
                user_set(int64_t(position_) + (along(e.mouse_pos) < along(thumb.get_top_left()) ? -page_step_ : page_step_));
            }
        } else if (e.type == InputEvent::pointer_moved && dragging_) {
            msg.set_consumed();
            int start = 0, span = 0, thumb = 0;
            track(start, span, thumb);
            const int free = span - thumb;
            const int rel = std::clamp(along(e.mouse_pos) - drag_offset_ - start, 0, std::max(0, free));
            // The pixel offset maps back to a position, rounded to nearest. For example, free 80
            // and range 0 to 200 with rel 40 give (8000+40)/80 = 100.
            if (free > 0) user_set(min_ + (int64_t(rel) * (int64_t(max_) - min_) + free / 2) / free);
        } else if (e.type == InputEvent::released && e.id == mouse_left && dragging_) {
            msg.set_consumed();
            dragging_ = false;
            capture_mouse(false);
        }
        return;
    }
    if (e.type != InputEvent::pressed) return;
    switch (e.id) {
    case keycode_up:
    case keycode_left: user_set(int64_t(position_) - line_step_); break;
    case keycode_down:
    case keycode_right: user_set(int64_t(position_) + line_step_); break;
    case keycode_prior: user_set(int64_t(position_) - page_step_); break;
    case keycode_next: user_set(int64_t(position_) + page_step_); break;
    case keycode_home: user_set(min_); break;
    case keycode_end: user_set(max_); break;
    // Other keys return without consuming the message, so it stays available to other handlers.
    default: return;
    }
    msg.set_consumed();
}

void ScrollBar::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, Colorf(0.93f, 0.93f, 0.93f, 1)));
    const Rect dec = get_decrement_button(), inc = get_increment_button(), thumb = get_thumb();
    for (const Rect& r : {dec, inc, thumb}) {
        canvas.fill_rect(r, stock::kFace);
        stock::frame(canvas, r, stock::kBorder);
    }
    // When disabled, the arrows are drawn in the border colour.
    const Colorf mark = is_enabled() ? stock::kMark : stock::kBorder;
    stock::arrow(canvas, dec, vertical_ ? stock::Arrow::up : stock::Arrow::left, mark);
    stock::arrow(canvas, inc, vertical_ ? stock::Arrow::down : stock::Arrow::right, mark);
}

} // namespace clan
