#include "wui/FakeNativeBackend.h"

#include <algorithm>

#include "wui/HostWindow.h"

namespace wui {

namespace {
FakeNativeBackend* g_current = nullptr;
NativeWindowHandle g_nextHandle = 0x1000;
} // namespace

FakeNativeWindow::FakeNativeWindow(const NativeWindowParams& p, NativeWindowEvents* events)
    : params(p), events_(events), rect_(p.rect), handle_(++g_nextHandle)
{
    shown = (p.style & WindowStyle::Visible) != 0;
}

FakeNativeWindow::~FakeNativeWindow()
{
    if (g_current)
        g_current->Forget(this);
}

void FakeNativeWindow::SetGeometry(const Rect& rect, bool)
{
    Size before = rect_.GetSize();
    rect_ = rect;
    if (before != rect.GetSize())
        events_->NativeSize(rect.width, rect.height, 0);
}

void FakeNativeWindow::Show(bool visible, bool activate)
{
    shown = visible;
    if (visible && activate)
        activated = true;
}

void FakeNativeWindow::Blit(XGraphics&, const Rect& area)
{
    ++blits;
    lastBlit = area;
}

void FakeNativeWindow::SetShape(const Region* region)
{
    hasShape = region != nullptr;
    shape = region ? *region : Region();
}

Rect FakeNativeWindow::GetWorkArea() const { return g_current ? g_current->workArea : Rect(); }

void FakeNativeWindow::SetFocused(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    events_->NativeFocus(focused);
}

FakeNativeBackend::FakeNativeBackend() = default;

FakeNativeBackend::~FakeNativeBackend()
{
    if (g_current == this)
        g_current = nullptr;
}

FakeNativeBackend* FakeNativeBackend::Install()
{
    auto fake = std::make_unique<FakeNativeBackend>();
    FakeNativeBackend* raw = fake.get();
    NativeBackend::Install(std::move(fake));
    g_current = raw;
    return raw;
}

FakeNativeBackend* FakeNativeBackend::Current() { return g_current; }

std::unique_ptr<NativeWindow> FakeNativeBackend::CreateNativeWindow(const NativeWindowParams& params,
                                                                    NativeWindowEvents* events)
{
    auto w = std::make_unique<FakeNativeWindow>(params, events);
    windows_.push_back(w.get());
    return w;
}

void FakeNativeBackend::Forget(FakeNativeWindow* w)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

} // namespace wui
