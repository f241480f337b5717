#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "wui/NativeWindow.h"
#include "wui/Region.h"

namespace wui {

// A native window that only records what the toolkit asks of it. Tests drive
// events through its host's NativeWindowEvents.
class FakeNativeWindow : public NativeWindow {
public:
    FakeNativeWindow(const NativeWindowParams& params, NativeWindowEvents* events);
    ~FakeNativeWindow() override;

    bool IsValid() const override { return true; }
    NativeWindowHandle GetHandle() const override { return handle_; }
    Size GetClientSize() const override { return rect_.GetSize(); }
    Rect GetWindowRect() const override { return rect_; }
    Point ClientToScreen(const Point& p) const override { return Point(p.x + rect_.x, p.y + rect_.y); }
    bool HasFocus() const override { return focused_; }
    void GrabFocus() override { ++focusGrabs; }
    void SetCapture(bool capture) override { captured = capture; }
    void Invalidate(const Rect& area) override { invalidated.push_back(area); }
    void SetGeometry(const Rect& rect, bool clientArea) override;
    void Enable(bool enable) override { enabled = enable; }
    void Show(bool visible, bool activate) override;
    bool IsShown() const override { return shown; }
    void BringToTop() override { ++raised; }
    void SetCursor(int standardCursor) override { cursor = standardCursor; }
    void Blit(XGraphics& backBuffer, const Rect& area) override;
    void SetShape(const Region* region) override;
    Point GetPointerPosition() const override { return pointer; }
    void WarpPointer(const Point& client) override { pointer = client; }
    Rect GetWorkArea() const override;

    // Gives or takes the keyboard focus and tells the host, as the desktop would.
    void SetFocused(bool focused);
    NativeWindowEvents* Events() const { return events_; }

    NativeWindowParams params;
    bool shown = false;
    bool activated = false;
    bool enabled = true;
    bool captured = false;
    int cursor = -1;
    int raised = 0;
    int focusGrabs = 0;
    int blits = 0;
    Rect lastBlit;
    bool hasShape = false;
    Region shape;
    Point pointer;
    std::vector<Rect> invalidated;

private:
    NativeWindowEvents* events_;
    Rect rect_;
    bool focused_ = false;
    NativeWindowHandle handle_;
};

class FakeNativeBackend : public NativeBackend {
public:
    FakeNativeBackend();
    ~FakeNativeBackend() override;

    // Installs a fresh fake as the process backend and returns it.
    static FakeNativeBackend* Install();
    // The installed fake, or null when another backend is installed.
    static FakeNativeBackend* Current();

    std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                     NativeWindowEvents* events) override;
    Size GetScreenSize() const override { return screen; }
    void Pump() override { ++pumps; }
    void WakeUp() override { ++wakeups; }

    // Live windows, in creation order.
    const std::vector<FakeNativeWindow*>& Windows() const { return windows_; }
    FakeNativeWindow* Last() const { return windows_.empty() ? nullptr : windows_.back(); }
    void Forget(FakeNativeWindow* w);

    Size screen{1920, 1080};
    // One monitor, with a panel along the bottom.
    Rect workArea{0, 0, 1920, 1040};
    int pumps = 0;
    std::atomic<int> wakeups{0};

private:
    std::vector<FakeNativeWindow*> windows_;
};

} // namespace wui
