#include "clan/ModalBoxInput.h"

#include "platform/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace clan {

namespace {

template <class T>
void add(std::vector<T>& held, T what) {
    if (std::find(held.begin(), held.end(), what) == held.end()) held.push_back(what);
}

template <class T>
bool take(std::vector<T>& held, T what) {
    auto it = std::find(held.begin(), held.end(), what);
    if (it == held.end()) return false;
    held.erase(it);
    return true;
}

} // namespace

ModalBoxInput::ModalBoxInput()
    : previous_hook_(platform::SetModalBoxClosedHook([this] { box_closed(); })) {}

ModalBoxInput::~ModalBoxInput() { platform::SetModalBoxClosedHook(std::move(previous_hook_)); }

void ModalBoxInput::box_closed() {
    // What the window system holds for us came while the box was up. SDL's
    // mark of where a poll's pump ended is no event: a poll never returns it.
    SDL_PumpEvents();
    const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    const int marks = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_POLLSENTINEL, SDL_POLLSENTINEL);
    queued_under_box_ = std::max(0, queued - std::max(0, marks));
}

bool ModalBoxInput::drops(const SDL_Event& ev) {
    const bool under_box = queued_under_box_ > 0;
    if (under_box) --queued_under_box_;
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (under_box) add(buttons_, uint8_t(ev.button.button));
        else take(buttons_, uint8_t(ev.button.button));
        return under_box;
    case SDL_MOUSEBUTTONUP: return take(buttons_, uint8_t(ev.button.button));
    case SDL_KEYDOWN: {
        const int key = int(ev.key.keysym.scancode);
        if (ev.key.repeat) {
            // A key held from before the box goes on after it; one pressed
            // under it repeats nothing.
            last_key_dropped_ = under_box || std::find(keys_.begin(), keys_.end(), key) != keys_.end();
        } else {
            if (under_box) add(keys_, key);
            else take(keys_, key);
            last_key_dropped_ = under_box;
        }
        return last_key_dropped_;
    }
    case SDL_KEYUP: return take(keys_, int(ev.key.keysym.scancode));
    case SDL_TEXTINPUT: return under_box || last_key_dropped_;
    case SDL_MOUSEWHEEL: return under_box;
    default: return false;
    }
}

} // namespace clan
