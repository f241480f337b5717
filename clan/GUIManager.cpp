/*
 * Routes SDL window events into a tree of GUI components and paints that tree. process_input turns
 * each SDL event for the window into an InputEvent and passes it to deliver_input. deliver_input
 * picks a target from the capture, proximity, hover or focus state and hands a message to
 * deliver_message, which walks the target and then its parents, and afterwards may run an Enter or
 * Esc default action. Impl keeps raw, non-owning pointers to the roots and to the focus, capture,
 * hot, proximity and active components, so remove_component has to clear each one before a
 * component goes away. process_frame runs timers and repaints only after mark_dirty, or while a
 * visible component asks for constant repaints.
 */
#include "clan/GUIManager.h"

#include "clan/Canvas.h"
#include "clan/DisplayWindow.h"
#include "clan/GUIComponent.h"
#include "clan/ModalBoxInput.h"
#include "clan/System.h"
#include "clan/Timer.h"

#include <SDL.h>

#include <algorithm>

namespace clan {

struct GUIManager::Impl {
    Canvas* canvas = nullptr;
    DisplayWindow* window = nullptr;
    GUITheme theme;
    // Kept in the order roots were added; hit tests, keyboard fallback and activation scan it
    // backwards, so the last root added counts as topmost.
    std::vector<GUIComponent*> roots;
    GUIComponent* focus = nullptr;
    GUIComponent* capture = nullptr;
    // The deepest component under the pointer according to get_component_at; it only drives enter
    // and leave messages, not the choice of input target.
    GUIComponent* hot = nullptr;
    GUIComponent* proximity = nullptr;
    GUIComponent* active = nullptr;
    // Created only by the window constructor; process_input asks it about every event before
    // translating that event.
    std::unique_ptr<ModalBoxInput> modal_box_input;  // the window's
    // Starts true so the first process_frame paints; render clears it.
    bool dirty = true;
    // Last pointer position seen by deliver_input, in window pixels; wheel events have no position
    // of their own and reuse it.
    Point last_mouse;
    Callback<bool(GUIMessage&)> filter;
};

namespace {

// Letters, digits and F1 to F12 map by their offset inside the range, e.g. SDLK_c is two past
// SDLK_a and gives keycode_a + 2. Any key not listed keeps its SDL code when that code is under
// 128, otherwise it becomes keycode_unknown.
int map_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return keycode_a + int(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return keycode_0 + int(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return keycode_f1 + int(k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keycode_enter;
    case SDLK_ESCAPE: return keycode_escape;
    case SDLK_SPACE: return keycode_space;
    case SDLK_BACKSPACE: return keycode_backspace;
    case SDLK_TAB: return keycode_tab;
    case SDLK_LEFT: return keycode_left;
    case SDLK_UP: return keycode_up;
    case SDLK_RIGHT: return keycode_right;
    case SDLK_DOWN: return keycode_down;
    case SDLK_HOME: return keycode_home;
    case SDLK_END: return keycode_end;
    case SDLK_PAGEUP: return keycode_prior;
    case SDLK_PAGEDOWN: return keycode_next;
    case SDLK_INSERT: return keycode_insert;
    case SDLK_DELETE: return keycode_delete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keycode_shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return keycode_control;
    case SDLK_LALT:
    case SDLK_RALT: return keycode_alt;
    default: return int(k) < 128 ? int(k) : keycode_unknown;
    }
}

// Only the left, right and middle buttons map; any other button gives keycode_unknown, which
// process_input uses to drop the event.
int map_button(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return mouse_left;
    case SDL_BUTTON_RIGHT: return mouse_right;
    case SDL_BUTTON_MIDDLE: return mouse_middle;
    default: return keycode_unknown;
    }
}

// Reads SDL's current modifier state rather than the state stored in the event; keyboard events
// then overwrite these with the modifiers carried by their own key event.
void set_modifiers(InputEvent& e) {
    const SDL_Keymod m = SDL_GetModState();
    e.alt = (m & KMOD_ALT) != 0;
    e.shift = (m & KMOD_SHIFT) != 0;
    e.ctrl = (m & KMOD_CTRL) != 0;
}

// True when c is root or one of root's descendants, and false for a null c; remove_component uses
// it to find state pointers into a subtree that is going away.
bool inside(const GUIComponent* c, const GUIComponent* root) { return c && (c == root || c->is_descendant_of(root)); }

} // namespace

// Window mode: the canvas and the modal input filter both come from the window. An empty theme_dir
// gives the default theme without reading any file.
GUIManager::GUIManager(DisplayWindow& window, const std::string& theme_dir) : impl_(std::make_unique<Impl>()) {
    impl_->window = &window;
    impl_->canvas = &window.get_canvas();
    impl_->modal_box_input = std::make_unique<ModalBoxInput>(window.get_id());
    impl_->theme = theme_dir.empty() ? GUITheme() : GUITheme::load(theme_dir);
}

// Headless mode: window stays null, so process_input does nothing, paint returns at once, and
// capture changes never call SDL.
GUIManager::GUIManager(Canvas& canvas, const std::string& theme_dir) : impl_(std::make_unique<Impl>()) {
    impl_->canvas = &canvas;
    impl_->theme = theme_dir.empty() ? GUITheme() : GUITheme::load(theme_dir);
}

// Detaches every registered root and its descendants, so they no longer call into this manager
// after it is destroyed.
GUIManager::~GUIManager() {
    for (GUIComponent* root : impl_->roots) root->set_manager_recursive(nullptr);
}

Canvas& GUIManager::get_canvas() const { return *impl_->canvas; }
DisplayWindow* GUIManager::get_window() const { return impl_->window; }
const GUITheme& GUIManager::get_theme() const { return impl_->theme; }
void GUIManager::set_theme(const GUITheme& theme) {
    impl_->theme = theme;
    mark_dirty();
}

const std::vector<GUIComponent*>& GUIManager::get_roots() const { return impl_->roots; }

// Adding the same root twice keeps one entry. The first root without an owner becomes active when
// nothing is active yet; an owned root, such as a menu, never takes activation here.
void GUIManager::add_root(GUIComponent* root) {
    if (std::find(impl_->roots.begin(), impl_->roots.end(), root) == impl_->roots.end()) impl_->roots.push_back(root);
    if (!impl_->active && !root->get_owner_component()) impl_->active = root;
    mark_dirty();
}

// Removes c from the roots and nulls every state pointer that is c or lies inside c, so later
// routing cannot reach a component being destroyed. Mouse capture is also released at the SDL
// level.
void GUIManager::remove_component(GUIComponent* c) {
    auto& roots = impl_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), c), roots.end());
    if (inside(impl_->focus, c)) impl_->focus = nullptr;
    if (inside(impl_->capture, c)) {
        impl_->capture = nullptr;
        if (impl_->window) SDL_CaptureMouse(SDL_FALSE);
    }
    if (inside(impl_->hot, c)) impl_->hot = nullptr;
    if (inside(impl_->proximity, c)) impl_->proximity = nullptr;
    // The roots were erased first, so the replacement search in root_hidden cannot choose c again.
    if (inside(impl_->active, c)) root_hidden(impl_->active);
    mark_dirty();
}

