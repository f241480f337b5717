/*
 * Wraps a text engine, reached through a host that Initialize creates, as a widget. Settings are
 * stored in fields and passed to the host when it exists; style bits are read only when the host
 * is made. Input is converted to engine messages by Convert and sent through SendTextMessage,
 * which also filters Enter. The engine's notifications return through OnTxNotify and go out on
 * notifySignal_. Scroll bars are made on request and wired to engine scroll commands, and each
 * paint shows, hides and sizes the vertical bar to fit the text. Text calls before Initialize
 * return zero or empty results.
 */
#include "wui/RichEdit.h"

#include <algorithm>

#include "wui/CTxtWinHost.h"
#include "wui/HostWindow.h"
#include "wui/InputDevice.h"
#include "wui/Message.h"
#include "wui/ScrollBar.h"
#include "wui/TextHost.h"
#include "wui/TextServices.h"
#include "wui/ValueParser.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEnd = 35;
constexpr int KeyHome = 36;
constexpr unsigned FirstNotification = EnMsgFilter;
constexpr unsigned LastNotification = EnDragDropDone;

uintptr_t ScrollParam(int command, float position)
{
    // The low 16 bits carry the command and the next 16 the position truncated to a whole number:
    // command 5 at 300.7 gives (300 << 16) | 5. Only the low 16 bits of the position are kept.
    return static_cast<uintptr_t>(command & 0xFFFF) |
           (static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int>(position))) << 16);
}
} // namespace

RichEdit::RichEdit(Widget* parent) : Widget(parent), notifySignal_(std::make_shared<NotifySignal>())
{
    SetTypeName("RichEdit");
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { OnRender(g, clip); });
    FuncProcessMessage().connect([this](Message& m) { OnProcessMessage(m); });
}

RichEdit::~RichEdit()
{
    // The host is released first, while the notify signal and the other members still exist.
    host_.reset();
    notifySignal_->disconnect_all_slots();
}

bool RichEdit::Initialize()
{
    // Repeat calls succeed without making a new host; a failed Init leaves host_ null, so a later
    // call tries again.
    if (initialised_)
        return true;
    auto host = std::make_unique<CTxtWinHost>();
    // style_ is read only here, so SetMultiLine and other style-only setters must come before this
    // call.
    if (!host->Init(this, style_))
        return false;
    host_ = std::move(host);
    host_->SetTransparent(true);
    host_->OnTxInPlaceActivate();
    initialised_ = true;
    return true;
}

TextServices* RichEdit::GetTextServices() const { return host_ ? host_->GetServices() : nullptr; }

int RichEdit::SendTextMessage(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result)
{
    TextServices* s = GetTextServices();
    // Without an engine the message is dropped and result is left untouched.
    if (!s)
        return TextFalse;
    // Enter is kept from the engine when the edit does not take it.
    if (message == TextMessage::KeyDown && (wParam & 0xFF) == KeyReturn &&
        (!wantReturn_ || (ctrlDown_ && !wantCtrlReturn_)))
        return TextOk;
    // A swallowed Enter above returns TextOk with result untouched. The modifier state recorded by
    // OnProcessMessage is set before each message.
    s->SetModifiers(shiftDown_, ctrlDown_);
    bool handled = s->TxSendMessage(message, wParam, lParam);
    if (result)
        *result = handled ? 1 : 0;
    return TextOk;
}

void RichEdit::OnTxNotify(unsigned long code, void* record)
{
    // Only codes in the notification range reach listeners, minus the resize, correction and
    // input-method-change codes, and only when there is a record to fill.
    if (code < FirstNotification || code > LastNotification || code == EnRequestResize || code == EnCorrectText ||
        code == EnImeChange || !record)
        return;
    auto* header = static_cast<TextNotifyHeader*>(record);
    HostWindow* host = GetHostWindow();
    // Without a native window the handle, and so the id, is 0.
    header->hwndFrom = host && host->GetNative() ? host->GetNative()->GetHandle() : 0;
    // A window's own id on this desktop is its native handle.
    header->idFrom = header->hwndFrom;
    header->code = static_cast<unsigned>(code);
    EmitShared(notifySignal_, code, record);
}

// ---- settings ----

