/*
 * Declares the widget tree node that every widget derives from, plus the small types it relies on:
 * liveness references, layout parameters, focus policies and cursor numbers. Children form a
 * doubly linked sibling list under each parent, reached through first and last child pointers.
 * Behaviour is extended by connecting slots to the signals the widget owns; each signal is held in
 * a shared handle so that emitting code can keep it alive. WidgetRef and LifeToken let callers
 * detect that a widget was destroyed while they held a pointer to it.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wui/InputEvent.h"
#include "wui/Rect.h"
#include "wui/Signals.h"
#include "wui/WindowDescription.h"

namespace wui {

class HostWindow;
class LayoutParameter;
class Manager;
class Message;
class Tooltip;
class Widget;
class XGraphics;

// The drawing surface widgets without a host draw on.
XGraphics& NullGraphics();

// Interface through which a widget hands out the layout parameter its container should use; Widget
// implements it.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* GetLayoutParameter() = 0;
};

// Base of the layout parameters of containers; each knows its kind.
class LayoutParameter {
public:
    virtual ~LayoutParameter() = default;
    virtual int GetKind() const = 0;
};

// A non-owning reference that turns null once the widget is destroyed.
class WidgetRef {
public:
    WidgetRef() = default;
    explicit WidgetRef(Widget* w);
    // lock() yields an empty pointer once the owning shared_ptr is gone, so a dead widget reads as
    // nullptr. A default-constructed ref has no token and also answers nullptr.
    Widget* Get() const
    {
        auto p = token_.lock();
        return p ? *p : nullptr;
    }
    // Lets loops test the ref before each step and stop once the widget has died, as
    // WidgetBuilder::ApplyAttributes does.
    explicit operator bool() const { return Get() != nullptr; }

private:
    // Weak, so holding a ref never prolongs the token the widget owns.
    std::weak_ptr<Widget*> token_;
};

// Values for SetFocusPolicy, which stores them as a plain int without range checks.
enum FocusPolicy { FocusRefuse = 0, FocusLocal = 1, FocusGroup = 2 };

// Standard cursors of the host windows.
enum StandardCursor {
    CursorArrow = 0,
    CursorAppStarting = 1,
    CursorCross = 2,
    CursorHand = 3,
    CursorIBeam = 4,
    CursorNo = 5,
    CursorSizeAll = 6,
    CursorSizeNESW = 7,
    CursorSizeNS = 8,
    CursorSizeNWSE = 9,
    CursorSizeWE = 10,
    CursorUpArrow = 11,
    CursorWait = 12,
};

// Base widget: a node in the parent/sibling tree with stored geometry, flags and a set of signals
// that subclasses and users connect to, as Window does in its constructor.
class Widget : public LayoutParameterProtocol {
public:
    using RenderSignal = boost::signals2::signal<void(XGraphics&, const Rect&)>;
    using MessageSignal = boost::signals2::signal<void(Message&)>;
    using BoolSignal = boost::signals2::signal<bool(), LastBool>;
    using InputSignal = boost::signals2::signal<bool(const InputEvent&), LastBool>;
    using VoidSignal = boost::signals2::signal<void()>;
    using RightSignal = boost::signals2::signal<void(const InputEvent&)>;

    explicit Widget(Widget* parent);
    // A top-level widget with a host window of its own.
    Widget(const WindowDescription& description, Widget* owner);
    // Copying is deleted because the tree links and the self_ token identify this one instance.
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
    ~Widget() override;

    LayoutParameter* GetLayoutParameter() override;
    virtual void AddChild(Widget* child);
    virtual void DeleteChild(Widget* child);
    virtual Size GetPreferredSize();
    virtual void SetGeometry(const Rect& rect);
    virtual void SetTooltipText(const std::string& text);
    virtual std::string GetTooltipText() const;
    virtual void ProcessMessage(Message& message);
    virtual void LinkChild(Widget* child);

    // Tree.
    std::vector<Widget*> GetChildren() const;
    // Siblings form a doubly linked list whose ends are firstChild_ and lastChild_, so HasChildren
    // only has to test firstChild_.
    Widget* GetFirstChild() const { return firstChild_; }
    Widget* GetLastChild() const { return lastChild_; }
    bool HasChildren() const { return firstChild_ != nullptr; }
    Widget* GetParent() const { return parent_; }
    Widget* GetPreviousSibling() const { return prevSibling_; }
    Widget* GetNextSibling() const { return nextSibling_; }
    Widget* GetTopLevelWidget();
    Widget* FindChild(const std::string& name);
    static Widget* GetNextInTree(Widget* w);
    static Widget* GetPreviousInTree(Widget* w);
    std::vector<Widget*> GetGroupMembers(const std::string& name) const;
    Widget* GetGroupSelected() const;

    // Names and flags.
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    void SetTypeName(const std::string& typeName);
    const std::string& GetTypeName() const { return typeName_; }
    void SetGroupName(const std::string& name) { groupName_ = name; }
    const std::string& GetGroupName() const { return groupName_; }
    bool IsDefault() const { return default_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool IsCancel() const { return cancel_; }
    bool IsSelectedInGroup() const { return groupSelected_; }

    // Geometry.
    Rect GetGeometry() const;
    int GetWidth() const { return geometry_.width; }
    int GetHeight() const { return geometry_.height; }
    Size GetSize() const { return geometry_.GetSize(); }
    // Same size at the origin: a stored geometry of (30, 40, 100, 20) gives (0, 0, 100, 20).
    Rect GetLocalRect() const { return Rect(0, 0, geometry_.width, geometry_.height); }
    void SetPosition(const Point& p);
    void SetSize(const Size& s);
    void SetWindowGeometry(const Rect& rect, bool clientArea = false);
    Rect GetWindowGeometry() const;
    void UpdateGeometryFromHost();
    void OnGeometryChanged(bool sizeChanged);
    // Each call runs the virtual GetPreferredSize again and keeps one side; Window always answers
    // (0, 0).
    int GetPreferredWidth() { return GetPreferredSize().width; }
    int GetPreferredHeight() { return GetPreferredSize().height; }
    Size GetScreenSize() const;

    // Coordinates.
    Point TopLevelToLocal(const Point& p) const;
    Rect TopLevelToLocal(const Rect& r) const;
    Point LocalToTopLevel(const Point& p) const;
    Rect LocalToTopLevel(const Rect& r) const;
    Point LocalToScreen(const Point& p) const;

    // Visibility, enabling, focus, capture, cursor.
    void SetVisible(bool visible, bool activate = true);
    bool IsVisible() const { return visible_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetFocusPolicy(int policy) { focusPolicy_ = policy; }
    int GetFocusPolicy() const { return focusPolicy_; }
    void SetFocus(bool focus = true);
    bool HasFocus() const;
    void FocusNext();
    void FocusPrevious();
    void CaptureMouse(bool capture);
    void SetCursor(int cursor);
    HostWindow* GetHostWindow() const;

    // Drawing.
    void RequestRepaint();
    void RequestRepaint(const Rect& localRect);
    void Paint(const Rect& localRect);
    void RenderTree(XGraphics& g, const Rect& clip, bool withChildren);
    XGraphics& GetGraphics() const;

    // Hit tests, in local coordinates.
    Widget* GetWidgetAt(const Point& p);
    std::vector<Widget*> GetWidgetsAt(const Point& p);

    // Tooltip.
    void SetTooltip(Tooltip* tooltip);
    Tooltip* GetTooltip() const;
    Point GetTooltipPosition(const Point& screenPoint, const Rect& tooltipRect) const;

    void SetLayoutParameter(LayoutParameter* parameter);

    // Returns the signal itself so slots can connect to it; the shared handle stays in the widget.
    RenderSignal& FuncRender() { return *render_; }
    MessageSignal& FuncProcessMessage() { return *processMessage_; }
    BoolSignal& FuncClose() { return *close_; }
    BoolSignal& FuncActivated() { return *activated_; }
    BoolSignal& FuncDeactivated() { return *deactivated_; }
    BoolSignal& FuncFocusLost() { return *focusLost_; }
    BoolSignal& FuncFocusGained() { return *focusGained_; }
    BoolSignal& FuncPointerEnter() { return *pointerEnter_; }
    BoolSignal& FuncPointerExit() { return *pointerExit_; }
    InputSignal& FuncInput() { return *input_; }
    InputSignal& FuncInputPressed() { return *inputPressed_; }
    InputSignal& FuncInputReleased() { return *inputReleased_; }
    InputSignal& FuncInputDoubleclick() { return *inputDoubleclick_; }
    InputSignal& FuncInputPointerMoved() { return *inputPointerMoved_; }
    InputSignal& FuncInputHover() { return *inputHover_; }
    VoidSignal& FuncEnableModeChanged() { return *enablemodeChanged_; }
    VoidSignal& FuncResized() { return *resized_; }
    RightSignal& FuncRightPressed() { return *rightPressed_; }

    // Shared handles for emitting; an emission keeps its signal alive.
    const SharedSignal<RenderSignal>& RenderSig() const { return render_; }
    const SharedSignal<MessageSignal>& ProcessMessageSig() const { return processMessage_; }
    const SharedSignal<BoolSignal>& CloseSig() const { return close_; }
    const SharedSignal<BoolSignal>& ActivatedSig() const { return activated_; }
    const SharedSignal<BoolSignal>& DeactivatedSig() const { return deactivated_; }
    const SharedSignal<BoolSignal>& FocusLostSig() const { return focusLost_; }
    const SharedSignal<BoolSignal>& FocusGainedSig() const { return focusGained_; }
    const SharedSignal<BoolSignal>& PointerEnterSig() const { return pointerEnter_; }
    const SharedSignal<BoolSignal>& PointerExitSig() const { return pointerExit_; }
    const SharedSignal<InputSignal>& InputSig() const { return input_; }
    const SharedSignal<InputSignal>& InputPressedSig() const { return inputPressed_; }
    const SharedSignal<InputSignal>& InputReleasedSig() const { return inputReleased_; }
    const SharedSignal<InputSignal>& InputDoubleclickSig() const { return inputDoubleclick_; }
    const SharedSignal<InputSignal>& InputPointerMovedSig() const { return inputPointerMoved_; }
    const SharedSignal<InputSignal>& InputHoverSig() const { return inputHover_; }

    // The liveness token behind WidgetRef.
    const std::shared_ptr<Widget*>& LifeToken() const { return self_; }

protected:
    // Geometry as stored, without asking the host window.
    const Rect& StoredGeometry() const { return geometry_; }
    bool IsTopLevelWithHost() const;

private:
    void InitDefaults();
    void Unlink();
    void FocusWalk(bool forward);

    Manager* manager_;
    Widget* parent_ = nullptr;
    Widget* prevSibling_ = nullptr;
    Widget* nextSibling_ = nullptr;
    Widget* firstChild_ = nullptr;
    Widget* lastChild_ = nullptr;
    // Held as a WidgetRef, so a destroyed tooltip widget reads as null instead of a dangling
    // pointer.
    WidgetRef tooltip_;
    std::string tooltipText_;
    // New widgets refuse focus until a policy is set.
    int focusPolicy_ = FocusRefuse;
    std::string typeName_;
    std::string name_;
    bool enabled_ = true;
    bool visible_ = true;
    Rect geometry_;
    bool default_ = false;
    bool cancel_ = false;
    bool groupSelected_ = false;
    std::string groupName_;
    // Raw pointers keyed by an int, with currentLayoutKind_ starting at 0.
    std::map<int, LayoutParameter*> layoutParameters_;
    int currentLayoutKind_ = 0;

    SharedSignal<RenderSignal> render_;
    SharedSignal<MessageSignal> processMessage_;
    SharedSignal<BoolSignal> close_;
    SharedSignal<BoolSignal> activated_;
    SharedSignal<BoolSignal> deactivated_;
    SharedSignal<BoolSignal> focusLost_;
    SharedSignal<BoolSignal> focusGained_;
    SharedSignal<BoolSignal> pointerEnter_;
    SharedSignal<BoolSignal> pointerExit_;
    SharedSignal<InputSignal> input_;
    SharedSignal<InputSignal> inputPressed_;
    SharedSignal<InputSignal> inputReleased_;
    SharedSignal<InputSignal> inputDoubleclick_;
    SharedSignal<InputSignal> inputPointerMoved_;
    SharedSignal<InputSignal> inputHover_;
    SharedSignal<VoidSignal> enablemodeChanged_;
    SharedSignal<VoidSignal> resized_;
    SharedSignal<RightSignal> rightPressed_;

    // Points at this widget; every WidgetRef holds a weak reference to it. Members are destroyed
    // in reverse declaration order, so this one goes before the signals, but only after the
    // destructor body has run, and refs still resolve while that body runs.
    std::shared_ptr<Widget*> self_;
};

} // namespace wui
