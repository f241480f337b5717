/*
 * Owns one native window and turns its callbacks into input events and signals. The backend calls
 * the Native* methods. They update key and button state, the pointer position and the back buffer,
 * then forward input to the keyboard and mouse devices or raise the Sig* signals. Signal handlers
 * may release the host while it is running. HostBusy counts the running scopes, and Release only
 * marks such a host retired, so the last scope to exit deletes it. Each method that raises a
 * signal checks Retired() before it touches the host again. Every live host is also kept in a
 * process-wide registry.
 */
#include "wui/HostWindow.h"

#include <algorithm>
#include <stdexcept>

#include "wui/Tooltip.h"
#include "wui/Trace.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

// The list is a function-local static, so it exists before the first host registers, whatever the
// order in which static objects are set up.
std::vector<HostWindow*>& RegistryList()
{
    static std::vector<HostWindow*> list;
    return list;
}

// Valid cursor codes are 0 to 12; SetStandardCursor throws for any other value.
constexpr int StandardCursorCount = 13;
constexpr int ShapeRounded = 2;
constexpr int SharedTooltipCorner = 5;

} // namespace

// Marks a host busy while its handlers run; deletes a host retired meanwhile.
class HostBusy {
public:
    // Scopes can nest (SendClose runs inside ProcessQueued), so this is a counter and not a flag;
    // only the outermost scope's exit can delete the host.
    explicit HostBusy(HostWindow* h) : h_(h) { ++h_->busy_; }
    ~HostBusy()
    {
        // The host is deleted only when the last scope exits and Release has retired it. The
        // object is gone after this, so callers must not touch the host once Retired() has been
        // seen true.
        if (--h_->busy_ == 0 && h_->retired_)
            delete h_;
    }
    bool Retired() const { return h_->retired_; }

private:
    HostWindow* h_;
};

void HostWindow::Release(std::unique_ptr<HostWindow> host)
{
    if (!host)
        return;
    // An idle host is destroyed here when the unique pointer goes out of scope, and its destructor
    // unregisters it.
    if (host->busy_ == 0)
        return;  // deleted by the unique pointer
    // Ownership moves to the busy scopes: the pending HostBusy destructor deletes it.
    HostWindow* h = host.release();
    h->retired_ = true;
    auto& l = RegistryList();
    l.erase(std::remove(l.begin(), l.end(), h), l.end());
    if (h->native_)
        h->native_->Show(false, false);
    // Its record is gone: nothing more may reach the manager from it.
    h->SigLostFocus.disconnect_all_slots();
    h->SigGotFocus.disconnect_all_slots();
    h->SigResize.disconnect_all_slots();
    h->SigPaint.disconnect_all_slots();
    h->SigWindowClose.disconnect_all_slots();
    h->SigWindowDestroy.disconnect_all_slots();
    // The same signal list is cleared on both devices, so input still queued in the context
    // reaches no handler.
    for (InputDevice* d : {static_cast<InputDevice*>(h->keyboard_.get()), static_cast<InputDevice*>(h->mouse_.get())})
        for (InputDevice::Signal* sig : {&d->SigKeyDown, &d->SigKeyUp, &d->SigPointerMove, &d->SigHover, &d->SigWheel,
                                         &d->SigKeyDblclk, &d->SigChar, &d->SigImeChar})
            sig->disconnect_all_slots();
}

const std::vector<HostWindow*>& HostWindow::Registry() { return RegistryList(); }

bool HostWindow::IsRegistered(const HostWindow* host)
{
    const auto& l = RegistryList();
    return std::find(l.begin(), l.end(), host) != l.end();
}

HostWindow::HostWindow(const WindowDescription& description)
{
    keyboard_ = std::make_unique<KeyboardDevice>(this);
    mouse_ = std::make_unique<MouseDevice>(this);
    inputContext_ = std::make_unique<InputContext>();
    // Registration happens before Create, so the host is already listed when the backend delivers
    // events during window creation.
    if (!IsRegistered(this))
        RegistryList().push_back(this);
    Create(description);
}

