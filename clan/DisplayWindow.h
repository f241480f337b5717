#pragma once
#include "clan/DisplayWindowDescription.h"
#include "clan/PixelBuffer.h"
#include "clan/Rect.h"
#include "clan/Signal.h"
#include <cstdint>
#include <memory>
#include <string>

namespace clan {

class Canvas;
class Cursor;
class SDLCanvas;

// The one display window: an SDL window with an accelerated renderer (the
// OpenGL driver first, software as the fallback) and its canvas.
// Needs a live SetupDisplay. Throws Exception when no window can be made.
class DisplayWindow {
public:
    explicit DisplayWindow(const DisplayWindowDescription& desc);
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    Canvas& get_canvas();
    SDLCanvas& get_sdl_canvas();
    // Presents what was drawn since the last flip.
    void flip();

    void set_title(const std::string& title);
    std::string get_title() const;
    Rect get_geometry() const;          // position and size on the screen
    Rect get_viewport() const;          // (0, 0, width, height)
    void set_position(const Point& top_left);
    void set_size(const Size& size);
    void show(bool activate = true);
    void hide();
    bool is_visible() const;
    void minimize();
    void maximize();
    void restore();
    bool is_minimized() const;
    // Whether any of the window may be on the screen: false while it is
    // hidden, minimised, or wholly covered by other windows (the last where
    // the X server reports it: not under a compositing window manager).
    bool is_on_screen() const;
    bool is_maximized() const;
    void bring_to_front();
    // The usable desktop area of the window's display (without panels).
    Rect get_work_area() const;
    // Where the mouse cursor is on the screen.
    static Point get_mouse_screen_position();
    void set_cursor(const Cursor& cursor);
    void set_icon(const PixelBuffer& icon);
    // SDL's id of the window (never 0), and the native X11 window when there is one.
    uint32_t get_id() const;
    uint64_t get_native_handle() const;
    // The SDL_Window*, for the few places that talk to SDL directly.
    void* get_sdl_window() const;
    std::string get_renderer_name() const;

    // The user asked to close the window.
    Signal<>& sig_window_close();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace clan
