/*
 * Keeps one native HostWindow per top-level record and forwards the Manager's requests to it.
 * CreateWindow builds the host and wires its focus, resize, paint, close and input signals back to
 * the Manager, tagged with the record. Every other call looks the record up with Find. When no
 * host exists, each quietly does nothing or returns an empty value, except GetGraphics, which
 * throws. The map owns the hosts, and the record holding the mouse capture is kept beside it.
 */
#include "wui/WindowManager.h"

#include <stdexcept>

#include "wui/HostWindow.h"
#include "wui/Manager.h"
#include "wui/TopLevelWindow.h"

namespace wui {

WindowManager::WindowManager(Manager* manager) : manager_(manager) {}

WindowManager::~WindowManager()
{
    // Each host leaves the map before it is destroyed at the end of the loop body. The loop also
    // re-reads begin() on every pass, so entries that go away while a host is torn down leave no
    // stale iterator.
    while (!hostWindows_.empty()) {
        auto it = hostWindows_.begin();
        std::unique_ptr<HostWindow> host = std::move(it->second);
        hostWindows_.erase(it);
    }
}

HostWindow* WindowManager::Find(TopLevelWindow* window) const
{
    if (!window)
        return nullptr;
    auto it = hostWindows_.find(window);
    return it != hostWindows_.end() ? it->second.get() : nullptr;
}

void WindowManager::CreateWindow(TopLevelWindow* window, TopLevelWindow* owner, WindowDescription description)
{
    // If the owner has no host, Find gives null and the description gets no owner host.
    if (owner)
        description.SetOwnerHost(Find(owner));
    auto host = std::make_unique<HostWindow>(description);
    // The lambdas capture the manager and record pointers by value, so each callback reaches the
    // Manager with its own record.
    Manager* m = manager_;
    host->SigLostFocus.connect([m, window] { m->OnDeactivated(window); });
    host->SigGotFocus.connect([m, window] { m->OnActivated(window); });
    host->SigResize.connect([m, window](int w, int h) { m->OnResized(window, Size(w, h)); });
    host->SigPaint.connect([m, window](const Rect& r) { m->OnPaint(window, r); });
    // The close callback hands back whatever OnClose returns.
    host->SigWindowClose.connect([m, window] { return m->OnClose(window); });
    host->ConnectInput([m, window](const InputEvent& e, const InputState& s) { m->OnInput(window, e, s); });
    hostWindows_[window] = std::move(host);
}

void WindowManager::DestroyWindow(TopLevelWindow* window)
{
    // Capture is dropped first, so captureHandle_ never names a record whose host is gone.
    if (captureHandle_ == window)
        CaptureMouse(window, false);
    auto it = hostWindows_.find(window);
    if (it == hostWindows_.end())
        return;
    // Out of the map first: the host's tooltip is a window of its own and
    // comes back here while the host goes.
    std::unique_ptr<HostWindow> host = std::move(it->second);
    hostWindows_.erase(it);
    HostWindow::Release(std::move(host));
}

void WindowManager::EnableWindow(TopLevelWindow* window, bool enable)
{
    if (HostWindow* h = Find(window))
        h->Enable(enable);
}

bool WindowManager::HasFocus(TopLevelWindow* window) const
{
    HostWindow* h = Find(window);
    return h ? h->HasFocus() : false;
}

void WindowManager::SetVisible(TopLevelWindow* window, bool visible, bool activate)
{
    if (HostWindow* h = Find(window))
        h->Show(visible, activate);
}

void WindowManager::SetGeometry(TopLevelWindow* window, const Rect& rect, bool clientArea)
{
    if (HostWindow* h = Find(window))
        h->SetGeometry(rect, clientArea);
}

Rect WindowManager::GetGeometry(TopLevelWindow* window, bool clientArea) const
{
    HostWindow* h = Find(window);
    if (!h)
        return Rect();
    if (clientArea) {
        Rect c = h->GetClientRect();
        // Client geometry is the screen point of client (0, 0) combined with the client rect's
        // size.
        return Rect(h->ClientToScreen(Point(0, 0)), c.GetSize());
    }
    return h->GetWindowRect();
}

Point WindowManager::WindowToScreen(TopLevelWindow* window, const Point& p, bool clientArea) const
{
    HostWindow* h = Find(window);
    if (!h)
        return Point();
    if (clientArea)
        return h->ClientToScreen(p);
    Rect w = h->GetWindowRect();
    // Outside the client area the point is taken relative to the window rect's origin, e.g. (5, 5)
    // in a window at (100, 50) gives (105, 55).
    return Point(p.x + w.x, p.y + w.y);
}

XGraphics* WindowManager::GetGraphics(TopLevelWindow* window) const
{
    HostWindow* h = Find(window);
    if (!h)
        throw std::runtime_error("Cannot find window handle");
    return &h->GetBackBuffer();
}

void WindowManager::Update(TopLevelWindow* window, const Rect& rect)
{
    if (HostWindow* h = Find(window))
        h->Blit(rect);
}

void WindowManager::CaptureMouse(TopLevelWindow* window, bool capture)
{
    HostWindow* h = Find(window);
    // Capturing records the window even when it has no host. Releasing acts only for the current
    // holder, so a release from any other window is ignored.
    if (capture) {
        if (h)
            h->SetCapture(true);
        captureHandle_ = window;
    } else if (captureHandle_ == window) {
        if (h)
            h->SetCapture(false);
        captureHandle_ = nullptr;
    }
}

void WindowManager::BringToFront(TopLevelWindow* window)
{
    if (HostWindow* h = Find(window))
        h->BringToTop();
}

void WindowManager::RequestRepaint(TopLevelWindow* window, const Rect& rect)
{
    if (HostWindow* h = Find(window))
        h->Invalidate(rect);
}

HostWindow* WindowManager::GetHostWindow(TopLevelWindow* window) const { return Find(window); }

Tooltip* WindowManager::GetTooltip(TopLevelWindow* window)
{
    HostWindow* h = Find(window);
    return h ? h->GetTooltip() : nullptr;
}

void WindowManager::SetCursor(TopLevelWindow* window, int cursor)
{
    if (HostWindow* h = Find(window))
        h->SetStandardCursor(cursor);
}

} // namespace wui
