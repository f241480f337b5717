/*
 * Implements a numeric spin box: the value is drawn right-aligned in a field, with up and down
 * buttons stacked in a strip at the right edge. Mouse buttons, the wheel and keys all route
 * through user_set, which works in long long, clamps to [min, max] and fires the value-changed
 * callback only when the value really changes. The preferred width is measured from the texts of
 * min and max plus padding and the button strip.
 */
#include "clan/Spin.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>
#include <string>

namespace clan {

namespace {
const int kButtonWidth = 16;
const int kTextPad = 3;
// Page Up and Page Down move by this many steps.
const int kPageSteps = 10;
} // namespace

Spin::Spin(GUIComponent* parent) : GUIComponent(parent, "spin") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

Spin* Spin::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<Spin>(reference, id, "Spin");
}

void Spin::set_ranges(int min, int max) {
    min_ = min;
    // A max below min collapses the range to min; set_value then clamps the value again.
    max_ = std::max(min, max);
    set_value(value_);
}

void Spin::set_value(int value) {
    value_ = std::clamp(value, min_, max_);
    request_repaint();
}

void Spin::user_set(long long value) {
    const int old = value_;
    // Callers pass long long so value plus a step, or ten steps, cannot overflow int before
    // clamping; value 2147483600 plus step 100 clamps to max instead of wrapping.
    set_value(int(std::clamp<long long>(value, min_, max_)));
    if (value_ != old) func_value_changed_.invoke(); // may delete this
}

Rect Spin::get_up_button() const {
    // Buttons are 16 pixels wide, or the whole width if narrower; up takes the top half and down
    // the rest, so a height of 21 gives up 10 rows and down 11.
    const int w = std::min(kButtonWidth, get_width());
    return Rect(get_width() - w, 0, get_width(), get_height() / 2);
}

Rect Spin::get_down_button() const {
    const int w = std::min(kButtonWidth, get_width());
    return Rect(get_width() - w, get_height() / 2, get_width(), get_height());
}

float Spin::get_preferred_content_width() const {
    const Font font = stock::font(*this, stock::style(*this));
    // Uses the wider of the two bounds' texts, so for range 0..100 it measures "100".
    const int digits = std::max(font.get_text_size(std::to_string(min_)).width, font.get_text_size(std::to_string(max_)).width);
    return float(digits + 2 * kTextPad + kButtonWidth);
}

float Spin::get_preferred_content_height(float) const {
    // Font height plus padding above and below; the width argument is not used.
    return float(stock::font(*this, stock::style(*this)).get_height() + 2 * kTextPad);
}

void Spin::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    // Only presses are handled; releases and pointer moves are ignored.
    if (e.type != InputEvent::pressed) return;
    // Widened once here so every step sum below is computed in long long.
    const long long v = value_;
    if (e.is_pointer()) {
        if (e.id == mouse_wheel_up || e.id == mouse_wheel_down) {
            // Marked consumed before user_set, whose callback may delete this spin.
            msg.set_consumed();
            user_set(v + (e.id == mouse_wheel_up ? step_ : -step_));
        } else if (e.id == mouse_left) {
            msg.set_consumed();
            set_focus();
            // A left click outside both buttons still takes focus and is consumed but changes
            // nothing.
            if (get_up_button().contains(e.mouse_pos)) user_set(v + step_);
            else if (get_down_button().contains(e.mouse_pos)) user_set(v - step_);
        }
        return;
    }
    switch (e.id) {
    case keycode_up: user_set(v + step_); break;
    case keycode_down: user_set(v - step_); break;
    // Page Up raises the value by ten steps and Page Down lowers it; the cast comes first so the
    // product is formed in long long.
    case keycode_prior: user_set(v + (long long)step_ * kPageSteps); break;
    case keycode_next: user_set(v - (long long)step_ * kPageSteps); break;
    case keycode_home: user_set(min_); break;
    case keycode_end: user_set(max_); break;
    // Unhandled keys return without consuming the message.
    default: return;
    }
    msg.set_consumed();
}

void Spin::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    const Rect up = get_up_button(), down = get_down_button();
    // The field fills from the left edge up to the buttons' left edge.
    canvas.fill_rect(Rect(0, 0, up.left, get_height()), stock::background(style, stock::kField));
    for (const Rect& r : {up, down}) {
        canvas.fill_rect(r, stock::kFace);
        stock::frame(canvas, r, stock::kBorder);
    }
    // A disabled spin draws its arrows in the border colour.
    const Colorf mark = is_enabled() ? stock::kMark : stock::kBorder;
    stock::arrow(canvas, up, stock::Arrow::up, mark);
    stock::arrow(canvas, down, stock::Arrow::down, mark);
    stock::frame(canvas, get_size_rect(), has_focus() ? stock::kHighlight : stock::kBorder);
    const Font font = stock::font(*this, style);
    const std::string text = std::to_string(value_);
    // Right-aligns the text kTextPad pixels left of the buttons.
    const int x = up.left - kTextPad - font.get_text_size(canvas, text).width;
    font.draw_text(canvas, float(x), float(stock::baseline(font, 0, get_height())), text, style.color);
}

} // namespace clan
