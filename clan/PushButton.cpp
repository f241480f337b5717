/*
 * Implements the button's press-and-release logic and its painting. A press of the left button,
 * Enter or Space sets pressed_, and a matching release clears it and clicks. A pointer press also
 * captures the mouse and takes the focus, so the release still arrives off the button. hot_
 * follows pointer messages and selects the hover style.
 */
#include "clan/PushButton.h"

#include "clan/Canvas.h"
#include "clan/GUIManager.h"

namespace clan {

PushButton::PushButton(GUIComponent* parent) : GUIComponent(parent, "button") {
    set_focus_policy(focus_local);
    func_render().set([this](Canvas& canvas, const Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](GUIMessage& msg) { on_message(msg); });
    // The component's default action clicks the button directly, without touching pressed_.
    func_default_action().set([this]() { click(); });
}

PushButton* PushButton::get_named_item(GUIComponent* reference, const std::string& id) {
    return get_named_item_as<PushButton>(reference, id, "PushButton");
}

void PushButton::set_text(const std::string& text) {
    text_ = text;
    request_repaint();
}

void PushButton::click() { func_clicked_.invoke(); }

void PushButton::on_message(GUIMessage& msg) {
    // A disabled button ignores every message, pointer leave included, so hot_ keeps its last
    // value.
    if (!is_enabled()) return;
    if (msg.type == GUIMessage::pointer) {
        // Any pointer message other than pointer_enter clears hot_.
        hot_ = msg.pointer_type == GUIMessage::pointer_enter;
        request_repaint();
        return;
    }
    if (msg.type != GUIMessage::input) return;
    const InputEvent& e = msg.input_event;
    const bool activation = e.id == mouse_left || (!e.is_pointer() && (e.id == keycode_enter || e.id == keycode_space));
    if (!activation) return;
    if (e.type == InputEvent::pressed) {
        pressed_ = true;
        if (e.is_pointer()) {
            capture_mouse(true);
            set_focus();
        }
        request_repaint();
        msg.set_consumed();
    } else if (e.type == InputEvent::released && pressed_) {
        pressed_ = false;
        if (e.is_pointer()) capture_mouse(false);
        request_repaint();
        msg.set_consumed();
        // A mouse release counts only over the button.
        if (!e.is_pointer() || get_size_rect().contains(e.mouse_pos)) click(); // may delete this
    }
}

void PushButton::on_render(Canvas& canvas, const Rect&) {
    std::vector<std::string> states;
    if (!is_enabled()) states.push_back("disabled");
    else if (hot_) states.push_back("hover");
    const ThemeStyle style = get_gui_manager() ? get_gui_manager()->get_theme().get_style(*this, states) : ThemeStyle();
    const Rectf box(get_size_rect());
    canvas.fill_rect(box, style.has_background ? style.background
                                               : (pressed_ ? Colorf(0.6f, 0.6f, 0.6f, 1) : Colorf(0.8f, 0.8f, 0.8f, 1)));
    if (!icon_.is_null())
        icon_.draw(canvas, float((get_width() - icon_.get_width()) / 2), float((get_height() - icon_.get_height()) / 2));
    if (text_.empty()) return;
    const Font font = get_gui_manager() ? get_gui_manager()->get_theme().get_font(style) : get_font();
    const Size s = font.get_text_size(canvas, text_);
    // The text is centred, and its baseline is the top of the centred text box plus the ascent.
    font.draw_text(canvas, float((get_width() - s.width) / 2), float((get_height() - s.height) / 2 + font.get_ascent()),
                   text_, style.color);
}

} // namespace clan