// Does nothing unless root is the active one. Otherwise it scans from the last root added
// backwards and activates the first visible root that has no owner, skipping root itself; if none
// is left, active stays null.
void GUIManager::root_hidden(GUIComponent* root) {
    if (impl_->active != root) return;
    impl_->active = nullptr;
    for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend() && !impl_->active; ++it)
        if (*it != root && (*it)->is_visible() && !(*it)->get_owner_component()) impl_->active = *it;
}

void GUIManager::mark_dirty() { impl_->dirty = true; }

// Depth-first walk over the visible components; the subtree of a hidden component is skipped, and
// the walk stops at the first component that asks for constant repaints.
bool GUIManager::needs_repaint() const {
    if (impl_->dirty) return true;
    // Components that animate every frame ask for constant repaints.
    std::vector<GUIComponent*> stack(impl_->roots.begin(), impl_->roots.end());
    while (!stack.empty()) {
        GUIComponent* c = stack.back();
        stack.pop_back();
        if (!c->is_visible()) continue;
        if (c->get_constant_repaint()) return true;
        for (GUIComponent* k = c->get_first_child(); k; k = k->get_next_sibling()) stack.push_back(k);
    }
    return false;
}

// Roots draw in the order they were added, so later roots paint over earlier ones. Each root is
// drawn with the modelview translated to its top-left corner, so it draws in its own coordinates.
void GUIManager::render() {
    Canvas& canvas = *impl_->canvas;
    // Iterates over a copy because a root's render may add or remove roots; a root that was
    // removed along the way is skipped by the check below.
    const std::vector<GUIComponent*> roots = impl_->roots;
    for (GUIComponent* root : roots) {
        if (std::find(impl_->roots.begin(), impl_->roots.end(), root) == impl_->roots.end()) continue;
        if (!root->is_visible()) continue;
        canvas.push_modelview();
        canvas.translate(float(root->get_geometry().left), float(root->get_geometry().top));
        root->render(canvas);
        canvas.pop_modelview();
    }
    impl_->dirty = false;
}

