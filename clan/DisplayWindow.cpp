#include "clan/DisplayWindow.h"

#include "clan/Cursor.h"
#include "clan/CursorImpl.h"
#include "clan/Exception.h"
#include "clan/Log.h"
#include "clan/SDLCanvas.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace clan {

struct DisplayWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SDLCanvas> canvas;
    Cursor cursor;
    Signal<> sig_close;
    uint64_t x11_window = 0;
    bool covered = false;  // wholly, by the X server's last word
};

namespace {

int find_driver(const char* name) {
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

// The shared objects in the process now, by path.
std::set<std::string> loaded_objects() {
    std::set<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::strchr(info->dlpi_name, '/'))
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &paths);
    return paths;
}

// An OpenGL driver keeps state meant to last the process in its own statics
// (Mesa's pool of executable memory, for one) and never frees it. SDL unloads
// the driver when it closes its display at the end; those blocks would then
// be pointed to from nowhere, lost to the leak checker, and a driver loaded
// again would start another pool. Whether anything else still holds the
// driver then (GTK does, where it asked OpenGL for its visuals itself) must
// not decide it: what making a window loaded stays until the process ends.
void keep_loaded_since(const std::set<std::string>& before) {
    for (const std::string& path : loaded_objects()) {
        if (before.count(path)) continue;
        if (void* object = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(object);
    }
}

// The display windows whose visibility the X server reports to us.
std::vector<DisplayWindow::Impl*>& watched_windows() {
    static std::vector<DisplayWindow::Impl*> windows;
    return windows;
}

// SDL passes X events on only as its window-manager events (which the frame
// loop skips); it reports no change of visibility of its own.
int read_visibility(void*, SDL_Event* ev) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (ev->type != SDL_SYSWMEVENT) return 0;
    const SDL_SysWMmsg* msg = ev->syswm.msg;
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != VisibilityNotify) return 0;
    const XVisibilityEvent& v = msg->msg.x11.event.xvisibility;
    for (DisplayWindow::Impl* w : watched_windows())
        if (w->x11_window == uint64_t(v.window)) w->covered = v.state == VisibilityFullyObscured;
#else
    (void)ev;
#endif
    return 0;
}

void watch_visibility(DisplayWindow::Impl& impl) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    // Added to what SDL asked for on the same connection, which it replaces.
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
    impl.x11_window = uint64_t(info.info.x11.window);
    if (watched_windows().empty()) {
        SDL_AddEventWatch(read_visibility, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    watched_windows().push_back(&impl);
#else
    (void)impl;
#endif
}

void unwatch_visibility(DisplayWindow::Impl& impl) {
    auto& windows = watched_windows();
    const auto it = std::find(windows.begin(), windows.end(), &impl);
    if (it == windows.end()) return;
    windows.erase(it);
    if (windows.empty()) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        SDL_DelEventWatch(read_visibility, nullptr);
    }
}

} // namespace

DisplayWindow::DisplayWindow(const DisplayWindowDescription& desc) : impl_(std::make_unique<Impl>()) {
    // The click that gives a window the keyboard back (from a toolkit window,
    // under a window manager) is a click like any other. SDL drops a press
    // that comes within a few milliseconds of the focus unless told not to.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!desc.visible) flags |= SDL_WINDOW_HIDDEN;
    if (!desc.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const std::set<std::string> before = loaded_objects();
    const int x = desc.position.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : desc.position.x;
    const int y = desc.position.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : desc.position.y;
    impl_->window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.size.width, desc.size.height, flags);
    if (!impl_->window) {
        // Some drivers have no OpenGL; the software renderer needs none.
        impl_->window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.size.width, desc.size.height,
                                         flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!impl_->window) throw Exception(std::string("Cannot create the window: ") + SDL_GetError());

    const Uint32 vsync = desc.swap_interval > 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
    const int gl = find_driver("opengl");
    if (gl >= 0) impl_->renderer = SDL_CreateRenderer(impl_->window, gl, SDL_RENDERER_ACCELERATED | vsync);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!impl_->renderer && desc.allow_software) {
        log_line(std::string("No accelerated renderer (") + SDL_GetError() + "), using the software one");
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl_->renderer) {
        const std::string err = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        throw Exception("Cannot create a renderer: " + err);
    }
    keep_loaded_since(before);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    impl_->canvas = std::make_unique<SDLCanvas>(impl_->renderer);
    watch_visibility(*impl_);
}

