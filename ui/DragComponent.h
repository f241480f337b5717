#pragma once
#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include <string>

// A panel the user moves with the mouse: a left press inside the drag area
// (by default the top 30 pixels) starts a drag, the panel follows the
// pointer while it stays inside the parent, and any release ends it.
class DragComponent : public clan::GUIComponent {
public:
    DragComponent(clan::GUIComponent* parent, const std::string& type_name);

    clan::Callback<void(DragComponent*)> func_drag_move;
    clan::Callback<void(DragComponent*)> func_drag_end;

    bool is_dragging() const { return dragging_; }

    // Subclasses adding keys call this first.
    virtual void on_input(clan::GUIMessage& msg);
    // A flat opaque gray panel.
    virtual void on_render(clan::Canvas& canvas, const clan::Rect& clip);
    virtual bool is_drag_area(int x, int y);

private:
    void end_drag();

    bool dragging_ = false;
    clan::Point press_point_;
};
