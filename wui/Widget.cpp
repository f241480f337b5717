/*
 * Keeps widgets in a tree and maps its coordinates, painting, hit testing and focus onto the
 * top-level window that Manager and its WindowManager keep for each tree. Each widget sits in its
 * parent's doubly linked child list (firstChild_/lastChild_ with prevSibling_/nextSibling_) and
 * owns its children and layout parameters, deleting them when it is destroyed. A child's geometry_
 * is in its parent's coordinates, while a top-level's comes from its host window's client rect.
 * Repaints go up as invalidations in top-level coordinates; Paint then renders the whole tree
 * through each widget's render_ signal and pushes the area to the host. Wherever a signal is
 * emitted, a WidgetRef taken beforehand ends the method early if a slot deleted the widget.
 */
#include "wui/Widget.h"

#include <stdexcept>

#include "wui/AttributeMap.h"
#include "wui/HostWindow.h"
#include "wui/Manager.h"
#include "wui/Message.h"
#include "wui/ThemeRegistry.h"
#include "wui/Tooltip.h"
#include "wui/WindowManager.h"
#include "wui/XGraphics.h"

namespace wui {

// A zero-sized graphics shared by every caller, returned by GetGraphics when the tree has no
// top-level record or no host window, so callers still get something to draw into.
XGraphics& NullGraphics()
{
    static XGraphics graphics{Size(0, 0)};
    return graphics;
}

WidgetRef::WidgetRef(Widget* w)
{
    if (w)
        token_ = w->LifeToken();
}

// Both constructors call this before anything else, so every signal and self_ exist before
// SetTypeName applies a theme. self_ holds this widget's address until the destructor clears it.
void Widget::InitDefaults()
{
    render_ = std::make_shared<RenderSignal>();
    processMessage_ = std::make_shared<MessageSignal>();
    close_ = std::make_shared<BoolSignal>();
    activated_ = std::make_shared<BoolSignal>();
    deactivated_ = std::make_shared<BoolSignal>();
    focusLost_ = std::make_shared<BoolSignal>();
    focusGained_ = std::make_shared<BoolSignal>();
    pointerEnter_ = std::make_shared<BoolSignal>();
    pointerExit_ = std::make_shared<BoolSignal>();
    input_ = std::make_shared<InputSignal>();
    inputPressed_ = std::make_shared<InputSignal>();
    inputReleased_ = std::make_shared<InputSignal>();
    inputDoubleclick_ = std::make_shared<InputSignal>();
    inputPointerMoved_ = std::make_shared<InputSignal>();
    inputHover_ = std::make_shared<InputSignal>();
    enablemodeChanged_ = std::make_shared<VoidSignal>();
    resized_ = std::make_shared<VoidSignal>();
    rightPressed_ = std::make_shared<RightSignal>();
    self_ = std::make_shared<Widget*>(this);
}

// A child is appended as its parent's last child, so it is painted after its earlier siblings and
// is found first by GetWidgetAt.
Widget::Widget(Widget* parent) : manager_(&Manager::Instance())
{
    InitDefaults();
    if (parent) {
        parent_ = parent;
        parent->AddChild(this);
    }
    SetTypeName("Widget");
}

// The widget is registered with Manager before UpdateGeometryFromHost runs, because that method
// finds the host through the top-level record made here. Only an unowned window takes its
// visibility from the description.
Widget::Widget(const WindowDescription& description, Widget* owner) : manager_(&Manager::Instance())
{
    InitDefaults();
    manager_->AddTopLevel(this, owner, description);
    if (!owner)
        visible_ = description.IsVisible();
    SetTypeName("Widget");
    UpdateGeometryFromHost();
}

Widget::~Widget()
{
    // Slots still queued in an emission running right now must not reach us.
    *self_ = nullptr;
    render_->disconnect_all_slots();
    processMessage_->disconnect_all_slots();
    close_->disconnect_all_slots();
    activated_->disconnect_all_slots();
    deactivated_->disconnect_all_slots();
    focusLost_->disconnect_all_slots();
    focusGained_->disconnect_all_slots();
    pointerEnter_->disconnect_all_slots();
    pointerExit_->disconnect_all_slots();
    input_->disconnect_all_slots();
    inputPressed_->disconnect_all_slots();
    inputReleased_->disconnect_all_slots();
    inputDoubleclick_->disconnect_all_slots();
    inputPointerMoved_->disconnect_all_slots();
    inputHover_->disconnect_all_slots();
    enablemodeChanged_->disconnect_all_slots();
    resized_->disconnect_all_slots();
    rightPressed_->disconnect_all_slots();

    // The widget owns one layout parameter per kind, so each is deleted here.
    for (auto& p : layoutParameters_)
        delete p.second;
    layoutParameters_.clear();
    // Deleting the last child runs its destructor, whose Unlink sets lastChild_ to that child's
    // previous sibling, so the loop deletes children from last to first and then ends.
    while (lastChild_)
        delete lastChild_;
    Unlink();
    manager_->OnWidgetDestroyed(this);
}

// Splices this widget out of its sibling list and fixes the parent's head and tail. Because the
// links are cleared afterwards, a second call does nothing.
void Widget::Unlink()
{
    if (prevSibling_)
        prevSibling_->nextSibling_ = nextSibling_;
    if (nextSibling_)
        nextSibling_->prevSibling_ = prevSibling_;
    if (parent_) {
        if (parent_->firstChild_ == this)
            parent_->firstChild_ = nextSibling_;
        if (parent_->lastChild_ == this)
            parent_->lastChild_ = prevSibling_;
    }
    parent_ = prevSibling_ = nextSibling_ = nullptr;
}

// When no parameter of the current kind was ever set, the result is null.
LayoutParameter* Widget::GetLayoutParameter()
{
    // Asking records an empty entry, as the map always did.
    return layoutParameters_[currentLayoutKind_];
}

// Keeps at most one parameter per kind and takes ownership of the one given. An old entry of the
// same kind is deleted unless it is this very pointer, so setting a parameter twice does not free
// it. The given kind becomes the current one, which GetLayoutParameter returns.
void Widget::SetLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter)
        return;
    int kind = parameter->GetKind();
    auto it = layoutParameters_.find(kind);
    if (it != layoutParameters_.end() && it->second != parameter)
        delete it->second;
    layoutParameters_[kind] = parameter;
    currentLayoutKind_ = kind;
}

