/*
 * Stands in for the native windowing backend in tests. Install hands a FakeNativeBackend to
 * NativeBackend::Install and keeps it as the current one. Its windows record geometry, visibility,
 * shape, blits and controls, and pass size and focus changes to their event sink. Windows list
 * themselves with the backend and leave the list when destroyed; controls join their window and
 * are detached when it goes. FakeWebEngine keeps a list of live instances and replays navigation,
 * meta and draw events on demand.
 */
#include "wui/FakeNativeBackend.h"

#include <algorithm>

#include "wui/HostWindow.h"

namespace wui {

namespace {
FakeNativeBackend* g_current = nullptr;
// Pre-incremented, so each window gets the next value after this start, unique for the process and
// never reused.
NativeWindowHandle g_nextHandle = 0x1000;
} // namespace

FakeNativeWindow::FakeNativeWindow(const NativeWindowParams& p, NativeWindowEvents* events)
    : params(p), events_(events), rect_(p.rect), handle_(++g_nextHandle)
{
    shown = (p.style & WindowStyle::Visible) != 0;
}

FakeNativeWindow::~FakeNativeWindow()
{
    // Detaches the controls, so their destructors do not touch the freed window.
    for (FakeNativeControl* c : controls)
        c->window = nullptr;
    // If the backend is already gone, the window has no list to leave.
    if (g_current)
        g_current->Forget(this);
}

void FakeNativeWindow::SetGeometry(const Rect& rect, bool)
{
    Size before = rect_.GetSize();
    rect_ = rect;
    // Only a size change fires NativeSize; a pure move is silent.
    if (before != rect.GetSize())
        events_->NativeSize(rect.width, rect.height, 0);
}

void FakeNativeWindow::Show(bool visible, bool activate)
{
    shown = visible;
    // Hiding does not clear activated, so it records whether the window was ever activated.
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
    // A null region clears the shape flag and resets the stored shape.
    shape = region ? *region : Region();
}

// Without a current backend the work area is empty.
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
    // The global is cleared only if it still points to this backend.
    if (g_current == this)
        g_current = nullptr;
}

FakeNativeBackend* FakeNativeBackend::Install()
{
    auto fake = std::make_unique<FakeNativeBackend>();
    FakeNativeBackend* raw = fake.get();
    NativeBackend::Install(std::move(fake));
    // The raw pointer stays valid while NativeBackend owns the object; Current returns null once
    // the backend is destroyed.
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

namespace wui {

namespace {
std::vector<FakeWebEngine*>& LiveEngines()
{
    static std::vector<FakeWebEngine*> engines;
    return engines;
}
} // namespace

FakeNativeControl::FakeNativeControl(FakeNativeWindow* w) : window(w) { window->controls.push_back(this); }

FakeNativeControl::~FakeNativeControl()
{
    if (window)
        window->controls.erase(std::remove(window->controls.begin(), window->controls.end(), this),
                               window->controls.end());
}

void FakeNativeControl::Focus()
{
    // Focus is exclusive among one window's controls. A detached control only sets its own flag.
    if (window)
        for (FakeNativeControl* c : window->controls)
            c->focused = false;
    focused = true;
}

std::unique_ptr<NativeControl> FakeNativeWindow::AddControl(void*)
{
    // Without a control layer no control can be added, so CreateWebEngine returns null too.
    if (!controlLayer)
        return nullptr;
    return std::make_unique<FakeNativeControl>(this);
}

std::unique_ptr<WebEngine> FakeNativeWindow::CreateWebEngine()
{
    std::unique_ptr<NativeControl> control = AddControl(nullptr);
    if (!control)
        return nullptr;
    return std::make_unique<FakeWebEngine>(std::move(control));
}

FakeWebEngine::FakeWebEngine(std::unique_ptr<NativeControl> control) : control_(std::move(control))
{
    LiveEngines().push_back(this);
}

FakeWebEngine::~FakeWebEngine()
{
    auto& all = LiveEngines();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<FakeWebEngine*>& FakeWebEngine::All() { return LiveEngines(); }

void FakeWebEngine::LoadUri(const std::string& url)
{
    // Every load is recorded, even when no listener is set.
    loads.push_back(url);
    // As the real one: nothing goes ahead without a listener to ask; the
    // program's own navigations are the top frame's, and a page that goes
    // ahead is shown at once.
    if (!events_)
        return;
    // Command addresses go only to EngineCommand. Other addresses are committed and recorded in
    // entered only when EngineBeforeNavigate returns false.
    if (IsCommandAddress(url)) {
        events_->EngineCommand(url, true);
    } else if (!events_->EngineBeforeNavigate(url)) {
        entered.push_back(url);
        events_->EnginePageCommitted(url);
    }
}

void FakeWebEngine::QueryMeta(const std::string& name)
{
    queries.push_back(name);
    if (!events_)
        return;
    // The first entry with this name and non-empty content answers the query; otherwise empty
    // content is reported.
    for (const auto& m : metas)
        if (m.first == name && !m.second.empty()) {
            events_->EngineMetaContent(name, m.second);
            return;
        }
    events_->EngineMetaContent(name, std::string());
}

void FakeWebEngine::Finish()
{
    if (events_)
        events_->EngineLoadFinished();
}

void FakeWebEngine::Fail()
{
    if (events_)
        events_->EngineLoadFailed();
}

void FakeWebEngine::ShowWhenDrawn()
{
    // With drawLater set, EnginePageDrawn waits for an explicit Draw.
    veiled = true;
    control_->Show(true);
    if (!drawLater)
        Draw();
}

void FakeWebEngine::Draw()
{
    // Only a veiled engine reports, so each ShowWhenDrawn produces at most one EnginePageDrawn.
    if (!veiled)
        return;
    veiled = false;
    if (events_)
        events_->EnginePageDrawn();
}

} // namespace wui
