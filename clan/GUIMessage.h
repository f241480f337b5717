#pragma once
#include "clan/InputEvent.h"

namespace clan {

class GUIComponent;

// A message delivered to a component by the GUI manager.
struct GUIMessage {
    enum Type { input, pointer, focus_change, close };
    enum PointerType { pointer_enter, pointer_leave };
    enum FocusType { gained_focus, losing_focus };

    Type type = input;
    GUIComponent* target = nullptr;
    InputEvent input_event;             // input
    PointerType pointer_type = pointer_enter; // pointer
    FocusType focus_type = gained_focus;      // focus_change
    bool consumed = false;

    bool is_type(Type t) const { return type == t; }
    void set_consumed(bool c = true) { consumed = c; }
    bool is_consumed() const { return consumed; }
};

} // namespace clan