HostWindow::~HostWindow()
{
    auto& l = RegistryList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // The tooltip is deleted only if its WidgetRef still resolves, that is, if it was not
    // destroyed elsewhere first.
    if (Widget* tip = tooltip_.Get())
        delete tip;
    native_.reset();
    backBuffer_.reset();
    inputContext_.reset();
    keyboard_.reset();
    mouse_.reset();
}

void HostWindow::ComputeStyles(const WindowDescription& d, uint32_t& style, uint32_t& exStyle)
{
    using namespace WindowStyle;
    // Example: a child window gives ClipChildren | Child and never a caption. A decorated
    // top-level with a caption and a dialog frame gets Caption and DialogStyle but no minimize or
    // maximize box, even if the description asks for them.
    style = ClipChildren;
    exStyle = 0;
    if (d.GetChildWindow())
        style |= Child;
    else if (!d.GetDecorations() || !d.GetShowCaption())
        style |= Popup;
    if (d.GetAllowResize())
        style |= ThickFrame;
    if (!d.GetChildWindow() && d.GetShowCaption() && d.GetDecorations()) {
        style |= Caption;
        if (d.GetShowSysmenu())
            style |= SysMenu;
        if (!d.GetDialogFrame()) {
            if (d.GetShowMinimizeButton())
                style |= MinimizeBox;
            if (d.GetShowMaximizeButton())
                style |= MaximizeBox;
        }
    }
    if (d.IsVisible())
        style |= Visible;
    if (d.GetToolWindow())
        exStyle |= ExToolWindow;
    if (d.GetDialogFrame())
        style |= DialogStyle;
    if (d.GetTransparent())
        exStyle |= ExLayered;
    if (d.GetTopMost())
        exStyle |= ExTopMost;
}

Rect HostWindow::ComputeWindowRect(const WindowDescription& d, const Size& screen)
{
    Rect r = d.GetPosition();
    // Sizes from description files are trusted only as far as a sane window goes.
    r.width = std::max(0, std::min(r.width, MaxClientSide));
    r.height = std::max(0, std::min(r.height, MaxClientSide));
    // A position of (-1, -1) means centred. On a 1920x1080 screen, a 400x300 window gets x = 960 -
    // 200 = 760 and y = 540 - 150 = 390.
    if (r.x == -1 && r.y == -1) {
        r.x = screen.width / 2 - r.width / 2;
        r.y = screen.height / 2 - r.height / 2;
    }
    return r;
}

void HostWindow::Create(const WindowDescription& d)
{
    NativeBackend& backend = NativeBackend::Get();
    if (d.GetAttachWindow())
        Trace("wui: taking over a foreign window is not supported; a new window is made");
    NativeWindowParams p;
    p.title = d.GetTitle();
    ComputeStyles(d, style_, exStyle_);
    p.style = style_;
    p.exStyle = exStyle_;
    p.rect = ComputeWindowRect(d, backend.GetScreenSize());
    p.owner = d.GetOwnerHost() ? d.GetOwnerHost()->GetNative() : nullptr;
    p.ownerHandle = d.GetOwnerWindow();
    p.minimumSize = minimumSize_;
    p.maximumSize = maximumSize_;
    // Creation may fail. An invalid window is dropped as well, so from here on, a null native_ is
    // the single sign of having no window, and every wrapper below checks for it.
    native_ = backend.CreateNativeWindow(p, this);
    if (native_ && !native_->IsValid())
        native_.reset();
    inputContext_->AddKeyboard(keyboard_.get());
    inputContext_->AddMouse(mouse_.get());
    // Without a window the back buffer is 0x0. It is always allocated, so GetBackBuffer and
    // NativeSize can dereference it unconditionally.
    backBuffer_ = std::make_unique<XGraphics>(native_ ? native_->GetClientSize() : Size(0, 0));
}