void RichEdit::StyleBit(uint32_t bits, bool on)
{
    // Sets or clears all the given bits together; the engine sees them at Initialize unless a
    // setter also tells the host.
    if (on)
        style_ |= bits;
    else
        style_ &= ~bits;
}

void RichEdit::SetRich(bool on)
{
    rich_ = on;
    if (host_)
        host_->SetRichTextFlag(on);
}

void RichEdit::SetReadOnly(bool on)
{
    readOnly_ = on;
    if (host_)
        host_->SetReadOnly(on);
}

void RichEdit::SetWordWrap(bool on)
{
    wordWrap_ = on;
    if (host_)
        host_->SetWordWrap(on);
}

void RichEdit::SetMultiLine(bool on) { StyleBit(EditStyle::MultiLine, on); }

void RichEdit::SetAutoHorScroll(bool on)
{
    StyleBit(EditStyle::AutoHScroll, on);
    if (host_)
        host_->SetHorizontalScroll(on, true);
}

void RichEdit::SetHorScrollbar(bool on)
{
    StyleBit(EditStyle::HScroll | EditStyle::DisableNoScroll, on);
    if (host_)
        host_->SetHorizontalScroll(on, false);
}

void RichEdit::SetAutoVerScroll(bool on)
{
    StyleBit(EditStyle::AutoVScroll, on);
    if (host_)
        host_->SetVerticalScroll(on, true);
}

void RichEdit::SetVerScrollbar(bool on)
{
    StyleBit(EditStyle::VScroll | EditStyle::DisableNoScroll, on);
    if (host_)
        host_->SetVerticalScroll(on, false);
}

void RichEdit::SetTextColor(Color color)
{
    textColor_ = color;
    if (host_)
        host_->SetColor(color);
}

void RichEdit::SetFontIndex(int index)
{
    fontIndex_ = index;
    if (host_)
        host_->SetFont(ValueParser::Instance().ToFont(index));
}

void RichEdit::SetLimitText(int limit)
{
    limitText_ = limit;
    if (host_)
        host_->SetMaxLength(limit);
}

void RichEdit::SetBackground(Color color, float alpha)
{
    backgroundColor_ = color;
    // Alpha is clamped to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    backgroundAlpha_ = alpha > 1.0f ? 1.0f : alpha < 0.0f ? 0.0f : alpha;
}

// ---- text ----

std::string RichEdit::GetText()
{
    TextServices* s = GetTextServices();
    return s ? s->GetText() : std::string();
}

int RichEdit::GetTextLength(int)
{
    TextServices* s = GetTextServices();
    return s ? s->GetTextLength() : 0;
}

void RichEdit::SetText(const std::string& text)
{
    if (!host_)
        return;
    // Selecting 0..-1 and then replacing swaps out the whole text; without a host nothing changes.
    SetSel(0, -1);
    ReplaceSel(text.c_str(), false);
}

void RichEdit::ReplaceSel(const char* text, bool)
{
    if (TextServices* s = GetTextServices())
        s->ReplaceSel(text ? text : "");
}

intptr_t RichEdit::SetSel(int start, int end)
{
    TextServices* s = GetTextServices();
    if (!s)
        return 0;
    s->SetSel(start, end);
    int a = 0, b = 0;
    // Returns the selection's end as the engine reports it after the change.
    s->GetSel(a, b);
    return b;
}

bool RichEdit::SetAutoURLDetect(bool on)
{
    TextServices* s = GetTextServices();
    if (!s)
        return false;
    // The flag is stored only when an engine exists to take it.
    autoURLDetect_ = on;
    s->SetAutoUrlDetect(on);
    return true;
}

intptr_t RichEdit::SetEventMask(uint32_t mask)
{
    TextServices* s = GetTextServices();
    if (!s)
        return 0;
    // Returns the mask that was in force before the call.
    uint32_t previous = s->GetEventMask();
    s->SetEventMask(mask);
    return previous;
}

int RichEdit::GetLineCount()
{
    TextServices* s = GetTextServices();
    return s ? s->GetLineCount() : 0;
}

Point RichEdit::GetScrollPos()
{
    TextServices* s = GetTextServices();
    return s ? s->GetScrollPos() : Point();
}

// ---- scrolling ----

void RichEdit::Scroll(unsigned message, int command)
{
    // Key and bar-button scrolls send a bare command with position 0. The engine picks the new
    // position, and the shown bars are then moved to match it.
    intptr_t result = 0;
    WidgetRef alive(this);
    SendTextMessage(message, static_cast<uintptr_t>(command), 0, &result);
    if (alive)
        SyncScrollBars();
}

