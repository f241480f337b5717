#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "wui/NativeWindow.h"
#include "wui/Region.h"
#include "wui/WebEngine.h"

namespace wui {

class FakeNativeWindow;

// A child control in a fake window's control layer: records what it is asked.
class FakeNativeControl : public NativeControl {
public:
    explicit FakeNativeControl(FakeNativeWindow* window);
    ~FakeNativeControl() override;
    void Place(const Rect& r) override { rect = r; }
    void Show(bool visible) override { shown = visible; }
    bool IsShown() const override { return shown; }
    void Focus() override;
    bool HasFocus() const override { return focused; }

    FakeNativeWindow* window;  // null once the window is gone
    Rect rect;
    bool shown = false;
    bool focused = false;
};

// A browser that loads nothing: it asks its listener before each navigation,
// as the real one does, and records the rest. Tests finish or fail loads.
class FakeWebEngine : public WebEngine {
public:
    explicit FakeWebEngine(std::unique_ptr<NativeControl> control);
    ~FakeWebEngine() override;

    void Place(const Rect& r) override { control_->Place(r); }
    void Show(bool visible) override
    {
        veiled = false;
        control_->Show(visible);
    }
    void Focus() override { control_->Focus(); }
    void Advise(WebEngineEvents* events) override { events_ = events; }
    void LoadUri(const std::string& url) override;
    void QueryMeta(const std::string& name) override;
    void ShowFailure() override { ++failuresShown; }
    // Shown to the engine only; drawn at once unless the test holds it.
    void ShowWhenDrawn() override;

    // Ends the current load as the engine would, answering meta queries
    // from metas (name, content).
    void Finish();
    void Fail();
    // The page held back by drawLater has been drawn.
    void Draw();
    WebEngineEvents* Events() const { return events_; }
    const FakeNativeControl& Control() const { return static_cast<const FakeNativeControl&>(*control_); }
    const Rect& rect() const { return Control().rect; }
    bool shown() const { return Control().shown; }

    std::vector<std::string> loads;    // what was asked to load
    std::vector<std::string> entered;  // navigations that went ahead
    std::vector<std::pair<std::string, std::string>> metas;
    std::vector<std::string> queries;
    int failuresShown = 0;
    bool drawLater = false;  // the page is drawn only when the test says so
    bool veiled = false;     // shown to the engine, not yet to the player

    // Live engines, in creation order.
    static const std::vector<FakeWebEngine*>& All();

private:
    std::unique_ptr<NativeControl> control_;
    WebEngineEvents* events_ = nullptr;
};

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
    bool SetIcon(const std::string& file) override
    {
        icon = file;
        return true;
    }
    Point GetPointerPosition() const override { return pointer; }
    void WarpPointer(const Point& client) override { pointer = client; }
    Rect GetWorkArea() const override;
    std::unique_ptr<NativeControl> AddControl(void* platformControl) override;
    std::unique_ptr<WebEngine> CreateWebEngine() override;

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
    std::string icon;  // the last icon file asked for
    Point pointer;
    std::vector<Rect> invalidated;
    // Live controls in the window's control layer, in creation order.
    std::vector<FakeNativeControl*> controls;
    // Tests that want a window without a control layer clear this.
    bool controlLayer = true;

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