Rect HostWindow::GetClientRect() const
{
    return native_ ? Rect(native_->GetClientSize()) : Rect();
}

Rect HostWindow::GetWindowRect() const { return native_ ? native_->GetWindowRect() : Rect(); }

Point HostWindow::ClientToScreen(const Point& p) const { return native_ ? native_->ClientToScreen(p) : p; }

bool HostWindow::HasFocus() const { return native_ && native_->HasFocus(); }

void HostWindow::SetCapture(bool capture)
{
    if (native_)
        native_->SetCapture(capture);
}

void HostWindow::Invalidate(const Rect& area)
{
    if (native_)
        native_->Invalidate(area);
}

void HostWindow::SetGeometry(const Rect& rect, bool clientArea)
{
    if (!native_)
        return;
    Rect r = rect;
    r.width = std::max(0, std::min(r.width, MaxClientSide));
    r.height = std::max(0, std::min(r.height, MaxClientSide));
    native_->SetGeometry(r, clientArea);
}

void HostWindow::Enable(bool enable)
{
    if (native_)
        native_->Enable(enable);
}

void HostWindow::Show(bool visible, bool activate)
{
    if (native_)
        native_->Show(visible, activate);
}

void HostWindow::BringToTop()
{
    if (native_)
        native_->BringToTop();
}

void HostWindow::SetStandardCursor(int code)
{
    if (code < 0 || code >= StandardCursorCount)
        throw std::runtime_error("Unknown standard cursor type");
    // The code is stored as well, because NativeMotion re-applies it on every pointer move; -1,
    // the initial value, means the arrow cursor.
    cursor_ = code;
    if (native_)
        native_->SetCursor(code);
}

Tooltip* HostWindow::GetTooltip()
{
    // Created lazily, one per host, with fixed rounded corners; the destructor deletes it if it
    // still exists.
    if (!tooltip_) {
        Tooltip* tip = new Tooltip();
        tip->SetCornerSize(SharedTooltipCorner, SharedTooltipCorner);
        tip->SetShapeMode(ShapeRounded);
        tooltip_ = WidgetRef(tip);
    }
    return static_cast<Tooltip*>(tooltip_.Get());
}

void HostWindow::Blit(const Rect& area)
{
    // Copies the given area of the back buffer to the screen; painting handlers draw into the
    // buffer first.
    if (native_)
        native_->Blit(*backBuffer_, area);
}

void HostWindow::SetShape(const Region* region)
{
    if (native_)
        native_->SetShape(region);
}

bool HostWindow::SetIcon(const std::string& file)
{
    return native_ && native_->SetIcon(file);
}

void HostWindow::ConnectInput(const std::function<void(const InputEvent&, const InputState&)>& handler)
{
    // The same handler receives every mouse and keyboard signal, so it must switch on the event
    // type. Each call adds another connection; earlier ones are not replaced.
    mouse_->SigKeyUp.connect(handler);
    mouse_->SigKeyDown.connect(handler);
    mouse_->SigKeyDblclk.connect(handler);
    mouse_->SigPointerMove.connect(handler);
    mouse_->SigHover.connect(handler);
    mouse_->SigWheel.connect(handler);
    keyboard_->SigKeyUp.connect(handler);
    keyboard_->SigKeyDown.connect(handler);
    keyboard_->SigChar.connect(handler);
    keyboard_->SigImeChar.connect(handler);
}

bool HostWindow::PostClose()
{
    if (!native_)
        return false;
    // Only a flag is set here; WakeUp makes the pump run, and ProcessQueued then sends the close
    // outside any native callback.
    closePosted_ = true;
    NativeBackend::Get().WakeUp();
    return true;
}

