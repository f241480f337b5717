#pragma once
#include <cstdint>
#include <thread>
#include <vector>

union SDL_Event;

namespace clan {

// The rule for a window's input around modal boxes, in one place:
//
//   the input dropped after a modal box is exactly the input made while it
//   was up.
//
// "While it was up" is told by when SDL queued each event (its timestamp, on
// SDL_GetTicks' clock) against the times the box opened and closed, never by
// counting what is queued: SDL merges some window events, and a press handled
// late can stand before the box in the queue. Made while the box was up were
// its presses (buttons, keys, a held key's repeats, the wheel, typed text);
// their releases go with them, even those that come later. A release of a
// press taken before the box is kept, or the button or key would stay held.
// Pointer motion is kept: it only tells where the pointer is now. The window
// the player was at when a box opened (it had the keyboard or the pointer)
// gets the keyboard when it closes.
//
// Each lives as long as its window's GUI manager and watches every box meanwhile.
class ModalBoxInput {
public:
    explicit ModalBoxInput(uint32_t window_id);
    ~ModalBoxInput();
    ModalBoxInput(const ModalBoxInput&) = delete;
    ModalBoxInput& operator=(const ModalBoxInput&) = delete;

    // True when the event, just taken from SDL's queue, is to be dropped.
    bool drops(const SDL_Event& ev);

    // The box's side, for every live one (platform::SetModalBoxWatch): the
    // window the box stops, the player's (or else the first), by its X id.
    static uint64_t boxes_opened();
    static void boxes_closed();
    bool on_this_thread() const;

private:
    struct Box {
        uint32_t opened, closed;  // SDL_GetTicks: made under it were (opened, closed]
    };
    bool made_under_box(uint32_t timestamp);

    uint32_t window_id_;
    std::thread::id thread_;  // the window's, where its boxes stop it
    bool watching_ = false;   // a box is up
    bool had_keyboard_ = false;  // or the pointer
    uint32_t opened_ = 0;
    std::vector<Box> boxes_;  // closed ones whose input may still be queued
    bool last_key_dropped_ = false;
    // Dropped presses whose releases are dropped too.
    std::vector<uint8_t> buttons_;
    std::vector<int> keys_;  // scancodes
};

} // namespace clan
