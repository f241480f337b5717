/*
 * Draws a status bar whose parts are laid out from the right edge inwards, each part's rectangle
 * recomputed from the widths of the parts before it, with the status text clipped to the space
 * left of the innermost part. Each editing call requests a repaint, and a left click inside a part
 * consumes the message and passes that part's index to the click callback.
 */
#include "clan/StatusBar.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
const int kPad = 4;
}

StatusBar::StatusBar(GUIComponent* parent) : GUIComponent(parent, "statusbar") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

StatusBar* StatusBar::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<StatusBar>(reference, id, "StatusBar");
}

void StatusBar::set_status_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

// Clamping at zero keeps a part's rectangle from running backwards; the returned index shifts down
// if an earlier part is later removed.
int StatusBar::add_part(int width, const std::string& text) {
    parts_.push_back(Part{std::max(0, width), text});
    request_repaint();
    return int(parts_.size()) - 1;
}

void StatusBar::set_part_text(int index, const std::string& text) {
    if (index < 0 || index >= get_part_count()) return;
    parts_[size_t(index)].text = text;
    request_repaint();
}

void StatusBar::remove_part(int index) {
    if (index < 0 || index >= get_part_count()) return;
    parts_.erase(parts_.begin() + index);
    request_repaint();
}

std::string StatusBar::get_part_text(int index) const {
    return index >= 0 && index < get_part_count() ? parts_[size_t(index)].text : std::string();
}

Rect StatusBar::get_part_rect(int index) const {
    if (index < 0 || index >= get_part_count()) return Rect();
    int right = get_width();
    // Parts fill leftwards from the bar's right edge: with width 300 and parts of 80 and 50, part
    // 0 spans 220..300 and part 1 spans 170..220.
    for (int i = 0; i < index; ++i) right -= parts_[size_t(i)].width;
    return Rect(right - parts_[size_t(index)].width, 0, right, get_height());
}

float StatusBar::get_preferred_content_height(float) const {
    return float(stock::font(*this, stock::style(*this)).get_height() + 2 * kPad);
}

void StatusBar::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    if (!e.is_pointer() || e.type != InputEvent::pressed || e.id != mouse_left) return;
    for (int i = 0; i < get_part_count(); ++i)
        if (get_part_rect(i).contains(e.mouse_pos)) {
            msg.set_consumed();
            // The loop returns straight after the callback, so nothing touches members once it has
            // run.
            func_part_clicked_.invoke(i); // may delete this
            return;
        }
}

void StatusBar::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kFace));
    canvas.fill_rect(Rect(0, 0, get_width(), 1), stock::kBorder);
    const Font font = stock::font(*this, style);
    const float base = float(stock::baseline(font, 0, get_height()));
    int text_right = get_width();
    for (int i = 0; i < get_part_count(); ++i) {
        const Rect r = get_part_rect(i);
        // text_right ends at the leftmost part's left edge, the limit of the status text's clip.
        text_right = std::min(text_right, r.left);
        canvas.fill_rect(Rect(r.left, 2, r.left + 1, get_height() - 2), stock::kBorder);
        canvas.push_cliprect(r);
        font.draw_text(canvas, float(r.left + kPad), base, parts_[size_t(i)].text, style.color);
        canvas.pop_cliprect();
    }
    if (text_.empty()) return;
    // Parts wider than the bar can push text_right below zero; clamping keeps the clip rectangle
    // from inverting.
    canvas.push_cliprect(Rect(0, 0, std::max(0, text_right), get_height()));
    font.draw_text(canvas, float(kPad), base, text_, style.color);
    canvas.pop_cliprect();
}

} // namespace clan