void RichEdit::LineUp() { Scroll(TextMessage::VScroll, SbLineUp); }
void RichEdit::LineDown() { Scroll(TextMessage::VScroll, SbLineDown); }
void RichEdit::PageUp() { Scroll(TextMessage::VScroll, SbPageUp); }
void RichEdit::PageDown() { Scroll(TextMessage::VScroll, SbPageDown); }
void RichEdit::HomeUp() { Scroll(TextMessage::VScroll, SbTop); }
void RichEdit::EndDown() { Scroll(TextMessage::VScroll, SbBottom); }
void RichEdit::LineLeft() { Scroll(TextMessage::HScroll, SbLineUp); }
void RichEdit::LineRight() { Scroll(TextMessage::HScroll, SbLineDown); }
void RichEdit::PageLeft() { Scroll(TextMessage::HScroll, SbPageUp); }
void RichEdit::PageRight() { Scroll(TextMessage::HScroll, SbPageDown); }
void RichEdit::HomeLeft() { Scroll(TextMessage::HScroll, SbTop); }
void RichEdit::EndRight() { Scroll(TextMessage::HScroll, SbBottom); }

void RichEdit::SyncScrollBars()
{
    Point pos = GetScrollPos();
    // Hidden bars keep their position; a bar shown later starts from 0 (see SetGeometry and
    // OnRender).
    if (verticalBar_ && verticalBar_->IsShown())
        verticalBar_->SetPosition(static_cast<float>(pos.y));
    if (horizontalBar_ && horizontalBar_->IsShown())
        horizontalBar_->SetPosition(static_cast<float>(pos.x));
}

ScrollBar* RichEdit::MakeBar(bool vertical)
{
    auto* bar = new ScrollBar(this);
    if (vertical)
        bar->SetVertical();
    else
        bar->SetHorizontal();
    // New bars start hidden; SetGeometry and OnRender show them once the text overflows.
    bar->SetVisible(false, true);
    if (vertical && verticalBarImage_)
        bar->SetVerticalImage(verticalBarImage_);
    if (!vertical && horizontalBarImage_)
        bar->SetHorizontalImage(horizontalBarImage_);
    const unsigned message = vertical ? TextMessage::VScroll : TextMessage::HScroll;
    // Thumb messages need the bar's position packed with the command by ScrollParam.
    auto send = [this, message](int command, float position) {
        intptr_t result = 0;
        SendTextMessage(message, ScrollParam(command, position), 0, &result);
    };
    // Dragging sends the live position and repaints; release and scroll end send the final
    // position without a repaint.
    bar->FuncScroll().connect([this, bar, send] {
        WidgetRef alive(this);
        send(SbThumbTrack, bar->GetPosition());
        if (alive)
            RequestRepaint();
    });
    // The end, line and page buttons use the same commands as the keys, so bar positions are
    // resynced afterwards.
    bar->FuncScrollMin().connect([this, vertical] { vertical ? HomeUp() : HomeLeft(); });
    bar->FuncScrollMax().connect([this, vertical] { vertical ? EndDown() : EndRight(); });
    bar->FuncScrollLineDecrement().connect([this, vertical] { vertical ? LineUp() : LineLeft(); });
    bar->FuncScrollLineIncrement().connect([this, vertical] { vertical ? LineDown() : LineRight(); });
    bar->FuncScrollPageDecrement().connect([this, vertical] { vertical ? PageUp() : PageLeft(); });
    bar->FuncScrollPageIncrement().connect([this, vertical] { vertical ? PageDown() : PageRight(); });
    bar->FuncScrollThumbRelease().connect([bar, send] { send(SbThumbPosition, bar->GetPosition()); });
    bar->FuncScrollEnd().connect([bar, send] { send(SbEndScroll, bar->GetPosition()); });
    return bar;
}

void RichEdit::EnableScrollBar(bool vertical, bool horizontal)
{
    // Makes a missing bar that is asked for and deletes an existing one that is not; otherwise
    // nothing changes.
    if (vertical && !verticalBar_)
        verticalBar_ = MakeBar(true);
    else if (!vertical && verticalBar_) {
        delete verticalBar_;
        verticalBar_ = nullptr;
    }
    if (horizontal && !horizontalBar_)
        horizontalBar_ = MakeBar(false);
    else if (!horizontal && horizontalBar_) {
        delete horizontalBar_;
        horizontalBar_ = nullptr;
    }
}