void Widget::AddChild(Widget* child) { LinkChild(child); }

void Widget::LinkChild(Widget* child)
{
    if (!child)
        return;
    child->parent_ = this;
    child->prevSibling_ = lastChild_;
    child->nextSibling_ = nullptr;
    if (lastChild_)
        lastChild_->nextSibling_ = child;
    else
        firstChild_ = child;
    lastChild_ = child;
}

void Widget::DeleteChild(Widget* child) { delete child; }

// The base class has no size of its own; every type asked for one must override this.
Size Widget::GetPreferredSize()
{
    throw std::runtime_error("Widget::GetPreferredSize shall not be called directly! Derived classes should "
                             "override this function, if needed!");
}

std::vector<Widget*> Widget::GetChildren() const
{
    std::vector<Widget*> out;
    for (Widget* c = firstChild_; c; c = c->nextSibling_)
        out.push_back(c);
    return out;
}

Widget* Widget::GetTopLevelWidget()
{
    Widget* w = this;
    while (w->parent_)
        w = w->parent_;
    return w;
}

Widget* Widget::FindChild(const std::string& name)
{
    for (Widget* c = firstChild_; c; c = c->nextSibling_) {
        if (c->name_ == name)
            return c;
        if (Widget* w = c->FindChild(name))
            return w;
    }
    return nullptr;
}

// Gives the next widget in pre-order and wraps to the top-level after the last one, so a walk
// cycles through the whole tree. For a root R with children A (holding A1) and B, the order is
// R→A→A1→B→R.
Widget* Widget::GetNextInTree(Widget* w)
{
    if (w->firstChild_)
        return w->firstChild_;
    for (Widget* a = w; a; a = a->parent_)
        if (a->nextSibling_)
            return a->nextSibling_;
    return w->GetTopLevelWidget();
}

// Reverses GetNextInTree: it gives the previous sibling's deepest last descendant, else the
// parent, and from the root it gives the tree's deepest last widget. In the same tree R gives B, B
// gives A1, A1 gives A and A gives R.
Widget* Widget::GetPreviousInTree(Widget* w)
{
    auto deepestLast = [](Widget* p) {
        while (p->lastChild_)
            p = p->lastChild_;
        return p;
    };
    if (w->prevSibling_)
        return deepestLast(w->prevSibling_);
    if (w->parent_)
        return w->parent_;
    return deepestLast(w);
}