void HostWindow::SendClose()
{
    HostBusy busy(this);
    // With no handler connected, the close counts as unhandled, and the window is hidden rather
    // than destroyed.
    bool handled = SigWindowClose.empty() ? false : SigWindowClose();
    // The close handler may have destroyed the window along with its widget.
    if (busy.Retired())
        return;
    if (!handled)
        Show(false, false);
}

void HostWindow::ProcessQueued()
{
    HostBusy busy(this);
    // The predicate lets the input context stop delivering events as soon as a handler retires the
    // host.
    inputContext_->ProcessEvents([&busy] { return !busy.Retired(); });
    if (busy.Retired())
        return;
    // The flag is cleared before SendClose, so a close posted from inside the close handler is
    // handled on the next pump step and does not loop here.
    if (closePosted_) {
        closePosted_ = false;
        SendClose();
    }
}

Point HostWindow::GetPointerPosition() const { return native_ ? native_->GetPointerPosition() : Point(); }

Rect HostWindow::GetWorkArea() const
{
    // Without a window, the whole screen stands in for the work area.
    if (native_)
        return native_->GetWorkArea();
    Size s = NativeBackend::Get().GetScreenSize();
    return Rect(0, 0, s.width, s.height);
}

void HostWindow::TakeFocus()
{
    if (native_)
        native_->GrabFocus();
}

void HostWindow::WarpPointer(const Point& client)
{
    if (native_)
        native_->WarpPointer(client);
}

// The event is taken by value, so each caller's copy is left as it was; mods, when given, override
// the modifier flags.
void HostWindow::Send(InputDevice& device, InputEvent e, const KeyModifiers* mods)
{
    if (mods) {
        e.alt = mods->alt;
        e.shift = mods->shift;
        e.ctrl = mods->ctrl;
    }
    device.ReceivedEvent(e);
}

void HostWindow::NativeKey(bool down, int vk, const std::string& text, const KeyModifiers& mods, int raw)
{
    // Alt+F4 never reaches the keyboard device on a window this host owns. The press closes the
    // window when closeOnAltF4_ is set; the release is swallowed either way.
    if (ownsWindow_ && vk == KeyF4 && mods.alt) {
        if (closeOnAltF4_ && down)
            SendClose();
        return;
    }
    // Key state is updated before the event is sent, so handlers already see the new state. Text
    // is attached only to presses.
    keyboard_->SetKeyState(vk, down);
    InputEvent e;
    e.type = down ? Pressed : Released;
    e.id = vk;
    e.rawParameter = raw;
    e.pointerPosition = lastPointerPosition_;
    if (down)
        e.text = text;
    Send(*keyboard_, e, &mods);
}

void HostWindow::NativeChar(int code, const std::string& text, bool ime, const KeyModifiers& mods)
{
    InputEvent e;
    e.type = ime ? ImeChar : Char;
    e.id = code;
    e.text = text;
    e.pointerPosition = lastPointerPosition_;
    Send(*keyboard_, e, &mods);
}

void HostWindow::NativePreedit(const std::string& text, int cursorChars)
{
    InputEvent e;
    e.type = Preedit;
    e.text = text;
    // For preedit events, rawParameter carries the cursor offset in characters rather than a key
    // code.
    e.rawParameter = cursorChars;
    e.pointerPosition = lastPointerPosition_;
    Send(*keyboard_, e, nullptr);
}