void GUIManager::process_messages(int timeout_ms) {
    process_input(timeout_ms);
    process_frame();
}

// With a positive timeout it blocks for up to timeout_ms for the first event and then drains the
// queue without waiting; with zero or less it only polls. Mouse, key and text events from other
// windows are dropped.
void GUIManager::process_input(int timeout_ms) {
    if (impl_->window) {
        SDL_Event ev;
        bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&ev, timeout_ms) != 0 : SDL_PollEvent(&ev) != 0;
        const uint32_t window_id = impl_->window->get_id();
        while (got) {
            // An event that modal_box_input drops is skipped without building an InputEvent; the
            // loop still has to fetch the next event itself, because the continue skips the poll
            // at the bottom.
            if (impl_->modal_box_input->drops(ev)) { got = SDL_PollEvent(&ev) != 0; continue; }
            InputEvent e;
            set_modifiers(e);
            bool input = true;
            switch (ev.type) {
            case SDL_MOUSEMOTION:
                if (ev.motion.windowID != window_id) { input = false; break; }
                e.device = InputEvent::pointer;
                e.type = InputEvent::pointer_moved;
                e.mouse_pos = Point(ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.windowID != window_id) { input = false; break; }
                e.device = InputEvent::pointer;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pressed : InputEvent::released;
                e.id = map_button(ev.button.button);
                e.mouse_pos = Point(ev.button.x, ev.button.y);
                // Unknown buttons are dropped. On a second click the press is first delivered as
                // an ordinary press and then delivered again as doubleclick, so handlers see a
                // press followed by a doubleclick.
                if (e.id == keycode_unknown) input = false;
                else if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.clicks == 2) {
                    deliver_input(e);
                    e.type = InputEvent::doubleclick;
                }
                break;
            // Wheel motion with no vertical part (y == 0) is dropped. Each remaining wheel event
            // becomes a single press of mouse_wheel_up or mouse_wheel_down at the last known
            // pointer position, with no matching release.
            case SDL_MOUSEWHEEL:
                if (ev.wheel.y == 0) { input = false; break; }
                e.device = InputEvent::pointer;
                e.type = InputEvent::pressed;
                e.id = ev.wheel.y > 0 ? mouse_wheel_up : mouse_wheel_down;
                e.mouse_pos = impl_->last_mouse;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.windowID != window_id) { input = false; break; }
                e.device = InputEvent::keyboard;
                e.type = ev.type == SDL_KEYDOWN ? InputEvent::pressed : InputEvent::released;
                // The modifiers as the key moved, not as they are when it is read.
                e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
                e.id = map_key(ev.key.keysym.sym);
                // SDL sets repeat to nonzero for auto-repeated key presses.
                e.repeat_count = ev.key.repeat;
                break;
            // Typed text arrives as a keyboard press with the text in str and no id set here.
            case SDL_TEXTINPUT:
                if (ev.text.windowID != window_id) { input = false; break; }
                e.device = InputEvent::keyboard;
                e.type = InputEvent::pressed;
                e.str = ev.text.text;
                break;
            // Window events never become input. A close request for this window fires
            // sig_window_close; every other window event, including events of other windows, only
            // marks the GUI dirty so the next frame repaints.
            case SDL_WINDOWEVENT:
                input = false;
                if (ev.window.windowID == window_id && ev.window.event == SDL_WINDOWEVENT_CLOSE)
                    impl_->window->sig_window_close().invoke();
                else
                    mark_dirty();
                break;
            case SDL_QUIT:
                input = false;
                impl_->window->sig_window_close().invoke();
                break;
            default: input = false; break;
            }
            if (input) deliver_input(e);
            got = SDL_PollEvent(&ev) != 0;
        }
    }
}

void GUIManager::process_frame() {
    Timer::process_timers();
    if (needs_repaint())
        paint();
}

// Clears to opaque black, renders every root and presents, whether or not a repaint was requested;
// render is the step that resets dirty.
void GUIManager::paint() {
    if (!impl_->window)
        return;
    impl_->canvas->clear(Colorf(0, 0, 0, 1));
    render();
    impl_->window->flip();
}

