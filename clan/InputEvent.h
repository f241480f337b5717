#pragma once
#include "clan/Point.h"
#include <cstdint>
#include <string>

namespace clan {

// Key and button ids: the mouse buttons and wheel 0 to 4, keys by their
// Windows virtual-key numbers (letters and digits are their upper-case
// character codes).
enum InputCode : int {
    keycode_unknown = -1,
    mouse_left = 0,
    mouse_right = 1,
    mouse_middle = 2,
    mouse_wheel_up = 3,
    mouse_wheel_down = 4,
    keycode_backspace = 8,
    keycode_tab = 9,
    keycode_enter = 13,
    keycode_return = 13,
    keycode_shift = 16,
    keycode_control = 17,
    keycode_alt = 18,
    keycode_escape = 27,
    keycode_space = 32,
    keycode_prior = 33,
    keycode_next = 34,
    keycode_end = 35,
    keycode_home = 36,
    keycode_left = 37,
    keycode_up = 38,
    keycode_right = 39,
    keycode_down = 40,
    keycode_insert = 45,
    keycode_delete = 46,
    keycode_0 = 48,
    keycode_9 = 57,
    keycode_a = 65,
    keycode_z = 90,
    keycode_f1 = 112,
    keycode_f12 = 123
};

struct InputEvent {
    enum Type { no_key, pressed, released, doubleclick, pointer_moved, axis_moved, proximity_change };
    enum Device { keyboard, pointer, tablet };

    Type type = no_key;
    Device device = keyboard;
    int id = keycode_unknown;
    std::string str;       // text typed (UTF-8), for text input
    Point mouse_pos;       // in the receiving component's coordinates
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    int repeat_count = 0;

    bool is_pointer() const { return device == pointer || device == tablet; }
};

// The program's clock (System's), in ms; it wraps, so compare differences.
// Input is judged at the time the program takes it, on this clock.
uint32_t input_clock_now();

} // namespace clan