DisplayWindow::~DisplayWindow() {
    unwatch_visibility(*impl_);
    impl_->canvas.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
}

Canvas& DisplayWindow::get_canvas() { return *impl_->canvas; }
SDLCanvas& DisplayWindow::get_sdl_canvas() { return *impl_->canvas; }

void DisplayWindow::flip() {
    impl_->canvas->flush();
    SDL_RenderPresent(impl_->renderer);
}

void DisplayWindow::set_title(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
std::string DisplayWindow::get_title() const { return SDL_GetWindowTitle(impl_->window); }

Rect DisplayWindow::get_geometry() const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(impl_->window, &x, &y);
    SDL_GetWindowSize(impl_->window, &w, &h);
    return Rect(Point(x, y), Size(w, h));
}

Rect DisplayWindow::get_viewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return Rect(0, 0, w, h);
}

void DisplayWindow::set_position(const Point& p) { SDL_SetWindowPosition(impl_->window, p.x, p.y); }
void DisplayWindow::set_size(const Size& s) { SDL_SetWindowSize(impl_->window, s.width, s.height); }

void DisplayWindow::show(bool activate) {
    SDL_ShowWindow(impl_->window);
    if (activate) SDL_RaiseWindow(impl_->window);
}

void DisplayWindow::hide() { SDL_HideWindow(impl_->window); }
bool DisplayWindow::is_visible() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_SHOWN) != 0; }
void DisplayWindow::minimize() { SDL_MinimizeWindow(impl_->window); }
void DisplayWindow::maximize() { SDL_MaximizeWindow(impl_->window); }
void DisplayWindow::restore() { SDL_RestoreWindow(impl_->window); }
bool DisplayWindow::is_minimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }
bool DisplayWindow::is_on_screen() const {
    const Uint32 flags = SDL_GetWindowFlags(impl_->window);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) && !impl_->covered;
}
bool DisplayWindow::is_maximized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MAXIMIZED) != 0; }
void DisplayWindow::bring_to_front() { SDL_RaiseWindow(impl_->window); }

Rect DisplayWindow::get_work_area() const {
    SDL_Rect r{0, 0, 0, 0};
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0) display = 0;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
    return Rect(Point(r.x, r.y), Size(r.w, r.h));
}

Point DisplayWindow::get_mouse_screen_position() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return Point(x, y);
}

void DisplayWindow::set_cursor(const Cursor& cursor) {
    impl_->cursor = cursor; // keep it alive while shown
    if (cursor.impl() && cursor.impl()->cursor) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor.impl()->cursor));
    else SDL_SetCursor(SDL_GetDefaultCursor());
}

void DisplayWindow::set_icon(const PixelBuffer& icon) {
    if (icon.is_null()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.get_data()), icon.get_width(),
                                                        icon.get_height(), 32, icon.get_pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(impl_->window, s);
    SDL_FreeSurface(s);
}

uint32_t DisplayWindow::get_id() const { return SDL_GetWindowID(impl_->window); }

uint64_t DisplayWindow::get_native_handle() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return uint64_t(info.info.x11.window);
#endif
    return 0;
}

void* DisplayWindow::get_sdl_window() const { return impl_->window; }

std::string DisplayWindow::get_renderer_name() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0) return std::string();
    return info.name;
}

Signal<>& DisplayWindow::sig_window_close() { return impl_->sig_close; }

} // namespace clan
