/*
 * A left press in the drag area starts a drag and captures the mouse. While dragging, the panel
 * moves by the pointer's offset from the press point. A release or a loss of focus ends the drag,
 * and the owner is told through the two callbacks.
 */
#include "ui/DragComponent.h"

#include "clan/Canvas.h"

namespace {
const int kTitleStripHeight = 30;
const clan::Color kPanelGray(128, 128, 128);
} // namespace

DragComponent::DragComponent(clan::GUIComponent* parent, const std::string& type_name)
    : clan::GUIComponent(parent, type_name) {
    func_process_message().set([this](clan::GUIMessage& msg) { on_input(msg); });
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { on_render(canvas, clip); });
}

bool DragComponent::is_drag_area(int, int y) { return y < kTitleStripHeight; }

void DragComponent::on_render(clan::Canvas& canvas, const clan::Rect&) {
    canvas.fill_rect(get_size_rect(), kPanelGray);
}

void DragComponent::end_drag() {
    dragging_ = false;
    capture_mouse(false);
    func_drag_end.invoke(this);
}

void DragComponent::on_input(clan::GUIMessage& msg) {
    // A disabled or hidden panel gives up any capture and handles nothing.
    if (!is_enabled() || !is_visible()) {
        if (has_mouse_capture()) capture_mouse(false);
        return;
    }
    if (msg.type == clan::GUIMessage::focus_change) {
        // Losing focus mid-drag ends the drag and releases the capture.
        if (msg.focus_type == clan::GUIMessage::losing_focus && dragging_) end_drag();
        return;
    }
    if (msg.type != clan::GUIMessage::input) return;
    const clan::InputEvent& e = msg.input_event;
    if (e.type == clan::InputEvent::pressed && e.id == clan::mouse_left) {
        if (is_drag_area(e.mouse_pos.x, e.mouse_pos.y)) {
            dragging_ = true;
            press_point_ = e.mouse_pos;
            capture_mouse(true);
        }
    } else if (e.type == clan::InputEvent::released && dragging_) {
        msg.set_consumed();
        end_drag(); // the owner's handler may delete the panel
        return;
    } else if (e.type == clan::InputEvent::pointer_moved && dragging_) {
        if (clan::GUIComponent* parent = get_parent_component()) {
            const clan::Point top_level = component_to_window_coords(e.mouse_pos) -
                                          get_top_level_component()->get_geometry().get_top_left();
            // The pointer is tested in the top-level component's coordinates, and a move outside
            // the parent's rectangle leaves the panel where it is.
            if (!parent->get_geometry().contains(top_level)) return;
        }
        const clan::Rect g = get_geometry();
        // The press point is in panel coordinates and the panel follows the pointer, so the offset
        // stays fixed: pressed at (10, 5), a move to (14, 5) shifts the panel 4 right.
        set_geometry(clan::Rect(g.get_top_left() + (e.mouse_pos - press_point_), g.get_size()));
        msg.set_consumed();
        func_drag_move.invoke(this);
        return;
    }
    msg.set_consumed();
}