std::vector<Widget*> Widget::GetGroupMembers(const std::string& name) const
{
    std::vector<Widget*> out;
    for (Widget* c = firstChild_; c; c = c->nextSibling_)
        if (c->groupName_ == name)
            out.push_back(c);
    return out;
}

// Searches this widget's siblings, itself included, for the selected member of its group. A widget
// without a parent always gets null.
Widget* Widget::GetGroupSelected() const
{
    if (!parent_)
        return nullptr;
    for (Widget* c = parent_->firstChild_; c; c = c->nextSibling_)
        if (c->groupName_ == groupName_ && c->groupSelected_)
            return c;
    return nullptr;
}

// The registered style for the type name is applied to this widget only when a theme registry and
// an entry for that name both exist; otherwise only the name changes.
void Widget::SetTypeName(const std::string& typeName)
{
    typeName_ = typeName;
    if (ThemeRegistry* themes = manager_->GetThemeRegistry())
        if (const AttributeMap* style = themes->Find(typeName)) {
            AttributeMap copy = *style;
            copy.ApplyTo(this);
        }
}

bool Widget::IsTopLevelWithHost() const
{
    return !parent_ && manager_->FindTopLevel(const_cast<Widget*>(this)) != nullptr;
}

// A child returns its stored rect in parent coordinates. A top-level asks the window manager each
// time, with true where GetWindowGeometry passes false.
Rect Widget::GetGeometry() const
{
    if (parent_)
        return geometry_;
    return manager_->GetWindowManager().GetGeometry(manager_->FindTopLevel(const_cast<Widget*>(this)), true);
}

// The old area is invalidated in the parent before geometry_ changes, so the place the widget
// leaves gets redrawn; OnGeometryChanged then repaints the new place. Moving (0,0,10,10) to
// (5,5,10,10) keeps the size, so resized does not fire.
void Widget::SetGeometry(const Rect& rect)
{
    if (rect == geometry_)
        return;
    bool sizeChanged = rect.GetSize() != geometry_.GetSize();
    if (parent_)
        parent_->RequestRepaint(geometry_);
    geometry_ = rect;
    OnGeometryChanged(sizeChanged);
}

void Widget::SetPosition(const Point& p)
{
    if (p == geometry_.GetPosition())
        return;
    if (parent_)
        parent_->RequestRepaint(geometry_);
    geometry_.SetPosition(p);
    OnGeometryChanged(false);
}

void Widget::SetSize(const Size& s)
{
    if (!(s != geometry_.GetSize()))
        return;
    if (parent_)
        parent_->RequestRepaint(geometry_);
    geometry_.SetSize(s);
    OnGeometryChanged(true);
}

// Only top-level widgets can be placed this way. The client size is compared before and after, so
// geometry_ is refreshed and resized fires only when the client area really changed size.
void Widget::SetWindowGeometry(const Rect& rect, bool clientArea)
{
    if (parent_)
        return;
    WindowManager& wm = manager_->GetWindowManager();
    TopLevelWindow* r = manager_->FindTopLevel(this);
    HostWindow* host = wm.GetHostWindow(r);
    if (!host)
        return;
    Size before = host->GetClientRect().GetSize();
    // The host reports the new size at once, and a resized slot may delete
    // the window (and its host) before we look again.
    WidgetRef alive(this);
    wm.SetGeometry(r, rect, clientArea);
    if (!alive)
        return;
    host = wm.GetHostWindow(manager_->FindTopLevel(this));
    if (!host)
        return;
    Size after = host->GetClientRect().GetSize();
    if (before != after)
        UpdateGeometryFromHost();
}

Rect Widget::GetWindowGeometry() const
{
    if (parent_)
        throw std::runtime_error("Widget is not a top-level widget");
    return manager_->GetWindowManager().GetGeometry(manager_->FindTopLevel(const_cast<Widget*>(this)), false);
}

