#pragma once
#include <cstdint>
#include <functional>

// What the table screen asks of the program above it: the player's sound and
// effect options and the main window's cursor. The main window fills these in
// when it makes the view; an empty one does nothing (and reads as false).
struct GameViewServices {
    std::function<bool()> closeSound;
    std::function<bool()> closeEffect;
    // Stores the four settings in the player's options and saves them.
    std::function<void(int music, int effects, bool effectsOff, bool soundOff)> storeSoundOptions;
    // The help screen is not to be shown again; saves the options.
    std::function<void()> hideHelpForGood;
    // 0 the arrow, 1 the aim.
    std::function<void(int kind)> setCursor;
    // Now on the program's clock, in ms; empty: clan::input_clock_now.
    std::function<uint32_t()> now;
};
