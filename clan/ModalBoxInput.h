#pragma once
#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;

namespace clan {

// The window's input that was queued while a modal box was up was meant for
// the box, or for nothing: when the box closes its presses (and the keys'
// text) are dropped, and so are their releases, even those that come later.
// A release of a press taken before the box still counts, or the button or
// key would stay held. Pointer motion is kept: it only tells where the
// pointer is now. Watches the boxes for as long as it lives.
class ModalBoxInput {
public:
    ModalBoxInput();
    ~ModalBoxInput();
    ModalBoxInput(const ModalBoxInput&) = delete;
    ModalBoxInput& operator=(const ModalBoxInput&) = delete;

    // True when the event, just taken from SDL's queue, is to be dropped.
    bool drops(const SDL_Event& ev);

private:
    void box_closed();

    std::function<void()> previous_hook_;
    int queued_under_box_ = 0;
    bool last_key_dropped_ = false;
    // Dropped presses whose releases are dropped too.
    std::vector<uint8_t> buttons_;
    std::vector<int> keys_;  // scancodes
};

} // namespace clan
