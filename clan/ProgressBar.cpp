/*
 * Implements the progress bar's range and position rules and its painting. Every change of range
 * or position goes through set_position, which clamps to [min_, max_] and repaints; on_render
 * fills the inner area up to get_fill_width.
 */
#include "clan/ProgressBar.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>
#include <cstdint>

namespace clan {

ProgressBar::ProgressBar(GUIComponent* parent) : GUIComponent(parent, "progressbar") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
}

ProgressBar* ProgressBar::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ProgressBar>(reference, id, "ProgressBar");
}

void ProgressBar::set_range(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    set_position(position_);
}

void ProgressBar::set_position(int value) {
    position_ = std::clamp(value, min_, max_);
    request_repaint();
}

// The sum is taken in 64 bits, so a large step near INT_MAX clamps to max_ rather than
// overflowing; a negative step moves down toward min_.
void ProgressBar::step_position() { set_position(int(std::clamp<int64_t>(int64_t(position_) + step_, min_, max_))); }

int ProgressBar::get_fill_width() const {
    const int inner = std::max(0, get_width() - 2);
    const int64_t range = int64_t(max_) - min_;
    // The maths is done in 64 bits so that (position - min) * inner cannot overflow. For a range
    // of 0..200, position 50 and width 102, inner is 100 and the fill is 50 * 100 / 200 = 25; an
    // empty range fills nothing.
    return range > 0 ? int(int64_t(position_ - int64_t(min_)) * inner / range) : 0;
}

void ProgressBar::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kField));
    // "progressbar:checked { background-color: ... }" colours the filled part.
    const ThemeStyle filled = stock::style(*this, {"checked"});
    // The fill spans the inner rows, leaving a one-pixel edge for the frame drawn last.
    canvas.fill_rect(Rect(1, 1, 1 + get_fill_width(), get_height() - 1),
                     filled.has_background && !(filled.background == style.background) ? filled.background
                                                                                       : stock::kHighlight);
    stock::frame(canvas, get_size_rect(), stock::kBorder);
}

} // namespace clan
