#include "clan/ModalBoxInput.h"

#include "platform/MessageBox.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace clan {

namespace {

// The live ones: each adds and removes only itself, so a box never reaches
// one that has ended, whatever order the GUI managers end in.
std::mutex g_mutex;
std::vector<ModalBoxInput*> g_live;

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

// a after b on SDL_GetTicks' wrapping clock.
bool after(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

// Everything the window system delivered so far is queued with a timestamp
// no later than the time returned; whatever SDL queues from now on gets a
// later one.
uint32_t mark_now() {
    SDL_PumpEvents();
    const uint32_t now = SDL_GetTicks();
    while (SDL_GetTicks() == now) SDL_Delay(1);
    return now;
}

uint64_t x11_window(uint32_t window_id) {
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return uint64_t(info.info.x11.window);
#endif
    return 0;
}

} // namespace

ModalBoxInput::ModalBoxInput(uint32_t window_id) : window_id_(window_id), thread_(std::this_thread::get_id()) {
    static std::once_flag watched;
    std::call_once(watched, [] { platform::SetModalBoxWatch({&ModalBoxInput::boxes_opened, &ModalBoxInput::boxes_closed}); });
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.push_back(this);
}

ModalBoxInput::~ModalBoxInput() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
}

// A box on another thread stops nobody's window: only the GUI thread's count.
static bool any_on_this_thread() {
    return std::any_of(g_live.begin(), g_live.end(), [](const ModalBoxInput* in) { return in->on_this_thread(); });
}

uint64_t ModalBoxInput::boxes_opened() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!any_on_this_thread()) return 0;
    // The window the player was at: the keyboard's, or the one under the pointer.
    SDL_Window* keyboard = SDL_GetKeyboardFocus();
    SDL_Window* pointer = SDL_GetMouseFocus();
    const uint32_t now = mark_now();
    uint32_t stopped = 0;
    bool players = false;
    for (ModalBoxInput* in : g_live) {
        if (!in->on_this_thread()) continue;
        in->opened_ = now;
        in->watching_ = true;
        in->had_keyboard_ = (keyboard && SDL_GetWindowID(keyboard) == in->window_id_) ||
                            (pointer && SDL_GetWindowID(pointer) == in->window_id_);
        if (!stopped || (in->had_keyboard_ && !players)) {
            stopped = in->window_id_;
            players = in->had_keyboard_;
        }
    }
    return x11_window(stopped);
}

void ModalBoxInput::boxes_closed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!any_on_this_thread()) return;
    const uint32_t now = mark_now();
    for (ModalBoxInput* in : g_live) {
        if (!in->watching_ || !in->on_this_thread()) continue;
        in->watching_ = false;
        // A box that hid the window in a stalled frame may be followed by
        // others before the queue is read: keep a few.
        if (in->boxes_.size() >= 8) in->boxes_.erase(in->boxes_.begin());
        in->boxes_.push_back({in->opened_, now});
        if (in->had_keyboard_) {
            // The box took the keyboard; without a window manager nobody gives
            // it back, and keys would reach the window as nobody's.
            if (SDL_Window* w = SDL_GetWindowFromID(in->window_id_)) SDL_SetWindowInputFocus(w);
        }
    }
}

bool ModalBoxInput::on_this_thread() const { return thread_ == std::this_thread::get_id(); }

bool ModalBoxInput::made_under_box(uint32_t timestamp) {
    // The queue is in the order SDL queued it: a box everything is past has
    // nothing left there.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), [&](const Box& b) { return after(timestamp, b.closed); }),
                 boxes_.end());
    for (const Box& b : boxes_)
        if (after(timestamp, b.opened)) return true;
    return false;
}

bool ModalBoxInput::drops(const SDL_Event& ev) {
    const bool under_box = !boxes_.empty() && made_under_box(ev.common.timestamp);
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