Size RichEdit::GetNaturalSize(int width)
{
    TextServices* s = GetTextServices();
    if (!s)
        return Size(0, 0);
    Size natural = s->TxGetNaturalSize(width);
    int lines = s->GetLineCount();
    // lineHeight_ becomes the mean line height, e.g. natural height 60 over 4 lines gives 15; with
    // no lines it keeps its old value.
    if (lines != 0)
        lineHeight_ = natural.height / lines;
    return natural;
}

// The engine works in top-level coordinates, so the area is the widget's rectangle mapped there.
Rect RichEdit::GetTextAreaRect() const { return LocalToTopLevel(GetLocalRect()); }

bool RichEdit::IsOverScrollBar(const Point& p) const
{
    // p is in the edit's own coordinates, the same frame in which the bars are placed.
    return (verticalBar_ && verticalBar_->IsShown() && verticalBar_->GetGeometry().Contains(p)) ||
           (horizontalBar_ && horizontalBar_->IsShown() && horizontalBar_->GetGeometry().Contains(p));
}

// ---- layout and drawing ----

void RichEdit::SetGeometry(const Rect& r)
{
    // The base call can run handlers that destroy the edit.
    WidgetRef alive(this);
    Widget::SetGeometry(r);
    if (!alive)
        return;
    Rect text(LocalToTopLevel(Point(0, 0)), r.GetSize());
    Rect old = host_ ? host_->GetControlRect() : Rect();
    // The bar is re-checked only when the area changes, with products taken in 64 bits. If the
    // text now fits, the bar hides; otherwise its width is taken from the text rectangle. Example:
    // 100x50 to 50x100 keeps the area, so nothing is remeasured.
    if (verticalBar_ && verticalBar_->IsShown() &&
        static_cast<long long>(old.width) * old.height != static_cast<long long>(r.width) * r.height) {
        Size natural = GetNaturalSize(r.width);
        if (natural.height < r.height)
            verticalBar_->SetVisible(false, true);
        else
            text.width -= verticalBar_->GetPreferredWidth();
    }
    if (host_) {
        host_->SetClientRect(text);
        // A hidden bar is shown, at position 0, once the text is taller than the text rectangle.
        if (verticalBar_ && !verticalBar_->IsShown()) {
            Size natural = GetNaturalSize(text.width);
            if (natural.height > text.height) {
                verticalBar_->SetPosition(0.0f);
                verticalBar_->SetVisible(true, true);
            } else {
                verticalBar_->SetVisible(false, true);
            }
        }
    }
    if (verticalBar_ && verticalBar_->IsShown()) {
        int w = verticalBar_->GetPreferredWidth();
        // The bar runs the full height along the right edge.
        verticalBar_->SetGeometry(Rect(r.width - w, 0, w, r.height));
    }
}

