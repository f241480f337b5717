#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wui/Rect.h"
#include "wui/WindowDescription.h"

namespace wui {

class Region;
class XGraphics;
class WebEngine;

struct KeyModifiers {
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
};

// What a native window reports to its host window. All calls come on the UI
// thread, from the native layer's event handling.
class NativeWindowEvents {
public:
    virtual ~NativeWindowEvents() = default;
    // vk is a virtual-key code; text is what the key produced (UTF-8).
    virtual void NativeKey(bool down, int vk, const std::string& text, const KeyModifiers& mods, int raw) = 0;
    virtual void NativeChar(int code, const std::string& text, bool ime, const KeyModifiers& mods) = 0;
    // The input method's composition changed; empty text ends it.
    virtual void NativePreedit(const std::string& text, int cursorChars) = 0;
    // button: 0 left, 1 right, 2 middle, 5 and 6 the extra buttons; timeMs orders presses.
    virtual void NativeButton(int button, bool down, const Point& pos, uint32_t timeMs,
                              const KeyModifiers& mods) = 0;
    virtual void NativeWheel(bool up, const KeyModifiers& mods) = 0;
    virtual void NativeMotion(const Point& pos, const KeyModifiers& mods) = 0;
    virtual void NativeHover(const Point& pos) = 0;
    virtual void NativeLeave() = 0;
    virtual void NativeFocus(bool in) = 0;
    // state: 0 normal, 1 minimised, 2 maximised.
    virtual void NativeSize(int width, int height, int state) = 0;
    virtual void NativePaint(const Rect& area) = 0;
    // The user asked the window to close (frame button, window manager).
    virtual void NativeClose() = 0;
    virtual void NativeDestroyed() = 0;
};

class NativeWindow;

// A platform child control (a GtkWidget under GTK) in a host window's control
// layer, above the toolkit's drawing. Destroying it destroys the control.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    // rect is in the host window's client coordinates.
    virtual void Place(const Rect& rect) = 0;
    virtual void Show(bool visible) = 0;
    virtual bool IsShown() const = 0;
    virtual void Focus() = 0;
    virtual bool HasFocus() const = 0;
};

struct NativeWindowParams {
    std::string title;
    Rect rect;  // screen position and size of the client area
    uint32_t style = 0;
    uint32_t exStyle = 0;
    NativeWindow* owner = nullptr;
    NativeWindowHandle ownerHandle = 0;
    Size minimumSize;
    Size maximumSize;
};

// One native top-level window. Coordinates are client pixels unless named.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual bool IsValid() const = 0;
    virtual NativeWindowHandle GetHandle() const = 0;
    virtual Size GetClientSize() const = 0;
    // The outer rectangle on the screen (frame included where known).
    virtual Rect GetWindowRect() const = 0;
    virtual Point ClientToScreen(const Point& p) const = 0;
    virtual bool HasFocus() const = 0;
    virtual void GrabFocus() = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void Invalidate(const Rect& area) = 0;
    // rect is on the screen; clientArea says whether it excludes the frame.
    virtual void SetGeometry(const Rect& rect, bool clientArea) = 0;
    virtual void Enable(bool enable) = 0;
    virtual void Show(bool visible, bool activate) = 0;
    virtual bool IsShown() const = 0;
    virtual void BringToTop() = 0;
    virtual void SetCursor(int standardCursor) = 0;
    // Copies an area of the back buffer to the window.
    virtual void Blit(XGraphics& backBuffer, const Rect& area) = 0;
    // Null removes the shape.
    virtual void SetShape(const Region* region) = 0;
    // The picture the desktop shows for the window (title bar, task list),
    // from an image file; false when the file cannot be read as one.
    virtual bool SetIcon(const std::string& file) = 0;
    virtual Point GetPointerPosition() const = 0;
    virtual void WarpPointer(const Point& client) = 0;
    // Where the text caret is (client coordinates), so that the input
    // method's own windows open beside it.
    virtual void SetInputCursor(const Rect& caret) { (void)caret; }
    // The work area (screen less panels) of the monitor that holds the
    // window, or of the primary monitor when it lies on none.
    virtual Rect GetWorkArea() const = 0;
    // Takes a platform control (a GtkWidget under GTK) into the window's
    // control layer, hidden and unplaced; null when the window has no layer.
    virtual std::unique_ptr<NativeControl> AddControl(void* platformControl) = 0;
    // Makes an embedded browser in the window's control layer, hidden and
    // unplaced; null where the platform has none.
    virtual std::unique_ptr<WebEngine> CreateWebEngine() = 0;
};

// The native layer: makes windows and runs the platform's events.
class NativeBackend {
public:
    virtual ~NativeBackend() = default;
    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                             NativeWindowEvents* events) = 0;
    virtual Size GetScreenSize() const = 0;
    // Runs pending native events without blocking.
    virtual void Pump() = 0;
    // Wakes the UI thread; callable from any thread.
    virtual void WakeUp() = 0;
    // The desktop's clipboard text (UTF-8); this base keeps one in the process.
    // The text arrives through done, at once or from a later pump step.
    virtual void RequestClipboardText(const std::function<void(const std::string&)>& done) { done(clipboard_); }
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }

    // The process-wide backend: GTK when a display opens, else a headless one.
    static NativeBackend& Get();
    // The backend when one has been made; the pump step does not start one.
    static NativeBackend* GetIfCreated();
    // Replaces it (tests install the fake before any window exists).
    static void Install(std::unique_ptr<NativeBackend> backend);
    // Wakes the UI thread through the installed backend, if any.
    static void WakeUiThread();

private:
    std::string clipboard_;
};

// The GTK backend, or null when no display can be opened.
std::unique_ptr<NativeBackend> CreateGtkBackend();

} // namespace wui
