/*
 * Implements a toolbar whose items sit left to right with no stored geometry: each item's width is
 * recomputed from padding, icon and text whenever a rectangle, hit test or preferred size is
 * needed. on_message tracks the hovered item (hot_) and the pressed one (pressed_) from pointer
 * events, and on_render shades backgrounds from those two indices. A click needs a left press and
 * release over the same enabled item, and the clicked callback runs after all state is reset.
 */
#include "clan/ToolBar.h"

#include "clan/Canvas.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
const int kPad = 6;
const int kIconGap = 4;
} // namespace

ToolBar::ToolBar(GUIComponent* parent) : GUIComponent(parent, "toolbar") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

ToolBar* ToolBar::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ToolBar>(reference, id, "ToolBar");
}

int ToolBar::add_item(const std::string& text, const Image& icon) {
    items_.push_back(Item{text, icon, true});
    request_repaint();
    // The index is the item's position, so later indices shift down when remove_item erases an
    // earlier item.
    return int(items_.size()) - 1;
}

void ToolBar::remove_item(int index) {
    if (index < 0 || index >= get_item_count()) return;
    items_.erase(items_.begin() + index);
    // The pressed and hovered indices are dropped, since after the erase they could name a
    // different item or one past the end.
    pressed_ = hot_ = -1;
    request_repaint();
}

void ToolBar::set_item_enabled(int index, bool enabled) {
    if (index < 0 || index >= get_item_count()) return;
    items_[size_t(index)].enabled = enabled;
    request_repaint();
}

void ToolBar::clear() {
    items_.clear();
    pressed_ = hot_ = -1;
    request_repaint();
}

std::string ToolBar::get_item_text(int index) const {
    return index >= 0 && index < get_item_count() ? items_[size_t(index)].text : std::string();
}

bool ToolBar::is_item_enabled(int index) const {
    return index >= 0 && index < get_item_count() && items_[size_t(index)].enabled;
}

int ToolBar::item_width(const Item& item) const {
    // Padding on both sides, then the icon, a gap only when there is both an icon and text, then
    // the text. A 16-pixel icon with 30 pixels of text gives 12+16+4+30 = 62.
    int w = 2 * kPad;
    if (!item.icon.is_null()) w += item.icon.get_width();
    if (!item.text.empty()) {
        if (!item.icon.is_null()) w += kIconGap;
        w += stock::font(*this, stock::style(*this)).get_text_size(item.text).width;
    }
    return w;
}

Rect ToolBar::get_item_rect(int index) const {
    if (index < 0 || index >= get_item_count()) return Rect();
    int x = 0;
    // An item's x is the sum of the widths before it, so the cost grows with the index; the
    // rectangle spans the bar's full height.
    for (int i = 0; i < index; ++i) x += item_width(items_[size_t(i)]);
    return Rect(x, 0, x + item_width(items_[size_t(index)]), get_height());
}

int ToolBar::get_item_at(const Point& p) const {
    // Points above or below the bar, or right of the last item, give -1.
    if (p.y < 0 || p.y >= get_height()) return -1;
    int x = 0;
    for (int i = 0; i < get_item_count(); ++i) {
        const int w = item_width(items_[size_t(i)]);
        if (p.x >= x && p.x < x + w) return i;
        x += w;
    }
    return -1;
}

float ToolBar::get_preferred_content_width() const {
    int w = 0;
    for (const Item& item : items_) w += item_width(item);
    return float(w);
}

float ToolBar::get_preferred_content_height(float) const {
    // The height is the tallest of the font and every icon, plus padding above and below.
    int h = stock::font(*this, stock::style(*this)).get_height();
    for (const Item& item : items_)
        if (!item.icon.is_null()) h = std::max(h, item.icon.get_height());
    return float(h + 2 * kPad);
}

void ToolBar::on_message(GUIMessage& msg) {
    if (!is_enabled()) return;
    // Leaving the bar clears the hover highlight.
    if (msg.type == GUIMessage::pointer && msg.pointer_type == GUIMessage::pointer_leave) {
        hot_ = -1;
        request_repaint();
        return;
    }
    if (msg.type != GUIMessage::input || !msg.input_event.is_pointer()) return;
    const InputEvent& e = msg.input_event;
    const int at = get_item_at(e.mouse_pos);
    if (e.type == InputEvent::pointer_moved) {
        // Repaints only when the hovered item changes.
        if (at != hot_) {
            hot_ = at;
            request_repaint();
        }
        return;
    }
    // Past hover tracking, only the left button matters.
    if (e.id != mouse_left) return;
    if (e.type == InputEvent::pressed) {
        msg.set_consumed();
        // A press is consumed even over a gap or a disabled item, but then starts nothing;
        // is_item_enabled(-1) is false.
        if (!is_item_enabled(at)) return;
        pressed_ = at;
        // Capture keeps the release coming when it happens outside the bar, so pressed_ is always
        // cleared.
        capture_mouse(true);
        request_repaint();
    } else if (e.type == InputEvent::released && pressed_ >= 0) {
        msg.set_consumed();
        const int was = pressed_;
        pressed_ = -1;
        capture_mouse(false);
        request_repaint();
        // Releasing over a different item, or outside all items, clicks nothing. Member state is
        // reset before the callback runs.
        if (at == was && is_item_enabled(at)) func_item_clicked_.invoke(at); // may delete this
    }
}

void ToolBar::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kFace));
    const Font font = stock::font(*this, style);
    const Colorf disabled_text = stock::disabled_text(*this);
    for (int i = 0; i < get_item_count(); ++i) {
        const Item& item = items_[size_t(i)];
        const Rect r = get_item_rect(i);
        // Pressed shading takes precedence over hover, and only enabled items show hover.
        if (i == pressed_) canvas.fill_rect(r, stock::kFacePressed);
        else if (i == hot_ && item.enabled) canvas.fill_rect(r, stock::kHover);
        int x = r.left + kPad;
        if (!item.icon.is_null()) {
            // The icon is centred vertically, rounding down by integer division.
            item.icon.draw(canvas, float(x), float((get_height() - item.icon.get_height()) / 2));
            x += item.icon.get_width() + kIconGap;
        }
        if (!item.text.empty())
            font.draw_text(canvas, float(x), float(stock::baseline(font, 0, get_height())), item.text,
                           item.enabled ? style.color : disabled_text);
    }
    // A 1-pixel border line runs along the bar's bottom edge.
    canvas.fill_rect(Rect(0, get_height() - 1, get_width(), get_height()), stock::kBorder);
}

} // namespace clan
