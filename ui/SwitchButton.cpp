/*
 * A two-state button whose picture holds two equal cells side by side. It is sized to one cell and
 * draws the left cell when off and the right one when on. A left release calls func_clicked and
 * then switches the button on; nothing here switches it off except set_state(false).
 */
#include "ui/SwitchButton.h"

#include "clan/Canvas.h"

SwitchButton::SwitchButton(clan::GUIComponent* parent) : clan::GUIComponent(parent, "SwitchButton") {
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& msg) { on_input(msg); });
}


SwitchButton* SwitchButton::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<SwitchButton>(reference, id, "SwitchButton");
}

void SwitchButton::set_image(const clan::Image& image) {
    if (image.is_null()) return;
    image_ = image;
    // A 200 by 40 picture gives a 100 by 40 button.
    resize(image.get_width() / 2, image.get_height());
    request_repaint();
}

void SwitchButton::set_state(bool on) {
    state_ = on;
    request_repaint();
}

void SwitchButton::resize(int width, int height) {
    const clan::Rect g = get_geometry();
    set_geometry(clan::Rect(g.left, g.top, g.left + width, g.top + height));
    request_repaint();
}

void SwitchButton::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (image_.is_null()) return;
    const int w = get_width(), h = get_height();
    // The current width is the cell width, so the on cell starts at x = w.
    const int src_x = state_ ? w : 0;
    image_.draw(canvas, clan::Rect(src_x, 0, src_x + w, h), clan::Rect(0, 0, w, h));
}

void SwitchButton::on_input(clan::GUIMessage& msg) {
    if (!is_enabled() || !is_visible() || msg.type != clan::GUIMessage::input) return;
    const clan::InputEvent& e = msg.input_event;
    if (e.id != clan::mouse_left) return;
    if (e.type == clan::InputEvent::pressed) {
        msg.set_consumed();
    } else if (e.type == clan::InputEvent::released) {
        // The token is taken before the handler runs, because the handler may destroy this button;
        // once it expires, this method must not touch any members.
        std::weak_ptr<void> alive = get_lifetime();
        func_clicked.invoke();
        if (alive.expired()) return;
        set_state(true);
    }
}
