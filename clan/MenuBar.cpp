/*
 * Stores menus as titles with item lists, draws the titles side by side, and on a left press turns
 * the chosen menu into a PopupMenu created with the bar as parent. popup_ and its lifetime token
 * popup_alive_ track the open popup. Handlers set on the popup report picked items with the menu
 * index, clear the open state and delete the popup when it closes, and switch to another menu on
 * pointer movement over a title or on Left/Right. Title rectangles are recomputed from text widths
 * by get_title_rect for both hit-testing and drawing.
 */
#include "clan/MenuBar.h"

#include "clan/Canvas.h"
#include "clan/PopupMenu.h"
#include "clan/StockDrawing.h"

namespace clan {

namespace {
// Space on each side of a title; it widens both the hit area and the highlight.
const int kTitlePad = 8;
}

MenuBar::MenuBar(GUIComponent* parent) : GUIComponent(parent, "menubar") {
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

MenuBar* MenuBar::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<MenuBar>(reference, id, "MenuBar");
}

int MenuBar::add_menu(const std::string& title) {
    menus_.push_back(Menu{title, {}});
    request_repaint();
    return int(menus_.size()) - 1;
}

int MenuBar::add_menu_item(int menu, const std::string& text, bool enabled) {
    if (menu < 0 || menu >= get_menu_count()) return -1;
    auto& items = menus_[size_t(menu)].items;
    items.push_back(Item{text, enabled, false});
    return int(items.size()) - 1;
}

int MenuBar::add_menu_separator(int menu) {
    if (menu < 0 || menu >= get_menu_count()) return -1;
    auto& items = menus_[size_t(menu)].items;
    // Separators are stored disabled and with empty text.
    items.push_back(Item{std::string(), false, true});
    return int(items.size()) - 1;
}

bool MenuBar::valid(int menu, int item) const {
    return menu >= 0 && menu < get_menu_count() && item >= 0 && item < int(menus_[size_t(menu)].items.size());
}

void MenuBar::set_menu_item_enabled(int menu, int item, bool enabled) {
    if (valid(menu, item)) menus_[size_t(menu)].items[size_t(item)].enabled = enabled;
}

std::string MenuBar::get_menu_title(int menu) const {
    return menu >= 0 && menu < get_menu_count() ? menus_[size_t(menu)].title : std::string();
}

int MenuBar::get_menu_item_count(int menu) const {
    return menu >= 0 && menu < get_menu_count() ? int(menus_[size_t(menu)].items.size()) : 0;
}

std::string MenuBar::get_menu_item_text(int menu, int item) const {
    return valid(menu, item) ? menus_[size_t(menu)].items[size_t(item)].text : std::string();
}

bool MenuBar::is_menu_item_enabled(int menu, int item) const {
    // A separator never counts as enabled.
    return valid(menu, item) && menus_[size_t(menu)].items[size_t(item)].enabled &&
           !menus_[size_t(menu)].items[size_t(item)].separator;
}

Rect MenuBar::get_title_rect(int menu) const {
    if (menu < 0 || menu >= get_menu_count()) return Rect();
    const Font font = stock::font(*this, stock::style(*this));
    int x = 0;
    // The loop has no bound because menu was checked to be in range, so it returns on reaching it.
    // Titles sit side by side: with titles 30 and 40 pixels wide, menu 1 spans x 46 to 102 at the
    // full bar height.
    for (int i = 0;; ++i) {
        const int w = font.get_text_size(menus_[size_t(i)].title).width + 2 * kTitlePad;
        if (i == menu) return Rect(x, 0, x + w, get_height());
        x += w;
    }
}

int MenuBar::title_at(const Point& p) const {
    for (int i = 0; i < get_menu_count(); ++i)
        if (get_title_rect(i).contains(p)) return i;
    return -1;
}

void MenuBar::open_menu(int menu) {
    if (menu < 0 || menu >= get_menu_count() || !get_gui_manager()) return;
    // Closing first keeps at most one popup open, so switching menus replaces the popup.
    close_menu();
    auto* popup = new PopupMenu(this);
    for (const Item& item : menus_[size_t(menu)].items) {
        if (item.separator) popup->add_separator();
        else popup->add_item(item.text, item.enabled);
    }
    popup_ = popup;
    popup_alive_ = popup->get_lifetime();
    open_menu_ = menu;
    popup->func_item_picked().set([this, menu](int item) { func_item_clicked_.invoke(menu, item); });
    popup->func_closed().set([this, popup] {
        // A close from a popup other than the current one changes nothing here.
        if (popup_ != popup) return;
        popup_ = nullptr;
        open_menu_ = -1;
        request_repaint();
        delete popup;
    });
    popup->func_pointer_moved_outside().set([this](const Point& window_pos) {
        // The popup reports window coordinates; converted to the bar's, they pick the title under
        // the pointer, and only a different title reopens.
        const int at = title_at(window_to_component_coords(window_pos));
        if (at >= 0 && at != get_open_menu()) open_menu(at);
    });
    popup->func_key_unused().set([this](const InputEvent& e) {
        const int n = get_menu_count();
        // Left and Right wrap around: with three menus, Left from menu 0 opens menu 2.
        if (e.id == keycode_left) open_menu((open_menu_ + n - 1) % n);
        else if (e.id == keycode_right) open_menu((open_menu_ + 1) % n);
        else return false;
        return true;
    });
    const Rect title = get_title_rect(menu);
    // The popup opens at the title's bottom-left corner, converted to window coordinates.
    popup->open(component_to_window_coords(Point(title.left, title.bottom)));
    request_repaint();
}

void MenuBar::close_menu() {
    if (PopupMenu* popup = get_open_popup()) popup->close(); // its closed handler deletes it
    // Cleared here too, for when no live popup was open to run that handler.
    popup_ = nullptr;
    open_menu_ = -1;
}

void MenuBar::on_message(GUIMessage& msg) {
    if (!is_enabled()) return;
    if (msg.type == GUIMessage::pointer && msg.pointer_type == GUIMessage::pointer_leave) {
        // Leaving the bar clears the hovered title.
        hot_ = -1;
        request_repaint();
        return;
    }
    if (msg.type != GUIMessage::input || !msg.input_event.is_pointer()) return;
    const InputEvent& e = msg.input_event;
    const int at = title_at(e.mouse_pos);
    if (e.type == InputEvent::pointer_moved && at != hot_) {
        hot_ = at;
        request_repaint();
    } else if (e.type == InputEvent::pressed && e.id == mouse_left) {
        // Any left press on the bar is consumed, even one outside every title.
        msg.set_consumed();
        if (at >= 0) open_menu(at);
    }
}

void MenuBar::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    canvas.fill_rect(get_size_rect(), stock::background(style, stock::kFace));
    const Font font = stock::font(*this, style);
    Colorf sel_back, sel_text;
    stock::selection_colors(*this, sel_back, sel_text);
    for (int i = 0; i < get_menu_count(); ++i) {
        const Rect r = get_title_rect(i);
        const bool open = i == get_open_menu();
        // The open title takes the selection colours; otherwise the hovered one gets the hover
        // fill.
        if (open) canvas.fill_rect(r, sel_back);
        else if (i == hot_) canvas.fill_rect(r, stock::kHover);
        font.draw_text(canvas, float(r.left + kTitlePad), float(stock::baseline(font, 0, get_height())),
                       menus_[size_t(i)].title, open ? sel_text : style.color);
    }
}

} // namespace clan
