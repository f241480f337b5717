/*
 * Keeps a signed 32-bit value and its decimal digits, least significant first, and draws the value
 * from a twelve-cell digit strip through DrawNumberPadded. Changing the value rebuilds the digits;
 * changing the value, strip or zero rule then reapplies the auto size. With auto size on and a
 * strip set, the component becomes one strip cell wide per digit, plus one for the sign, and one
 * strip high. Without auto size, the number is anchored at one of nine points chosen by the
 * alignment code.
 */
#include "ui/NumberComponent.h"

#include "clan/Canvas.h"
#include "ui/DrawHelpers.h"

namespace {
// Each cell is a twelfth of the strip's width, by integer division: a 245 px strip gives 20 px
// cells.
const int kStripCells = 12;
}

NumberComponent::NumberComponent(clan::GUIComponent* parent) : clan::GUIComponent(parent, "NumberComponent") {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
    // Show-zero starts set, so the default value 0 begins with a single 0 digit.
    rebuild_digits();
}


NumberComponent* NumberComponent::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<NumberComponent>(reference, id, "NumberComponent");
}

void NumberComponent::set_image(const clan::Image& strip) {
    strip_ = strip;
    apply_auto_size();
}

void NumberComponent::set_number(int32_t value, bool show_sign) {
    value_ = value;
    show_sign_ = show_sign;
    rebuild_digits();
    apply_auto_size();
}

void NumberComponent::add_number(int32_t delta) {
    // Wraps like the 32-bit counter it stands for, without signed overflow.
    value_ = int32_t(uint32_t(value_) + uint32_t(delta));
    rebuild_digits();
    apply_auto_size();
}

void NumberComponent::set_show_zero(bool show) {
    show_zero_ = show;
    apply_auto_size();
}

void NumberComponent::set_align(int code) {
    align_ = code;
    request_repaint();
}

void NumberComponent::set_auto_size(bool enable) {
    auto_size_ = enable;
    if (enable) apply_auto_size();
}

void NumberComponent::set_min_digits(int n) {
    min_digits_ = n;
    request_repaint();
}

void NumberComponent::rebuild_digits() {
    digits_.clear();
    // Through 64 bits: the magnitude of the smallest int32 does not fit in 32.
    int64_t n = value_ < 0 ? -int64_t(value_) : int64_t(value_);
    // Zero gets one digit only while show_zero_ is set; otherwise digits_ stays empty. -305 gives
    // the magnitude 305 and the digits 5, 0, 3.
    if (n == 0 && show_zero_) digits_.push_back(0);
    while (n > 0) {
        digits_.push_back(int32_t(n % 10));
        n /= 10;
    }
}

void NumberComponent::apply_auto_size() {
    if (auto_size_ && !strip_.is_null()) {
        const int cell_width = strip_.get_width() / kStripCells;
        // -305 shown with its sign takes 3 + 1 = 4 cells; with 20 px cells the width becomes 80.
        const int cells = int(digits_.size()) + (show_sign_ ? 1 : 0);
        const clan::Rect g = get_geometry();
        set_geometry(clan::Rect(g.left, g.top, g.left + cell_width * cells, g.top + strip_.get_height()));
    }
    // Layout and repaint run even when auto size is off or no strip is set.
    update_layout();
    request_repaint();
}

void NumberComponent::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (strip_.is_null()) return;
    const int w = get_width(), h = get_height();
    if (!auto_size_ && (align_ < 0 || align_ > 8)) return;
    canvas.push_cliprect(clan::Rect(0, 0, w, h));
    if (auto_size_) {
        DrawNumberPadded(canvas, strip_, value_, 0, 0, 0, show_sign_, min_digits_);
    } else {
        // The code picks a column with % 3 and a row with / 3. Code 5 gives column 2 and row 1, so
        // the anchor is (w, h/2); the code is passed on with it.
        const int column = align_ % 3, row = align_ / 3;
        const int x = column == 0 ? 0 : column == 1 ? w / 2 : w;
        const int y = row == 0 ? 0 : row == 1 ? h / 2 : h;
        DrawNumberPadded(canvas, strip_, value_, x, y, align_, show_sign_, min_digits_);
    }
    canvas.pop_cliprect();
}
