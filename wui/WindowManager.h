/*
 * Declares the map from top-level records to their native host windows, together with the
 * operations the Manager calls on them. Records are matched by address, and the map owns each host
 * through unique_ptr.
 */
#pragma once
#include <map>
#include <memory>

#include "wui/Rect.h"
#include "wui/WindowDescription.h"

namespace wui {

class HostWindow;
class Manager;
class Tooltip;
class XGraphics;
// Used only by pointer, as the map key.
struct TopLevelWindow;

// The Manager's only way to the native windows, by top-level record.
class WindowManager {
public:
    explicit WindowManager(Manager* manager);
    // Not copyable, since each host is owned uniquely by the map.
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    void CreateWindow(TopLevelWindow* window, TopLevelWindow* owner, WindowDescription description);
    void DestroyWindow(TopLevelWindow* window);
    void EnableWindow(TopLevelWindow* window, bool enable);
    bool HasFocus(TopLevelWindow* window) const;
    void SetVisible(TopLevelWindow* window, bool visible, bool activate);
    void SetGeometry(TopLevelWindow* window, const Rect& rect, bool clientArea);
    Rect GetGeometry(TopLevelWindow* window, bool clientArea) const;
    Point WindowToScreen(TopLevelWindow* window, const Point& p, bool clientArea) const;
    // Throws std::runtime_error "Cannot find window handle" without a host.
    XGraphics* GetGraphics(TopLevelWindow* window) const;
    void Update(TopLevelWindow* window, const Rect& rect);
    void CaptureMouse(TopLevelWindow* window, bool capture);
    void BringToFront(TopLevelWindow* window);
    void RequestRepaint(TopLevelWindow* window, const Rect& rect);
    HostWindow* GetHostWindow(TopLevelWindow* window) const;
    Tooltip* GetTooltip(TopLevelWindow* window);
    void SetCursor(TopLevelWindow* window, int cursor);
    TopLevelWindow* GetCaptureWindow() const { return captureHandle_; }

private:
    HostWindow* Find(TopLevelWindow* window) const;

    // The record holding the mouse capture, or null; CaptureMouse sets and clears it, and
    // DestroyWindow clears it for a window that goes.
    TopLevelWindow* captureHandle_ = nullptr;
    std::map<TopLevelWindow*, std::unique_ptr<HostWindow>> hostWindows_;
    // Not owned; copied into every host callback that CreateWindow makes.
    Manager* manager_;
};

} // namespace wui