// A top-level's local origin is the corner of its client area, so its geometry_ is always placed
// at (0,0). Without a host it becomes an empty rect, and the method always reports a size change.
void Widget::UpdateGeometryFromHost()
{
    HostWindow* host = manager_->GetWindowManager().GetHostWindow(manager_->FindTopLevel(this));
    Rect client = host ? host->GetClientRect() : Rect();
    geometry_ = Rect(0, 0, client.width, client.height);
    OnGeometryChanged(true);
}

// resized fires only on a real size change that has slots. A slot that deletes the widget ends the
// method before the repaint can touch freed members.
void Widget::OnGeometryChanged(bool sizeChanged)
{
    if (sizeChanged && !resized_->empty()) {
        WidgetRef alive(this);
        EmitShared(resized_);
        if (!alive)
            return;
    }
    RequestRepaint();
}

Size Widget::GetScreenSize() const { return NativeBackend::Get().GetScreenSize(); }

// Subtracts the offset of each widget on the way up, stopping below the top-level, whose own
// origin is (0,0). For a child at (10,5) inside a panel at (20,30), the top-level point (35,40)
// becomes (5,5).
Point Widget::TopLevelToLocal(const Point& p) const
{
    Point out = p;
    for (const Widget* w = this; w->parent_; w = w->parent_) {
        out.x -= w->geometry_.x;
        out.y -= w->geometry_.y;
    }
    return out;
}

// Converts the two corner points separately. Since the mapping only shifts points, the rect keeps
// its size.
Rect Widget::TopLevelToLocal(const Rect& r) const
{
    return Rect(TopLevelToLocal(r.GetPosition()), TopLevelToLocal(Point(r.GetRight(), r.GetBottom())));
}

Point Widget::LocalToTopLevel(const Point& p) const
{
    Point out = p;
    for (const Widget* w = this; w->parent_; w = w->parent_) {
        out.x += w->geometry_.x;
        out.y += w->geometry_.y;
    }
    return out;
}

Rect Widget::LocalToTopLevel(const Rect& r) const
{
    return Rect(LocalToTopLevel(r.GetPosition()), LocalToTopLevel(Point(r.GetRight(), r.GetBottom())));
}

Point Widget::LocalToScreen(const Point& p) const
{
    Widget* self = const_cast<Widget*>(this);
    return manager_->GetWindowManager().WindowToScreen(manager_->FindTopLevel(self), LocalToTopLevel(p), true);
}

// The old area is invalidated before the flag flips. A top-level passes the call to the window
// manager even when nothing changed, so that a request to activate still takes effect.
void Widget::SetVisible(bool visible, bool activate)
{
    if (visible != visible_) {
        RequestRepaint();
        visible_ = visible;
    }
    if (!parent_)
        manager_->GetWindowManager().SetVisible(manager_->FindTopLevel(this), visible, activate);
}

// As with OnGeometryChanged, a slot that deletes the widget ends the call before the top-level is
// enabled or disabled in Manager.
void Widget::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enablemodeChanged_->empty()) {
        WidgetRef alive(this);
        EmitShared(enablemodeChanged_);
        if (!alive)
            return;
    }
    if (!parent_)
        manager_->EnableTopLevel(this, enabled);
}

void Widget::SetFocus(bool focus)
{
    if (focus)
        manager_->SetFocus(this);
    else
        manager_->KillFocus(this);
}

bool Widget::HasFocus() const { return manager_->HasFocus(const_cast<Widget*>(this)); }

// A group member first steps over its run of following (or preceding) siblings, so one step leaves
// the group; any other widget moves one place in tree order. The first visible, enabled widget
// with local or group policy gets focus, and for a group its selected member gets it when one
// exists. Because tree order wraps at the top-level, the walk ends without change once it comes
// back to this widget.
void Widget::FocusWalk(bool forward)
{
    Widget* s = this;
    auto step = [forward](Widget* w) { return forward ? GetNextInTree(w) : GetPreviousInTree(w); };
    Widget* cur = s;
    if (s->focusPolicy_ == FocusGroup) {
        for (;;) {
            Widget* sib = forward ? cur->nextSibling_ : cur->prevSibling_;
            if (!sib || cur->groupName_ != s->groupName_)
                break;
            cur = sib;
        }
    } else {
        cur = step(cur);
    }
    while (cur != s) {
        if ((cur->focusPolicy_ == FocusLocal || cur->focusPolicy_ == FocusGroup) && cur->visible_ && cur->enabled_) {
            Widget* selected = cur->focusPolicy_ == FocusGroup ? cur->GetGroupSelected() : nullptr;
            (selected ? selected : cur)->SetFocus(true);
            return;
        }
        cur = step(cur);
    }
}

