/*
 * Keeps one record per top-level widget, holding its root, its focus widget and its owner, and has
 * the window manager make a native window for each. Host window events come back through the On
 * methods, which check that the record is still listed, turn the event into a message and dispatch
 * it. Dispatch delivers the message to the filter, to the target's process signal and to the
 * message's default handling, then bubbles input messages up to parents. Any slot may delete
 * widgets, so each step holds a WidgetRef and stops when it goes null.
 */
#include "wui/Manager.h"

#include <algorithm>

#include "wui/HostWindow.h"
#include "wui/InputDevice.h"
#include "wui/KeepAlive.h"
#include "wui/Message.h"
#include "wui/ResourceManager.h"
#include "wui/ThemeRegistry.h"
#include "wui/Widget.h"
#include "wui/WindowManager.h"

namespace wui {

Manager& Manager::Instance()
{
    // The native layer is made first so that it outlives the manager.
    NativeBackend::Get();
    static Manager manager;
    return manager;
}

Manager::Manager()
    : filter_(std::make_shared<FilterSignal>()),
      windowManager_(std::make_unique<WindowManager>(this)),
      resourceManager_(std::make_unique<ResourceManager>())
{
    // Made now so that they outlive the manager: its destructor closes the
    // windows left open, which leave these registries.
    HostWindow::Registry();
    KeepAlive::GetObjects();
    NullGraphics();
}

Manager::~Manager()
{
    while (!topLevels_.empty()) {
        Widget* root = topLevels_.front()->root;
        size_t before = topLevels_.size();
        delete root;
        // A root that did not take its record along would loop forever.
        if (topLevels_.size() == before)
            topLevels_.pop_front();
    }
    // Released only after the loop, so the window manager still exists while the roots are being
    // deleted.
    windowManager_.reset();
    resourceManager_.reset();
    themeRegistry_.reset();
}

void Manager::AddTopLevel(Widget* widget, Widget* owner, const WindowDescription& description)
{
    auto record = std::make_unique<TopLevelWindow>();
    record->root = widget;
    record->focus = widget;
    record->owner = owner;
    TopLevelWindow* raw = record.get();
    // The record is listed before CreateWindow, so FindTopLevel and IsLiveRecord already find it
    // if the window manager calls back during creation. The owner's record is found by climbing
    // from the owner to its top level, and is null when there is no owner.
    topLevels_.push_back(std::move(record));
    windowManager_->CreateWindow(raw, FindTopLevel(owner), description);
}

TopLevelWindow* Manager::FindTopLevel(Widget* widget) const
{
    if (!widget)
        return nullptr;
    // Any widget inside a top level maps to that top level's record; a widget whose top-level
    // widget has no record gets null.
    Widget* top = widget->GetTopLevelWidget();
    for (const auto& r : topLevels_)
        if (r->root == top)
            return r.get();
    return nullptr;
}

bool Manager::IsLiveRecord(const TopLevelWindow* record) const
{
    for (const auto& r : topLevels_)
        if (r.get() == record)
            return true;
    return false;
}

std::vector<Widget*> Manager::GetTopLevels() const
{
    std::vector<Widget*> out;
    for (const auto& r : topLevels_)
        out.push_back(r->root);
    return out;
}

void Manager::OnWidgetDestroyed(Widget* widget)
{
    // Capture is released on whichever window the window manager reports as capturing, then
    // forgotten here.
    if (capture_ == widget) {
        if (TopLevelWindow* w = windowManager_->GetCaptureWindow())
            windowManager_->CaptureMouse(w, false);
        capture_ = nullptr;
    }
    if (hot_ == widget)
        hot_ = nullptr;
    for (;;) {
        // Owned top levels are deleted one at a time. If deleting a root leaves its record listed,
        // clearing the owner stops the search from finding the same record again.
        auto it = std::find_if(topLevels_.begin(), topLevels_.end(),
                               [widget](const std::unique_ptr<TopLevelWindow>& r) { return r->owner == widget; });
        if (it == topLevels_.end())
            break;
        Widget* owned = (*it)->root;
        size_t before = topLevels_.size();
        delete owned;
        if (topLevels_.size() == before)
            (*it)->owner = nullptr;
    }
    // A child goes after it was unlinked, so its top level cannot be found by
    // climbing: clear it from every record.
    for (auto it = topLevels_.begin(); it != topLevels_.end(); ++it) {
        if ((*it)->focus == widget)
            (*it)->focus = nullptr;
        if ((*it)->root == widget) {
            // The record leaves the list before DestroyWindow, so any callback it causes fails
            // IsLiveRecord; the record is freed when this block ends.
            std::unique_ptr<TopLevelWindow> record = std::move(*it);
            topLevels_.erase(it);
            windowManager_->DestroyWindow(record.get());
            break;
        }
    }
}

void Manager::SetCapture(Widget* widget, bool capture)
{
    if (capture) {
        capture_ = widget;
        windowManager_->CaptureMouse(FindTopLevel(widget), true);
    } else if (widget && widget == capture_) {
        windowManager_->CaptureMouse(FindTopLevel(widget), false);
        if (TopLevelWindow* w = windowManager_->GetCaptureWindow())
            windowManager_->CaptureMouse(w, false);
        capture_ = nullptr;
    }
}

void Manager::Invalidate(const Rect& rect, Widget* topLevel)
{
    // The rect is in top-level coordinates; a widget that is not a listed root gets no repaint.
    for (const auto& r : topLevels_)
        if (r->root == topLevel) {
            windowManager_->RequestRepaint(r.get(), rect);
            return;
        }
}

bool Manager::HasFocus(Widget* widget) const
{
    TopLevelWindow* r = FindTopLevel(widget);
    return r && r->focus == widget && windowManager_->HasFocus(r);
}

Widget* Manager::GetFocusWidget(Widget* widget) const
{
    TopLevelWindow* r = FindTopLevel(widget);
    return r ? r->focus : nullptr;
}

void Manager::SetFocus(Widget* widget)
{
    TopLevelWindow* r = FindTopLevel(widget);
    if (!r || r->focus == widget)
        return;
    // While the window lacks native focus, only the record changes and no messages are sent;
    // OnActivated later sends the gained message.
    if (!windowManager_->HasFocus(r)) {
        r->focus = widget;
        return;
    }
    WidgetRef target(widget);
    if (r->focus) {
        // Type 0 means focus lost and 1 means focus gained, as FocusChangeMessage::HandleDefault
        // reads them.
        FocusChangeMessage lost;
        lost.SetFocusType(0);
        lost.SetTarget(r->focus);
        Dispatch(lost);
        // The handlers may have deleted the widget or its window.
        if (!target)
            return;
        // Looked up again because a lost-focus handler may have removed the record.
        r = FindTopLevel(widget);
        if (!r)
            return;
    }
    r->focus = widget;
    FocusChangeMessage gained;
    gained.SetFocusType(1);
    gained.SetTarget(widget);
    Dispatch(gained);
}

void Manager::KillFocus(Widget* widget)
{
    TopLevelWindow* r = FindTopLevel(widget);
    if (!r || r->focus != widget)
        return;
    // Read before focus is cleared. The lost message goes out only when the window had native
    // focus, matching what SetFocus would have sent.
    bool native = windowManager_->HasFocus(r);
    r->focus = nullptr;
    if (native) {
        FocusChangeMessage lost;
        lost.SetFocusType(0);
        lost.SetTarget(widget);
        Dispatch(lost);
    }
}

void Manager::EnableTopLevel(Widget* widget, bool enabled)
{
    windowManager_->EnableWindow(FindTopLevel(widget), enabled);
}

namespace {
// Pre-order search: the start widget first, then each child's subtree in sibling order, so the
// first match met in that order wins.
template <class Pred>
Widget* FindPreOrder(Widget* start, Pred pred)
{
    if (!start)
        return nullptr;
    if (pred(start))
        return start;
    for (Widget* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        if (Widget* w = FindPreOrder(c, pred))
            return w;
    return nullptr;
}
} // namespace

Widget* Manager::FindDefaultWidget(Widget* start)
{
    return FindPreOrder(start, [](Widget* w) { return w->IsDefault(); });
}

Widget* Manager::FindCancelWidget(Widget* start)
{
    return FindPreOrder(start, [](Widget* w) { return w->IsCancel(); });
}

void Manager::Deliver(Message& message)
{
    // The filter sees every message first, even one with no target, and may consume it, which
    // skips the target entirely.
    if (!filter_->empty())
        EmitShared(filter_, message);
    Widget* target = message.GetTarget();
    if (message.IsConsumed() || !target)
        return;
    WidgetRef alive(target);
    if (!target->ProcessMessageSig()->empty())
        EmitShared(target->ProcessMessageSig(), message);
    // A slot that deleted the target ends the delivery: nothing may touch it.
    if (!alive) {
        message.SetTarget(nullptr);
        return;
    }
    // Default handling runs only if no process slot consumed the message. A null target afterwards
    // tells the caller that the widget was deleted.
    if (!message.IsConsumed())
        message.HandleDefault();
    if (!alive)
        message.SetTarget(nullptr);
}

void Manager::Dispatch(Message& message)
{
    Deliver(message);
    // If bubbling runs past the root without anyone consuming the message, the target ends up
    // null. The original target is then put back if it still lives, so OnInput can still offer the
    // message to HandleNavigationKeys.
    WidgetRef remembered(message.GetTarget());
    BubbleInput(message);
    if (!message.GetTarget() && !message.IsConsumed())
        message.SetTarget(remembered.Get());
}

void Manager::BubbleInput(Message& message)
{
    if (message.IsConsumed() || !message.GetTarget() || !message.IsKind(InputMessageKind))
        return;
    InputMessage input(message);
    while (message.GetTarget() && !message.IsConsumed()) {
        Widget* t = message.GetTarget();
        InputEvent e = input.GetEvent();
        // Each step moves the pointer from the child's coordinates into the parent's by adding the
        // child's offset: (5, 5) in a child at (30, 40) becomes (35, 45). A widget without a
        // parent adds nothing, and the loop ends once it sets a null target.
        Rect g = t->GetParent() ? t->GetGeometry() : Rect();
        e.pointerPosition.x += g.x;
        e.pointerPosition.y += g.y;
        input.SetEvent(e);
        Widget* parent = t->GetParent();
        message.SetTarget(parent);
        if (parent)
            Deliver(message);
    }
}

void Manager::HandleNavigationKeys(Message& message)
{
    if (!message.IsKind(InputMessageKind) || !message.GetTarget())
        return;
    InputMessage input(message);
    InputEvent e = input.GetEvent();
    Widget* t = message.GetTarget();
    // Focus moves only on a press; Return acts on release, and Escape acts on any event type.
    if (e.type == Pressed && (e.id == KeyTab || e.id == KeyLeft || e.id == KeyUp || e.id == KeyRight ||
                              e.id == KeyDown)) {
        bool forward = (e.id == KeyTab && !e.shift) || e.id == KeyLeft || e.id == KeyUp;
        if (forward)
            t->FocusNext();
        else
            t->FocusPrevious();
    } else if (e.id == KeyReturn && e.type == Released) {
        // The default widget is the first one found in pre-order over the whole top level. It
        // receives this same message, redispatched with bubbling.
        if (Widget* d = FindDefaultWidget(t->GetTopLevelWidget())) {
            message.SetTarget(d);
            Dispatch(message);
        }
    } else if (e.id == KeyEscape) {
        if (Widget* c = FindCancelWidget(t->GetTopLevelWidget())) {
            message.SetTarget(c);
            Dispatch(message);
        }
    }
}

void Manager::OnActivated(TopLevelWindow* record)
{
    if (!IsLiveRecord(record))
        return;
    // A window activated for the first time focuses its root. Later activations restore the focus
    // it had, because deactivation does not clear it.
    if (!record->focus)
        record->focus = record->root;
    WidgetRef root(record->root);
    FocusChangeMessage gained;
    gained.SetFocusType(1);
    gained.SetTarget(record->focus);
    Dispatch(gained);
    // Activation is sent to the root after the focus message, and only if that message's handlers
    // left both the root and the record alive.
    if (!root || !IsLiveRecord(record))
        return;
    ActivationChangeMessage activated;
    activated.SetActivationType(1);
    activated.SetTarget(record->root);
    Dispatch(activated);
}

void Manager::OnDeactivated(TopLevelWindow* record)
{
    if (!IsLiveRecord(record))
        return;
    WidgetRef focus(record->focus);
    if (record->focus) {
        FocusChangeMessage lost;
        lost.SetFocusType(0);
        lost.SetTarget(record->focus);
        Dispatch(lost);
    }
    ActivationChangeMessage deactivated;
    deactivated.SetActivationType(0);
    // Sent to the widget that had focus, or with no target if its lost-focus handlers deleted it,
    // in which case only the filter sees it.
    deactivated.SetTarget(focus.Get());
    Dispatch(deactivated);
}

void Manager::OnResized(TopLevelWindow* record, const Size&)
{
    if (!IsLiveRecord(record))
        return;
    WidgetRef root(record->root);
    // The root takes its new geometry from the host before the message is sent, so the message
    // carries the size the root already has.
    record->root->UpdateGeometryFromHost();
    if (!root)
        return;
    ResizeMessage resize;
    resize.SetTarget(root.Get());
    resize.SetGeometry(root.Get()->GetGeometry());
    Dispatch(resize);
}

void Manager::OnPaint(TopLevelWindow* record, const Rect& rect)
{
    // Painting goes straight to the root with no message, so the filter and slots never see it.
    if (IsLiveRecord(record))
        record->root->Paint(rect);
}

bool Manager::OnClose(TopLevelWindow* record)
{
    if (!IsLiveRecord(record))
        return true;
    WidgetRef root(record->root);
    CloseMessage close;
    close.SetTarget(record->root);
    Dispatch(close);
    // A window deleted by its close handler was certainly handled.
    if (close.IsConsumed() || !root)
        return true;
    // Nobody handled it: the window hides but lives on, so that it can be
    // shown again, and its widget knows it is hidden.
    root.Get()->SetVisible(false, false);
    return true;
}

void Manager::OnInput(TopLevelWindow* record, const InputEvent& event, const InputState&)
{
    if (!IsLiveRecord(record))
        return;
    Widget* root = record->root;
    WidgetRef rootRef(root);
    Widget* target = nullptr;
    bool mouse = event.device && event.device->GetType() == InputDevice::MouseType;
    // Mouse input goes to the capturing widget if there is one, otherwise to the widget under the
    // pointer; other devices go to the focus widget or the root.
    if (mouse)
        target = capture_ ? capture_ : root->GetWidgetAt(event.pointerPosition);
    else
        target = record->focus ? record->focus : root;
    if (!target)
        return;
    WidgetRef targetRef(target);
    InputEvent e = event;
    e.pointerPosition = target->TopLevelToLocal(event.pointerPosition);
    // Only pointer moves change the hot widget. The old one gets exit (type 1) after the cursor is
    // reset to the arrow, then the new one gets enter (type 0); if either handler deletes the
    // target or root, the event ends.
    if (e.type == PointerMoved && target != hot_) {
        if (hot_) {
            windowManager_->SetCursor(record, CursorArrow);
            PointerMessage exit;
            exit.SetPointerType(1);
            exit.SetTarget(hot_);
            Dispatch(exit);
            if (!targetRef || !rootRef)
                return;
        }
        hot_ = target;
        PointerMessage enter;
        enter.SetPointerType(0);
        enter.SetTarget(target);
        Dispatch(enter);
        if (!targetRef || !rootRef)
            return;
    }
    InputMessage message;
    message.SetTarget(target);
    message.SetEvent(e);
    if (e.type == Wheel) {
        // References are taken for every widget first, so a widget deleted by an earlier delivery
        // is skipped rather than used.
        std::vector<WidgetRef> all;
        for (Widget* w : root->GetWidgetsAt(event.pointerPosition))
            all.emplace_back(w);
        for (const WidgetRef& w : all) {
            if (!w)
                continue;
            // Delivered, not bubbled: every widget under the pointer gets its
            // own message already, and bubbling would hand it to them twice.
            // Each reads the pointer in its own coordinates.
            InputEvent own = e;
            own.pointerPosition = w.Get()->TopLevelToLocal(event.pointerPosition);
            InputMessage each;
            each.SetTarget(w.Get());
            each.SetEvent(own);
            Deliver(each);
        }
    } else {
        Dispatch(message);
    }
    // Navigation keys act only when no widget consumed the input and the target survived.
    if (!message.IsConsumed() && targetRef && message.GetTarget())
        HandleNavigationKeys(message);
}

} // namespace wui
