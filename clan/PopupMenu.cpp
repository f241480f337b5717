/*
 * Implements the popup menu's layout, opening and closing, hot-item navigation and painting. open
 * sizes the menu to its widest item, keeps it on the canvas and remembers the focused component;
 * it then shows the menu, takes the focus and captures the mouse. close undoes these steps and
 * gives the focus back if that component still lives. While open, on_message consumes input, moves
 * the hot item and picks or closes. first_ is the top visible row, and set_hot scrolls it to show
 * the hot item. Picks and closes run callbacks that may delete the menu, so no members are used
 * after them.
 */
#include "clan/PopupMenu.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
// Horizontal text inset, vertical padding added above and below the font height, and the frame
// width around the rows.
const int kPadX = 10;
const int kPadY = 3;
const int kBorder = 1;
} // namespace

PopupMenu::PopupMenu(GUIComponent* owner)
    : GUIComponent(owner ? owner->get_gui_manager() : nullptr, Rect(), "popupmenu", owner) {
    set_visible(false, false);
    set_focus_policy(focus_local);
    set_blocks_default_action(true);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

PopupMenu::~PopupMenu() = default;

int PopupMenu::add_item(const std::string& text, bool enabled) {
    items_.push_back(Item{text, enabled, false});
    return int(items_.size()) - 1;
}

void PopupMenu::add_separator() { items_.push_back(Item{std::string(), false, true}); }

std::string PopupMenu::get_item_text(int index) const {
    return index >= 0 && index < get_item_count() ? items_[size_t(index)].text : std::string();
}

bool PopupMenu::is_item_enabled(int index) const {
    return index >= 0 && index < get_item_count() && items_[size_t(index)].enabled;
}

bool PopupMenu::is_separator(int index) const {
    return index >= 0 && index < get_item_count() && items_[size_t(index)].separator;
}

bool PopupMenu::pickable(int index) const { return is_item_enabled(index) && !is_separator(index); }

// Negative counts become 0, which means every item is shown.
void PopupMenu::set_max_visible_items(int count) { max_visible_ = std::max(0, count); }

int PopupMenu::visible_count() const {
    return max_visible_ > 0 ? std::min(max_visible_, get_item_count()) : get_item_count();
}

int PopupMenu::get_item_height() const { return stock::font(*this, stock::style(*this)).get_height() + 2 * kPadY; }

Rect PopupMenu::get_item_rect(int index) const {
    // Only rows in the scrolled window have a rectangle: with first_ 3 and 5 visible rows, items 3
    // to 7 do, at tops 1, 1 + h and so on.
    if (index < first_ || index >= first_ + visible_count()) return Rect();
    const int top = kBorder + (index - first_) * get_item_height();
    return Rect(kBorder, top, get_width() - kBorder, top + get_item_height());
}

int PopupMenu::get_item_at(const Point& p) const {
    if (!get_size_rect().contains(p)) return -1;
    // Rows are counted from under the top border. With an item height of 20 and p.y 45, row (45 -
    // 1) / 20 = 2 gives item first_ + 2; points in the border or below the last visible row give
    // -1.
    const int row = (p.y - kBorder) / get_item_height();
    const int index = first_ + row;
    return p.y >= kBorder && row < visible_count() && index < get_item_count() ? index : -1;
}

void PopupMenu::open(const Point& pos, int min_width, int hot) {
    GUIManager* manager = get_gui_manager();
    if (!manager) return;
    const Font font = stock::font(*this, stock::style(*this));
    int w = std::max(0, min_width);
    // Each item adds both paddings and both borders to its text width; a separator's empty text
    // adds just those.
    for (const Item& item : items_) w = std::max(w, font.get_text_size(item.text).width + 2 * kPadX + 2 * kBorder);
    const int h = visible_count() * get_item_height() + 2 * kBorder;
    // Stay on the canvas: move up and left when the room runs out.
    const Size room = manager->get_canvas().get_size();
    Point at = pos;
    // A menu larger than the canvas is pinned at 0 rather than pushed negative; on a 600-high
    // canvas, a 200-high menu at y 500 moves to 400.
    if (at.y + h > room.height) at.y = std::max(0, room.height - h);
    if (at.x + w > room.width) at.x = std::max(0, room.width - w);
    set_geometry(Rect(at, Size(w, h)));

    first_ = 0;
    hot_ = -1;
    // hot_ is cleared first so that a non-pickable hot argument leaves no item lit; set_hot also
    // scrolls to show the lit item.
    set_hot(pickable(hot) ? hot : -1);
    // Reopening an open menu keeps the focus remembered at the first open, which is never the menu
    // itself.
    if (!open_) {
        focus_before_ = manager->get_focus_component();
        // The weak lifetime token lets close tell whether focus_before_ has been deleted since.
        focus_before_alive_ = focus_before_ ? focus_before_->get_lifetime() : std::weak_ptr<void>();
    }
    open_ = true;
    set_visible(true, false);
    set_focus();
    capture_mouse(true);
}

void PopupMenu::close() {
    if (!open_) return;
    open_ = false;
    capture_mouse(false);
    set_visible(false, false);
    GUIManager* manager = get_gui_manager();
    // The earlier focus is restored only when it is still alive and on the same manager.
    // Otherwise, if the menu has the focus, nothing does, so the focus never stays on a hidden
    // menu.
    if (manager && !focus_before_alive_.expired() && focus_before_->get_gui_manager() == manager)
        focus_before_->set_focus();
    else if (manager && has_focus())
        manager->set_focus_component(nullptr);
    focus_before_ = nullptr;
    // This comes last because a handler may delete the menu.
    func_closed_.invoke(); // may delete this
}

void PopupMenu::pick(int index) {
    // Both callbacks may delete the menu: keep a copy of the second.
    const Callback<void(int)> picked = func_item_picked_;
    close();
    picked.invoke(index);
}

void PopupMenu::set_hot(int index) {
    hot_ = index;
    if (index >= 0) {
        // With no visible rows, 1 is used so the item ends up at first_. With 5 visible, first_ 0
        // and hot 7, first_ becomes 3 and rows 3 to 7 show.
        const int visible = std::max(1, visible_count());
        if (index < first_) first_ = index;
        else if (index >= first_ + visible) first_ = index - visible + 1;
    }
    request_repaint();
}

void PopupMenu::move_hot(int from, int step) {
    // Walks in the direction of step to the first pickable item; stepping past either end changes
    // nothing, so there is no wrap.
    for (int i = from; i >= 0 && i < get_item_count(); i += step)
        if (pickable(i)) {
            set_hot(i);
            return;
        }
}

void PopupMenu::on_message(GUIMessage& msg) {
    if (!open_ || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    msg.set_consumed(); // nothing under an open menu sees input
    if (e.is_pointer()) {
        const int at = get_item_at(e.mouse_pos);
        const bool inside = get_size_rect().contains(e.mouse_pos);
        switch (e.type) {
        case InputEvent::pointer_moved:
            if (inside) {
                // A disabled item or separator under the pointer clears the lit item instead of
                // lighting itself.
                if (at != hot_) set_hot(pickable(at) ? at : -1);
            } else {
                if (hot_ != -1) set_hot(-1);
                // Only break follows this call, since the menu may be gone.
                func_pointer_moved_outside_.invoke(component_to_window_coords(e.mouse_pos)); // may delete this
            }
            break;
        case InputEvent::pressed:
            if (e.id == mouse_wheel_up || e.id == mouse_wheel_down) {
                // The wheel scrolls one row at a time within 0 to count - visible; with 12 items
                // and 5 visible, first_ stays between 0 and 7.
                const int last_first = std::max(0, get_item_count() - visible_count());
                first_ = std::clamp(first_ + (e.id == mouse_wheel_up ? -1 : 1), 0, last_first);
                request_repaint();
            } else if (!inside) {
                // A press inside that is not the wheel does nothing; a pick waits for the left
                // release.
                close();
            }
            break;
        case InputEvent::released:
            if (e.id == mouse_left && inside && pickable(at)) pick(at);
            break;
        default: break;
        }
        return;
    }
    // Key releases stay consumed and do nothing.
    if (e.type != InputEvent::pressed) return;
    switch (e.id) {
    // Up with nothing lit starts from the last item; Down with nothing lit starts from -1 + 1 = 0.
    case keycode_up: move_hot(hot_ < 0 ? get_item_count() - 1 : hot_ - 1, -1); break;
    case keycode_down: move_hot(hot_ + 1, 1); break;
    case keycode_home: move_hot(0, 1); break;
    case keycode_end: move_hot(get_item_count() - 1, -1); break;
    case keycode_enter:
    case keycode_space:
        if (pickable(hot_)) pick(hot_);
        break;
    case keycode_escape: close(); break;
    default:
        // Keys the opener also declines are left unconsumed.
        if (!func_key_unused_.invoke(e)) msg.set_consumed(false);
        break;
    }
}

void PopupMenu::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kField));
    const Font font = stock::font(*this, style);
    const Colorf disabled = stock::disabled_text(*this);
    Colorf sel_back, sel_text;
    stock::selection_colors(*this, sel_back, sel_text);
    for (int i = first_; i < first_ + visible_count(); ++i) {
        const Item& item = items_[size_t(i)];
        const Rect r = get_item_rect(i);
        // A separator is a one-pixel line across the row's middle, inset 2 pixels on each side.
        if (item.separator) {
            const int mid = (r.top + r.bottom) / 2;
            canvas.fill_rect(Rect(r.left + 2, mid, r.right - 2, mid + 1), stock::kBorder);
            continue;
        }
        const bool hot = i == hot_;
        if (hot) canvas.fill_rect(r, sel_back);
        // The lit row uses the selection colours; the other rows use the style colour, or the
        // disabled colour for disabled items.
        font.draw_text(canvas, float(r.left + kPadX), float(stock::baseline(font, r.top, r.get_height())), item.text,
                       hot ? sel_text : item.enabled ? style.color : disabled);
    }
    stock::frame(canvas, get_size_rect(), stock::kBorder);
}

} // namespace clan
