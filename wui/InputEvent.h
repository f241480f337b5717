#pragma once
#include <string>

#include "wui/Point.h"

namespace wui {

class InputDevice;

enum InputEventType {
    NoEvent = 0,
    Pressed = 1,
    Released = 2,
    DoubleClick = 3,
    PointerMoved = 4,
    Wheel = 6,
    Char = 7,
    ImeChar = 8,
    Hover = 9,
    // The input method's composition so far (text), caret at rawParameter
    // characters into it; empty text ends it. Rides with the IME characters.
    Preedit = 10,
};

// Mouse button ids carried in InputEvent::id.
enum MouseButtonId {
    MouseLeft = 0,
    MouseRight = 1,
    MouseMiddle = 2,
    MouseWheelUp = 3,
    MouseWheelDown = 4,
    MouseExtra1 = 5,
    MouseExtra2 = 6,
};

// Virtual-key codes the toolkit itself looks at.
enum KeyCode {
    KeyBack = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyMenu = 18,
    KeyEscape = 27,
    KeySpace = 32,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyF4 = 0x73,
};

struct InputEvent {
    int id = -1;
    std::string text;
    InputEventType type = NoEvent;
    Point pointerPosition;
    double axisValue = 0;
    int rawParameter = 0;
    InputDevice* device = nullptr;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;

    // Left button, Enter or Space.
    bool IsActivation() const { return id == 0 || id == 13 || id == 32; }
};

// Passed beside every event; carries nothing here.
class InputState {
public:
    virtual ~InputState() = default;
};

} // namespace wui
