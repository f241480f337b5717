/*
 * Draws a check box with an optional caption and toggles it from user input. The constructor
 * routes rendering to on_render and messages to on_message. A press of the left mouse button or
 * Space arms pressed_, and the matching release calls toggle. toggle flips checked_, repaints and
 * fires func_state_changed_, then func_checked_ or func_unchecked_; set_checked changes the state
 * without firing any of them.
 */
#include "clan/CheckBox.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"

namespace clan {

namespace {
const int kBoxSize = 13;
}

CheckBox::CheckBox(GUIComponent* parent) : GUIComponent(parent, "checkbox") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
}

CheckBox* CheckBox::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<CheckBox>(reference, id, "CheckBox");
}

void CheckBox::set_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

void CheckBox::set_checked(bool checked) {
    checked_ = checked;
    request_repaint();
}

void CheckBox::toggle() {
    checked_ = !checked_;
    request_repaint();
    // Taken before any callback runs, because the state-changed handler may destroy this box; if
    // it did, the second callback would touch freed members.
    std::weak_ptr<void> alive = get_lifetime();
    func_state_changed_.invoke();
    if (alive.expired()) return;
    (checked_ ? func_checked_ : func_unchecked_).invoke();
}

void CheckBox::on_message(GUIMessage& msg) {
    if (!is_enabled() || msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    const bool activation = e.id == mouse_left || (!e.is_pointer() && e.id == keycode_space);
    if (!activation) return;
    if (e.type == InputEvent::pressed) {
        pressed_ = true;
        if (e.is_pointer()) {
            capture_mouse(true);
            set_focus();
        }
        msg.set_consumed();
    } else if (e.type == InputEvent::released && pressed_) {
        pressed_ = false;
        if (e.is_pointer()) capture_mouse(false);
        msg.set_consumed();
        if (!e.is_pointer() || get_size_rect().contains(e.mouse_pos)) toggle();
    }
}

void CheckBox::on_render(Canvas& canvas, const Rect&) {
    std::vector<std::string> states;
    if (!is_enabled()) states.push_back("disabled");
    if (checked_) states.push_back("checked");
    const ThemeStyle style = get_gui_manager() ? get_gui_manager()->get_theme().get_style(*this, states) : ThemeStyle();
    // Centres the 13-pixel box vertically: at height 21, top is 4 and the box spans y 4 to 17, and
    // the checked mark, inset 3 pixels, is a 7 by 7 square.
    const int top = (get_height() - kBoxSize) / 2;
    canvas.fill_rect(Rectf(0, float(top), float(kBoxSize), float(top + kBoxSize)), Colorf(1, 1, 1, 1));
    if (checked_) canvas.fill_rect(Rectf(3, float(top + 3), float(kBoxSize - 3), float(top + kBoxSize - 3)), style.color);
    if (text_.empty()) return;
    const Font font = get_gui_manager() ? get_gui_manager()->get_theme().get_font(style) : get_font();
    const Size s = font.get_text_size(canvas, text_);
    font.draw_text(canvas, float(kBoxSize + 4), float((get_height() - s.height) / 2 + font.get_ascent()), text_,
                   style.color);
}

} // namespace clan
