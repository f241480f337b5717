/*
 * Shows the selected entry of a string list, with a drop-down button at its right edge. selected_
 * indexes items_, with -1 meaning no selection. user_select is the path for user input and fires
 * func_item_selected_, while set_selected_item changes the selection quietly. A click, Space, F4
 * or Alt+Down opens a PopupMenu built from the items. Its closed handler clears popup_ and deletes
 * it, and changes to the items close it first.
 */
#include "clan/ComboBox.h"

#include "clan/Canvas.h"
#include "clan/PopupMenu.h"
#include "clan/StockDrawing.h"

#include <algorithm>

namespace clan {

namespace {
const int kPad = 4;
const int kButtonWidth = 18;
const int kF4 = keycode_f1 + 3;
} // namespace

ComboBox::ComboBox(GUIComponent* parent) : GUIComponent(parent, "combobox") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

ComboBox* ComboBox::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<ComboBox>(reference, id, "ComboBox");
}

int ComboBox::add_item(const std::string& text) {
    items_.push_back(text);
    request_repaint();
    return int(items_.size()) - 1;
}

void ComboBox::remove_item(int index) {
    if (index < 0 || index >= get_item_count()) return;
    close_dropdown(); // its rows would no longer match
    items_.erase(items_.begin() + index);
    // Keeps the selection on the same item when an earlier one goes: with selected_ 2, removing 1
    // gives 1. Removing the selected item moves to the one now at its index, or to the new last
    // one: removing 4 of 5 gives 3, and removing the only item gives -1.
    if (selected_ > index) --selected_;
    else if (selected_ == index) selected_ = std::min(index, get_item_count() - 1); // -1 when none is left
    request_repaint();
}

void ComboBox::clear_items() {
    close_dropdown();
    items_.clear();
    selected_ = -1;
    request_repaint();
}

std::string ComboBox::get_item_text(int index) const {
    return index >= 0 && index < get_item_count() ? items_[size_t(index)] : std::string();
}

void ComboBox::set_selected_item(int index) {
    // Accepts -1 to clear the selection, and fires no callback.
    if (index < -1 || index >= get_item_count()) return;
    selected_ = index;
    request_repaint();
}

void ComboBox::set_dropdown_height(int items) { dropdown_items_ = std::max(1, items); }

void ComboBox::user_select(int index) {
    // Out-of-range and unchanged indexes do nothing, so Down on the last item and Up on the first
    // fire nothing; from -1, Up and Down both select 0.
    if (index < 0 || index >= get_item_count() || index == selected_) return;
    selected_ = index;
    request_repaint();
    func_item_selected_.invoke(index); // may delete this
}

void ComboBox::open_dropdown() {
    if (is_dropdown_open() || items_.empty() || !get_gui_manager()) return;
    auto* popup = new PopupMenu(this);
    for (const std::string& item : items_) popup->add_item(item);
    popup->set_max_visible_items(dropdown_items_);
    popup_ = popup;
    popup_alive_ = popup->get_lifetime();
    popup->func_item_picked().set([this](int index) { user_select(index); });
    // Clears popup_ only if it still points at this popup, so a newer popup is not forgotten; the
    // popup is deleted through this handler.
    popup->func_closed().set([this, popup] {
        if (popup_ == popup) popup_ = nullptr;
        request_repaint();
        delete popup;
    });
    // Opens at the box's lower-left corner in window coordinates, as wide as the box, with the
    // current selection passed along.
    popup->open(component_to_window_coords(Point(0, get_height())), get_width(), selected_);
    request_repaint();
}

void ComboBox::close_dropdown() {
    if (PopupMenu* popup = get_dropdown()) popup->close(); // its closed handler deletes it
    popup_ = nullptr;
}

Rect ComboBox::get_button_rect() const {
    // The button takes up to 18 pixels at the right edge; a box narrower than that is all button.
    const int w = std::min(kButtonWidth, get_width());
    return Rect(get_width() - w, 0, get_width(), get_height());
}

float ComboBox::get_preferred_content_width() const {
    const Font font = stock::font(*this, stock::style(*this));
    int w = 0;
    for (const std::string& item : items_) w = std::max(w, font.get_text_size(item).width);
    // Widest item plus padding on both sides plus the button: a widest item of 60 pixels gives 86.
    return float(w + 2 * kPad + kButtonWidth);
}

float ComboBox::get_preferred_content_height(float) const {
    return float(stock::font(*this, stock::style(*this)).get_height() + 2 * kPad);
}

void ComboBox::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    // Only presses are handled; releases pass on unconsumed, as do mouse buttons other than the
    // left.
    if (e.type != InputEvent::pressed) return;
    if (e.is_pointer()) {
        if (e.id == mouse_left) {
            msg.set_consumed();
            set_focus();
            open_dropdown();
        }
        return;
    }
    switch (e.id) {
    case keycode_up: user_select(std::max(0, selected_ - 1)); break;
    case keycode_down:
        if (e.alt) open_dropdown();
        else user_select(selected_ + 1);
        break;
    case keycode_home: user_select(0); break;
    case keycode_end: user_select(get_item_count() - 1); break;
    case keycode_space:
    case kF4:
        open_dropdown();
        break;
    // Keys not listed above stay unconsumed, leaving them for other handlers.
    default: return;
    }
    msg.set_consumed();
}

void ComboBox::on_render(Canvas& canvas, const Rect&) {
    const ThemeStyle style = stock::style(*this);
    const Rect button = get_button_rect();
    canvas.fill_rect(Rect(0, 0, button.left, get_height()), stock::background(style, stock::kField));
    canvas.fill_rect(button, is_dropdown_open() ? stock::kFacePressed : stock::kFace);
    stock::arrow(canvas, button, stock::Arrow::down, is_enabled() ? stock::kMark : stock::kBorder);
    stock::frame(canvas, get_size_rect(), has_focus() ? stock::kHighlight : stock::kBorder);
    const std::string text = get_text();
    if (text.empty()) return;
    const Font font = stock::font(*this, style);
    // Clips to the field left of the button so that long text does not draw over it; the clip is
    // popped after drawing.
    canvas.push_cliprect(Rect(0, 0, button.left, get_height()));
    font.draw_text(canvas, float(kPad), float(stock::baseline(font, 0, get_height())), text, style.color);
    canvas.pop_cliprect();
}

} // namespace clan