void HostWindow::NativeButton(int button, bool down, const Point& pos, uint32_t timeMs, const KeyModifiers& mods)
{
    InputEvent e;
    e.id = button;
    // Example: a left press at 1000 ms at (10,10), then another at 1400 ms at (12,13), is within
    // 500 ms and 4 pixels on each axis, so it is a double click. lastPressButton_ is then reset to
    // -1, so a third press starts a new pair. Time is unsigned, so the subtraction still works
    // when the millisecond clock wraps around.
    if (down) {
        // A second press of the same button soon and near the first is a double click.
        bool dbl = button == lastPressButton_ && timeMs - lastPressTime_ <= DoubleClickMs &&
                   std::abs(pos.x - lastPressPosition_.x) <= DoubleClickDistance &&
                   std::abs(pos.y - lastPressPosition_.y) <= DoubleClickDistance;
        if (dbl) {
            e.type = DoubleClick;
            e.pointerPosition = lastPointerPosition_;
            lastPressButton_ = -1;
        } else {
            e.type = Pressed;
            e.pointerPosition = pos;
            lastPressButton_ = button;
            lastPressTime_ = timeMs;
            lastPressPosition_ = pos;
            // Only a plain press asks for focus; a double click does not.
            if (native_)
                native_->GrabFocus();
        }
    } else {
        e.type = Released;
        e.pointerPosition = pos;
    }
    mouse_->SetButtonState(button, down);
    Send(*mouse_, e, &mods);
}

void HostWindow::NativeWheel(bool up, const KeyModifiers& mods)
{
    InputEvent e;
    e.type = Wheel;
    e.id = up ? MouseWheelUp : MouseWheelDown;
    e.pointerPosition = lastPointerPosition_;
    // The wheel notch is recorded as its own button, pressed, before the event goes out.
    mouse_->SetButtonState(e.id, true);
    Send(*mouse_, e, &mods);
}

void HostWindow::NativeMotion(const Point& pos, const KeyModifiers& mods)
{
    // Repeated reports of the same position produce no event, but the cursor is still set again
    // below, because the desktop may have changed it while the pointer was outside.
    if (pos != lastPointerPosition_) {
        lastPointerPosition_ = pos;
        InputEvent e;
        e.type = PointerMoved;
        e.pointerPosition = pos;
        Send(*mouse_, e, &mods);
    }
    if (native_)
        native_->SetCursor(cursor_ < 0 ? CursorArrow : cursor_);
}

void HostWindow::NativeHover(const Point& pos)
{
    InputEvent e;
    e.type = Hover;
    e.pointerPosition = pos;
    Send(*mouse_, e, nullptr);
}

// Leaving is reported as motion to (0,0), which updates lastPointerPosition_ and sends a move when
// the pointer was elsewhere.
void HostWindow::NativeLeave() { NativeMotion(Point(0, 0), KeyModifiers()); }

void HostWindow::NativeFocus(bool in)
{
    HostBusy busy(this);
    if (in)
        SigGotFocus();
    else
        SigLostFocus();
}

void HostWindow::NativeSize(int width, int height, int state)
{
    Size s(std::max(0, width), std::max(0, height));
    // The method returns only when both size and state are unchanged. A minimize or maximize at
    // the same size still raises its signal and SigResize.
    if (!(s != backBuffer_->GetSize()) && state == sizeState_)
        return;
    sizeState_ = state;
    if (s != backBuffer_->GetSize())
        backBuffer_->Resize(s);
    HostBusy busy(this);
    // State 1 raises SigMinimized, state 2 raises SigMaximized, and other values raise neither;
    // sizeState_ is stored first so a repeat is recognised.
    if (state == 1)
        SigMinimized();
    else if (state == 2)
        SigMaximized();
    if (busy.Retired())
        return;
    SigResize(s.width, s.height);
}

void HostWindow::NativePaint(const Rect& area)
{
    // Empty or inverted areas are ignored, so no handler is called and no bitmap is renewed.
    if (area.width <= 0 || area.height <= 0)
        return;
    HostBusy busy(this);
    // painting_ is true only while SigPaint runs.
    painting_ = true;
    SigPaint(area);
    painting_ = false;
    if (busy.Retired())
        return;
    // Nothing drawn survives into the next paint.
    backBuffer_->RenewBitmap();
}

void HostWindow::NativeClose() { SendClose(); }

void HostWindow::NativeDestroyed()
{
    HostBusy busy(this);
    SigWindowDestroy();
}

} // namespace wui