void RichEdit::OnRender(XGraphics& g, const Rect& clip)
{
    // Background colour 0 means no fill.
    if (backgroundColor_ != 0)
        g.FillAlpha(GetLocalRect(), backgroundColor_, backgroundAlpha_);
    TextServices* s = GetTextServices();
    if (!s)
        return;
    WidgetRef alive(this);
    Rect client = host_->GetControlRect();
    // The engine draws within the host's control rectangle, given the paint clip mapped to
    // top-level coordinates.
    s->TxDraw(g, client, LocalToTopLevel(clip));
    Rect area = GetTextAreaRect();
    if (verticalBar_) {
        Size natural = GetNaturalSize(client.width);
        // The visible height excludes a shown horizontal bar.
        int visible = client.height;
        if (horizontalBar_ && horizontalBar_->IsShown())
            visible -= horizontalBar_->GetPreferredHeight();
        if (natural.height <= visible) {
            if (verticalBar_->IsShown())
                verticalBar_->SetVisible(false, true);
        } else {
            // The range is the overflow, the step one line and the page the visible height.
            // Natural 300, visible 100 and line height 15 give 0..200, step 15, page 100.
            int w = verticalBar_->GetPreferredWidth();
            // Showing the bar narrows the text: the text is remeasured at the reduced width and
            // the host's client rectangle shrinks to match.
            if (!verticalBar_->IsShown()) {
                verticalBar_->SetPosition(0.0f);
                verticalBar_->SetVisible(true, true);
                natural = GetNaturalSize(area.width - w);
                area.width -= w;
                host_->SetClientRect(area);
            }
            // A line height of 0 (nothing measured yet) counts as one pixel:
            // a paint must never throw.
            if (visible > 0)
                verticalBar_->SetRanges(0, natural.height - visible, static_cast<float>(std::max(1, lineHeight_)),
                                        visible);
            if (verticalBar_->IsShown()) {
                Point caret = s->GetCaretPos();
                Point local = TopLevelToLocal(caret);
                // After a typed character, a caret below the last full line or above the top
                // scrolls one line down so it stays in view.
                if (charTyped_ && (GetHeight() - lineHeight_ < local.y || caret.y < 0)) {
                    LineDown();
                    if (!alive)
                        return;
                }
            }
        }
    }
    if (verticalBar_ && verticalBar_->IsShown()) {
        int w = verticalBar_->GetPreferredWidth();
        verticalBar_->SetGeometry(Rect(GetWidth() - w, 0, w, area.height));
    }
    // The input method composes beside the caret of the edit that has the keyboard.
    HostWindow* host = GetHostWindow();
    if (s->HasFocus() && host && host->GetNative()) {
        Point caret = s->GetCaretPos();
        // The caret rectangle is at least one pixel high, even when the engine reports a line
        // height of 0.
        host->GetNative()->SetInputCursor(Rect(caret.x, caret.y, 1, std::max(1, s->GetLineHeight())));
    }
}

// ---- input ----

bool RichEdit::Convert(const InputEvent& e, unsigned& message, uintptr_t& wParam, intptr_t& lParam)
{
    // Turns an input event into an engine message and its two parameters. Returns false where the
    // engine has no counterpart, such as a keyboard double-click or a wheel event.
    bool keyboard = e.device && e.device->GetType() == InputDevice::KeyboardType;
    bool mouseId = !keyboard && (e.id == MouseLeft || e.id == MouseRight || e.id == MouseMiddle ||
                                 e.id == MouseExtra1 || e.id == MouseExtra2);
    uintptr_t keys = 0;
    // Button and modifier flags go only with mouse messages and moves; key messages carry the key
    // id instead.
    if (e.id == MouseLeft)
        keys |= TextMessage::MkLButton;
    else if (e.id == MouseRight)
        keys |= TextMessage::MkRButton;
    else if (e.id == MouseMiddle)
        keys |= TextMessage::MkMButton;
    if (e.ctrl)
        keys |= TextMessage::MkControl;
    if (e.shift)
        keys |= TextMessage::MkShift;
    // Pointer positions go to the engine in top-level coordinates.
    Point p = LocalToTopLevel(e.pointerPosition);
    intptr_t position = TextMessage::MakePointParam(p.x, p.y);
    auto button = [&](unsigned left, unsigned right, unsigned middle, unsigned extra) {
        // Any mouse id other than left, right or middle maps to the extra-button message.
        message = e.id == MouseLeft ? left : e.id == MouseRight ? right : e.id == MouseMiddle ? middle : extra;
        wParam = mouseId ? keys : 0;
        lParam = position;
    };
    switch (e.type) {
    case Pressed:
        if (mouseId)
            button(TextMessage::LButtonDown, TextMessage::RButtonDown, TextMessage::MButtonDown, TextMessage::XButtonDown);
        else {
            message = TextMessage::KeyDown;
            wParam = static_cast<uintptr_t>(e.id);
            lParam = e.rawParameter;
        }
        return true;
    case Released:
        if (mouseId)
            button(TextMessage::LButtonUp, TextMessage::RButtonUp, TextMessage::MButtonUp, TextMessage::XButtonUp);
        else {
            message = TextMessage::KeyUp;
            wParam = static_cast<uintptr_t>(e.id);
            lParam = e.rawParameter;
        }
        return true;
    case DoubleClick:
        if (!mouseId)
            return false;
        button(TextMessage::LButtonDblClk, TextMessage::RButtonDblClk, TextMessage::MButtonDblClk, TextMessage::XButtonDblClk);
        return true;
    case PointerMoved:
        message = TextMessage::MouseMove;
        wParam = keys;
        lParam = position;
        return true;
    case wui::Char:
        message = TextMessage::Char;
        wParam = static_cast<uintptr_t>(e.id);
        lParam = e.rawParameter;
        // Marks typing so the next paint keeps the caret in view.
        charTyped_ = true;
        return true;
    case wui::ImeChar:
        message = TextMessage::ImeChar;
        wParam = static_cast<uintptr_t>(e.id);
        lParam = e.rawParameter;
        return true;
    default: return false;
    }
}