uint32_t input_clock_now() { return uint32_t(System::get_time()); }

GUIComponent* GUIManager::get_focus_component() const { return impl_->focus; }
GUIComponent* GUIManager::get_capture_component() const { return impl_->capture; }
GUIComponent* GUIManager::get_hot_component() const { return impl_->hot; }
GUIComponent* GUIManager::get_proximity_capture_component() const { return impl_->proximity; }
GUIComponent* GUIManager::get_active_root() const { return impl_->active; }

// A release only clears the holder when component is the current holder, so a late release from
// one component cannot drop another component's claim.
void GUIManager::set_proximity_capture_component(GUIComponent* component, bool capture) {
    if (capture) impl_->proximity = component;
    else if (impl_->proximity == component) impl_->proximity = nullptr;
}

// Reduces root to its top-level component, then follows owner links upward, so activating a menu
// activates the window it belongs to. The walk stops after 64 steps even if owners keep linking. A
// top level that is not a registered root is ignored, and null clears the activation.
void GUIManager::set_active_root(GUIComponent* root) {
    if (root) root = root->get_top_level_component();
    // A menu or a drop list belongs to the window of its opener.
    for (int guard = 0; root && root->get_owner_component() && guard < 64; ++guard)
        root = root->get_owner_component()->get_top_level_component();
    if (root && std::find(impl_->roots.begin(), impl_->roots.end(), root) == impl_->roots.end()) return;
    if (impl_->active == root) return;
    impl_->active = root;
    mark_dirty();
}
Callback<bool(GUIMessage&)>& GUIManager::func_filter_message() { return impl_->filter; }

// focus is updated before any message is sent, so both handlers already see the new focus. The old
// component gets losing_focus first. If that handler destroyed the new component, nothing more is
// sent; if it moved focus elsewhere, gained_focus is skipped as well.
void GUIManager::set_focus_component(GUIComponent* component) {
    GUIComponent* old = impl_->focus;
    if (old == component) return;
    impl_->focus = component;
    if (component) set_active_root(component->get_top_level_component());
    mark_dirty();
    if (old) {
        GUIMessage m;
        m.type = GUIMessage::focus_change;
        m.focus_type = GUIMessage::losing_focus;
        m.target = old;
        // Taken before the message is sent, because the old component's handler may destroy the
        // new one.
        std::weak_ptr<void> new_alive = component ? component->get_lifetime() : std::weak_ptr<void>();
        old->process_message(m);
        if (component && new_alive.expired()) return;
    }
    if (component && impl_->focus == component) {
        GUIMessage m;
        m.type = GUIMessage::focus_change;
        m.focus_type = GUIMessage::gained_focus;
        m.target = component;
        component->process_message(m);
    }
}

// SDL_CaptureMouse keeps mouse events arriving while the pointer is outside the window; it is
// called only in window mode.
void GUIManager::set_capture_component(GUIComponent* component, bool capture) {
    if (capture) {
        impl_->capture = component;
        if (impl_->window) SDL_CaptureMouse(SDL_TRUE);
    } else if (impl_->capture == component) {
        impl_->capture = nullptr;
        if (impl_->window) SDL_CaptureMouse(SDL_FALSE);
    }
}