void Widget::FocusNext() { FocusWalk(true); }
void Widget::FocusPrevious() { FocusWalk(false); }

void Widget::CaptureMouse(bool capture) { manager_->SetCapture(this, capture); }

void Widget::SetCursor(int cursor)
{
    manager_->GetWindowManager().SetCursor(manager_->FindTopLevel(this), cursor);
}

HostWindow* Widget::GetHostWindow() const
{
    return manager_->GetWindowManager().GetHostWindow(manager_->FindTopLevel(const_cast<Widget*>(this)));
}

void Widget::RequestRepaint() { RequestRepaint(GetLocalRect()); }

// Invalidation is kept per top-level in top-level coordinates, so the local rect is converted on
// the way up.
void Widget::RequestRepaint(const Rect& localRect)
{
    manager_->Invalidate(LocalToTopLevel(localRect), GetTopLevelWidget());
}

// Painting always starts at the top-level widget, clipped to this area in top-level coordinates.
// The result is handed to the host through Update, and nothing happens when the window has no
// host.
void Widget::Paint(const Rect& localRect)
{
    Rect r = LocalToTopLevel(localRect);
    Widget* top = GetTopLevelWidget();
    TopLevelWindow* record = manager_->FindTopLevel(top);
    WindowManager& wm = manager_->GetWindowManager();
    if (!wm.GetHostWindow(record))
        return;
    XGraphics* g = wm.GetGraphics(record);
    WidgetRef topRef(top);
    top->RenderTree(*g, r, true);
    if (!topRef)
        return;
    // Rendering slots may have closed the window.
    record = manager_->FindTopLevel(top);
    wm.Update(record, r);
}

// A hidden widget hides its whole subtree. Its children are collected as WidgetRefs before any is
// drawn, so a slot that deletes a child or this widget makes the loop skip it instead of following
// freed links. Each child's clip is the parent clip cut to the child's rect in top-level
// coordinates, then moved into the child's coordinates. For example, a top-level clip
// (0,0,100,100) and a child covering (90,90,20,20) give (90,90,10,10), which becomes (0,0,10,10)
// for the child.
void Widget::RenderTree(XGraphics& g, const Rect& clip, bool withChildren)
{
    if (!visible_)
        return;
    WidgetRef alive(this);
    if (!render_->empty())
        EmitShared(render_, g, clip);
    if (!withChildren || !alive)
        return;
    std::vector<WidgetRef> children;
    for (Widget* c = firstChild_; c; c = c->nextSibling_)
        children.emplace_back(c);
    Rect clipTop = LocalToTopLevel(clip);
    for (const WidgetRef& ref : children) {
        Widget* c = ref.Get();
        if (!c || !alive)
            continue;
        Rect visible = clipTop;
        visible.Intersect(c->LocalToTopLevel(Rect(0, 0, c->geometry_.width, c->geometry_.height)));
        if (visible.IsEmpty() || visible.width < 0 || visible.height < 0)
            continue;
        Rect childClip = c->TopLevelToLocal(visible);
        // The clip depth is brought back to its earlier value after each child, so clips a child's
        // slots pushed and left open do not reach its siblings.
        size_t depth = g.ClipDepth();
        g.PushClip(c->geometry_);
        c->RenderTree(g, childClip, true);
        while (g.ClipDepth() > depth)
            g.PopClip();
    }
}

XGraphics& Widget::GetGraphics() const
{
    Widget* top = const_cast<Widget*>(this)->GetTopLevelWidget();
    TopLevelWindow* r = manager_->FindTopLevel(top);
    if (!r || !manager_->GetWindowManager().GetHostWindow(r))
        return NullGraphics();
    return *manager_->GetWindowManager().GetGraphics(r);
}