void RichEdit::OnProcessMessage(Message& message)
{
    WidgetRef alive(this);
    // Focus changes are handled even when the edit is hidden or disabled. A gain counts only when
    // it is visible and enabled; otherwise the engine is told focus is lost.
    if (message.IsKind(FocusMessageKind)) {
        bool gained = FocusChangeMessage(message).GetFocusType() == 1;
        if (host_) {
            host_->OnTxInPlaceActivate();
            intptr_t result = 0;
            SendTextMessage(gained && IsVisible() && IsEnabled() ? TextMessage::SetFocus : TextMessage::KillFocus, 0, 0,
                            &result);
            if (!alive)
                return;
        }
        RequestRepaint();
        message.SetConsumed();
    }
    if (!IsVisible() || !IsEnabled())
        return;
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        // Input over a shown bar is left unconsumed, for the bar to handle.
        if (IsOverScrollBar(e.pointerPosition))
            return;
        // charTyped_ stays set only for a Char event converted below; the modifiers are kept for
        // SendTextMessage.
        charTyped_ = false;
        shiftDown_ = e.shift;
        ctrlDown_ = e.ctrl;
        bool keyboard = e.device && e.device->GetType() == InputDevice::KeyboardType;
        // The input method's composition goes straight to the engine's display.
        if (e.type == Preedit) {
            if (TextServices* s = GetTextServices())
                s->SetPreedit(e.text, e.rawParameter);
            message.SetConsumed();
            return;
        }
        // A mouse left or right press takes focus first.
        if ((e.type == Pressed || e.type == DoubleClick) && !keyboard && (e.id == MouseLeft || e.id == MouseRight)) {
            SetFocus(true);
            if (!alive)
                return;
        }
        // Navigation keys and the wheel scroll the first usable bar, vertical before horizontal;
        // the event still goes on to the engine afterwards.
        auto barKeys = [&](ScrollBar* bar, bool vertical) {
            if (!bar || !bar->IsShown() || !bar->IsEnabled())
                return false;
            if (e.type == Pressed && keyboard) {
                switch (e.id) {
                case KeyPageUp: vertical ? PageUp() : PageLeft(); break;
                case KeyPageDown: vertical ? PageDown() : PageRight(); break;
                case KeyEnd: vertical ? EndDown() : EndRight(); break;
                case KeyHome: vertical ? HomeUp() : HomeLeft(); break;
                case KeyUp: vertical ? LineUp() : LineLeft(); break;
                case KeyDown: vertical ? LineDown() : LineRight(); break;
                default: break;
                }
            } else if (e.type == Wheel) {
                if (e.id == MouseWheelUp)
                    vertical ? LineUp() : LineLeft();
                else if (e.id == MouseWheelDown)
                    vertical ? LineDown() : LineRight();
            }
            return true;
        };
        if (!barKeys(verticalBar_, true))
            barKeys(horizontalBar_, false);
        if (!alive)
            return;
        unsigned msg = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
        if (Convert(e, msg, wParam, lParam)) {
            intptr_t result = 0;
            SendTextMessage(msg, wParam, lParam, &result);
            if (!alive)
                return;
        }
        RequestRepaint();
        message.SetConsumed();
        // With the vertical bar hidden, the client rectangle is reset to the whole area, undoing
        // the width that a shown bar took.
        if (verticalBar_ && !verticalBar_->IsShown() && host_)
            host_->SetClientRect(GetTextAreaRect());
    } else if (message.IsKind(PointerMessageKind)) {
        // Pointer type 0 shows the text cursor.
        if (PointerMessage(message).GetPointerType() == 0)
            SetCursor(CursorIBeam);
        RequestRepaint();
        message.SetConsumed();
    }
}

} // namespace wui