// A pointer event first updates hover tracking. It then goes to the capture holder, or to the
// proximity holder for proximity changes, or else to the topmost visible root that contains the
// point. A keyboard event goes to the focus, or, with no focus, to the last visible root added.
void GUIManager::deliver_input(const InputEvent& event) {
    GUIComponent* target = nullptr;
    if (event.is_pointer()) {
        impl_->last_mouse = event.mouse_pos;
        if (event.type == InputEvent::pointer_moved) {
            // Enter/leave tracking follows what is drawn, whatever takes input.
            GUIComponent* now_hot = nullptr;
            for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend() && !now_hot; ++it) {
                GUIComponent* r = *it;
                // get_component_at takes root-relative coordinates, hence the subtraction; a
                // pointer at (120, 80) over a root at (100, 50) asks for (20, 30).
                if (r->is_visible() && r->get_geometry().contains(event.mouse_pos))
                    now_hot = r->get_component_at(event.mouse_pos - r->get_geometry().get_top_left());
            }
            GUIComponent* old = impl_->hot;
            if (now_hot != old) {
                impl_->hot = now_hot;
                // Lets the code tell whether old's leave handler destroyed now_hot; enter is then
                // skipped, and it is also skipped when that handler changed hot again.
                std::weak_ptr<void> now_alive = now_hot ? now_hot->get_lifetime() : std::weak_ptr<void>();
                if (old) {
                    GUIMessage m;
                    m.type = GUIMessage::pointer;
                    m.pointer_type = GUIMessage::pointer_leave;
                    m.target = old;
                    old->process_message(m);
                }
                if (now_hot && !now_alive.expired() && impl_->hot == now_hot) {
                    GUIMessage m;
                    m.type = GUIMessage::pointer;
                    m.pointer_type = GUIMessage::pointer_enter;
                    m.target = now_hot;
                    now_hot->process_message(m);
                }
            }
        }
        target = impl_->capture;
        // A set proximity holder overrides the capture holder, but only for proximity changes.
        if (event.type == InputEvent::proximity_change && impl_->proximity) target = impl_->proximity;
        if (!target) {
            for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend(); ++it) {
                GUIComponent* r = *it;
                if (r->is_visible() && r->get_geometry().contains(event.mouse_pos)) {
                    // Input uses get_msg_component_at while hover uses get_component_at, so the
                    // hot component need not be the one that receives the event. Only the topmost
                    // root that contains the point is asked; the search does not go on to roots
                    // beneath it.
                    target = r->get_msg_component_at(event.mouse_pos - r->get_geometry().get_top_left());
                    break;
                }
            }
        }
    } else {
        target = impl_->focus;
        if (!target)
            for (auto it = impl_->roots.rbegin(); it != impl_->roots.rend() && !target; ++it)
                if ((*it)->is_visible()) target = *it;
    }
    if (!target) return;
    GUIMessage msg;
    msg.type = GUIMessage::input;
    msg.target = target;
    msg.input_event = event;
    deliver_message(msg);
}

void GUIManager::deliver_message(GUIMessage& msg) {
    if (!msg.target) return;
    // A filter that returns true drops the message. The filter may also mark it consumed or
    // replace its target, and both are read after the call.
    if (!impl_->filter.is_null() && impl_->filter.invoke(msg)) return;
    // The filter may have handed the message to another component.
    GUIComponent* target = msg.target;
    if (msg.consumed || !target) return;

    // The window position is saved once, so each component on the way up converts it into its own
    // coordinates instead of receiving a child's already-converted position.
    const Point window_pos = msg.input_event.mouse_pos;
    const bool pointer = msg.type == GUIMessage::input && msg.input_event.is_pointer();
    GUIComponent* root = target->get_top_level_component();
    // These lifetime handles protect the walk from handlers that destroy components: the walk
    // stops once the current component dies, and the default action is skipped once the root has
    // died.
    std::weak_ptr<void> root_alive = root->get_lifetime();
    // A focused component can block the default action only if focus is still the same after the
    // handlers ran.
    GUIComponent* focus_before = impl_->focus;

    // The target first, then its parents, while nobody consumes it.
    for (GUIComponent* c = target; c;) {
        std::weak_ptr<void> alive = c->get_lifetime();
        if (pointer) msg.input_event.mouse_pos = c->window_to_component_coords(window_pos);
        c->process_message(msg);
        if (msg.consumed || alive.expired()) break;
        c = c->get_parent_component();
    }
    if (msg.consumed || msg.type != GUIMessage::input || root_alive.expired()) return;

    // Default action: Enter and Esc not taken by the focus chain.
    const InputEvent& e = msg.input_event;
    // Only Enter and Esc presses go on to the default action.
    if (e.device != InputEvent::keyboard || e.type != InputEvent::pressed) return;
    if (e.id != keycode_enter && e.id != keycode_escape) return;
    if (focus_before && impl_->focus == focus_before && focus_before->get_blocks_default_action()) return;
    const bool want_default = e.id == keycode_enter;
    // Pre-order depth-first search over the target's top-level tree, skipping hidden subtrees.
    // Children are pushed from last to first so the first child is visited first. The first
    // enabled default component (for Enter) or cancel component (for Esc) runs its action, and
    // only that one.
    std::vector<GUIComponent*> stack{root};
    while (!stack.empty()) {
        GUIComponent* c = stack.back();
        stack.pop_back();
        if (!c->is_visible()) continue;
        if (c->is_enabled() && (want_default ? c->is_default() : c->is_cancel())) {
            c->func_default_action().invoke();
            return;
        }
        for (GUIComponent* k = c->get_last_child(); k; k = k->get_previous_sibling()) stack.push_back(k);
    }
}

} // namespace clan