// The point is in this widget's coordinates. Children are tried from last to first, so the one
// painted on top wins, and the point is shifted into the hit child's coordinates before going
// deeper. For a child at (10,10,20,20), the point (15,15) becomes (5,5), and the deepest widget
// hit is returned.
Widget* Widget::GetWidgetAt(const Point& p)
{
    if (!visible_ || !GetLocalRect().Contains(p))
        return nullptr;
    for (Widget* c = lastChild_; c; c = c->prevSibling_) {
        if (c->visible_ && c->geometry_.Contains(p)) {
            Widget* hit = c->GetWidgetAt(Point(p.x - c->geometry_.x, p.y - c->geometry_.y));
            return hit ? hit : c;
        }
    }
    return this;
}

// Collects every visible widget under the point. Each child's hits come first, in sibling order
// with the deepest widgets before their ancestors, and this widget comes last.
std::vector<Widget*> Widget::GetWidgetsAt(const Point& p)
{
    std::vector<Widget*> out;
    if (!visible_ || !GetLocalRect().Contains(p))
        return out;
    for (Widget* c = firstChild_; c; c = c->nextSibling_) {
        if (c->visible_ && c->geometry_.Contains(p)) {
            std::vector<Widget*> sub = c->GetWidgetsAt(Point(p.x - c->geometry_.x, p.y - c->geometry_.y));
            out.insert(out.end(), sub.begin(), sub.end());
        }
    }
    out.push_back(this);
    return out;
}

void Widget::SetTooltipText(const std::string& text) { tooltipText_ = text; }

std::string Widget::GetTooltipText() const { return tooltipText_; }

void Widget::SetTooltip(Tooltip* tooltip) { tooltip_ = WidgetRef(tooltip); }

Tooltip* Widget::GetTooltip() const { return static_cast<Tooltip*>(tooltip_.Get()); }

// p is the pointer on the screen and t gives the tooltip's size. x is pulled left so the tooltip's
// right edge stays on screen. The tooltip goes above the pointer when placing it below the widget
// would pass the screen's bottom, goes 5 pixels below the widget when the pointer sits more than
// 25 pixels above the widget's bottom, and otherwise goes 25 pixels below the pointer. With a
// screen 768 high, a widget bottom at 700 and a tooltip 100 high, 800 > 768, so y becomes p.y −
// 105.
Point Widget::GetTooltipPosition(const Point& p, const Rect& t) const
{
    Size screen = GetScreenSize();
    Point top = LocalToScreen(Point(0, 0));
    int bottom = top.y + geometry_.height;
    int x = p.x;
    if (p.x + t.width > screen.width)
        x = screen.width - t.width;
    int y;
    if (bottom + t.height > screen.height)
        y = p.y - t.height - 5;
    else if (p.y + 25 < bottom)
        y = bottom + 5;
    else
        y = p.y + 25;
    return Point(x, y);
}

// Tooltip handling runs only for widgets with tooltip text. On the first hover the tooltip comes
// from the window manager and is kept as a WidgetRef, so once deleted it reads as null. A show
// delay of −1 moves the visible tooltip at once; any other delay hides it and shows it again after
// that delay. A pointer message of type 1 hides it. A right press is emitted whether or not there
// is tooltip text.
void Widget::ProcessMessage(Message& message)
{
    if (!tooltipText_.empty()) {
        if (message.IsKind(InputMessageKind)) {
            InputEvent e = InputMessage(message).GetEvent();
            if (e.type == Hover) {
                Point p = LocalToScreen(e.pointerPosition);
                if (!tooltip_)
                    tooltip_ = WidgetRef(manager_->GetWindowManager().GetTooltip(manager_->FindTopLevel(this)));
                if (Tooltip* tip = GetTooltip()) {
                    tip->SetVisible(true, false);
                    tip->SetTooltipText(tooltipText_);
                    Point pos = GetTooltipPosition(p, Rect(Point(), tip->GetSize()));
                    if (tip->GetShowDelay() == -1) {
                        tip->MoveTo(pos);
                    } else {
                        tip->SetVisible(false, true);
                        tip->ShowAt(pos, tip->GetShowDelay());
                    }
                }
            }
        } else if (message.IsKind(PointerMessageKind) && PointerMessage(message).GetPointerType() == 1) {
            if (Tooltip* tip = GetTooltip())
                tip->SetVisible(false, false);
        }
    }
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        if (e.type == Pressed && e.id == MouseRight && !rightPressed_->empty())
            EmitShared(rightPressed_, e);
    }
}

} // namespace wui
