/*
 * Turns a Label into an editable field by attaching a NativeEdit text engine only while editing.
 * Gaining focus, or a mouse press, creates the engine and selects the whole text. Losing focus
 * copies the engine's text back into text_ and destroys it. While the engine exists, keyboard and
 * character input goes to it and it draws the field; otherwise RenderEdit draws text_, masked in
 * password mode. Setters store the value and, when editing, tell the engine which property bits
 * changed.
 */
#include "wui/Edit.h"

#include <algorithm>
#include <glib.h>

#include "wui/DrawTextFormat.h"
#include "wui/InputDevice.h"
#include "wui/Message.h"
#include "wui/NativeEdit.h"
#include "wui/TextHost.h"
#include "wui/TextServices.h"
#include "wui/ValueParser.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {
// The whole text as a selection, as the field shows it when editing begins.
void SelectWhole(NativeEdit& native) { native.GetServices().SetSel(0, -1); }
} // namespace

Edit::Edit(Widget* parent) : Label(parent), returnPressed_(std::make_shared<ReturnSignal>())
{
    SetTypeName("Edit");
    FuncProcessMessage().connect([this](Message& m) { OnMessage(m); });
    // Removes every render slot the Label connected, so RenderEdit is the only painter.
    FuncRender().disconnect_all_slots();
    FuncRender().connect([this](XGraphics& g, const Rect& clip) { RenderEdit(g, clip); });
}

Edit::~Edit()
{
    // The signal lives behind a shared pointer and may outlive the field; disconnecting first
    // stops its handlers from running after destruction.
    returnPressed_->disconnect_all_slots();
    nativeEdit_.reset();
}

void Edit::SetText(const std::string& text)
{
    text_ = text;
    // The text is pushed to the engine only when it differs from what the engine already holds.
    if (nativeEdit_ && nativeEdit_->GetServices().GetText() != text)
        nativeEdit_->GetServices().SetText(text);
    // Enter at the end of a line: the text ends in its line break, with
    // something before it.
    if (!returnPressed_->empty() && text.size() > 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        // Handlers may delete the field. For example, "ab\r\n" (size 4) fires the signal, but a
        // lone "\r\n" (size 2) does not; after a deletion the repaint is skipped.
        WidgetRef alive(this);
        EmitShared(returnPressed_);
        if (!alive)
            return;
    }
    RequestRepaint();
}

void Edit::SetMaxChar(int count)
{
    maxChar_ = count;
    // Only the changed bit is passed here; maxChar_ itself is not handed to the engine.
    if (nativeEdit_)
        nativeEdit_->GetServices().OnTxPropertyBitsChange(TextBit::MaxLengthChange, TextBit::MaxLengthChange);
}

void Edit::SetReadOnly(bool on)
{
    // An unchanged value returns early, so there is no engine notification and no repaint.
    if (on == readOnly_)
        return;
    readOnly_ = on;
    if (nativeEdit_)
        nativeEdit_->GetServices().OnTxPropertyBitsChange(TextBit::ReadOnly, on ? TextBit::ReadOnly : 0);
    RequestRepaint();
}

void Edit::SetPasswordMode(bool on)
{
    if (on == passwordMode_)
        return;
    passwordMode_ = on;
    RequestRepaint();
}

void Edit::SetPasswordChar(uint32_t character)
{
    if (character == passwordChar_)
        return;
    passwordChar_ = character;
    if (nativeEdit_)
        nativeEdit_->GetServices().OnTxPropertyBitsChange(TextBit::UsePassword, TextBit::UsePassword);
    RequestRepaint();
}

void Edit::SetNumberOnly(bool on)
{
    // Only the stored style bit changes; the engine is not notified here.
    if (on)
        extraStyle_ |= EditStyle::Number;
    else
        extraStyle_ &= ~EditStyle::Number;
}

void Edit::SetNativeBackgroundColor(Color color)
{
    if (color == nativeBackgroundColor_)
        return;
    nativeBackgroundColor_ = color;
    RequestRepaint();
}

void Edit::BeginEditing()
{
    // Does nothing when the engine already exists, so the current selection and undo state are
    // kept.
    if (!nativeEdit_)
        nativeEdit_ = std::make_unique<NativeEdit>(this);
}

void Edit::EndEditing()
{
    if (nativeEdit_) {
        // The engine's text is copied back before the engine is destroyed. Clearing keysTaken_
        // stops releases that arrive after focus loss from being swallowed.
        text_ = nativeEdit_->GetServices().GetText();
        nativeEdit_.reset();
    }
    keysTaken_.clear();
}

bool Edit::ForwardInput(const InputEvent& e)
{
    TextServices& s = nativeEdit_->GetServices();
    // Modifiers are refreshed before every message, so the engine always sees the state of this
    // event.
    s.SetModifiers(e.shift, e.ctrl);
    switch (e.type) {
    case Char: return s.TxSendMessage(TextMessage::Char, static_cast<uintptr_t>(e.id), e.rawParameter);
    case ImeChar: return s.TxSendMessage(TextMessage::ImeChar, static_cast<uintptr_t>(e.id), e.rawParameter);
    case Pressed: {
        // The engine's change handlers may delete this field.
        WidgetRef alive(this);
        bool taken = s.TxSendMessage(TextMessage::KeyDown, static_cast<uintptr_t>(e.id), e.rawParameter);
        // A key is recorded only if the field survived. Its later release is then consumed here
        // without being forwarded.
        if (taken && alive)
            keysTaken_.push_back(e.id);
        return taken;
    }
    case Released: {
        // A release whose press the engine did not take returns false, leaving the message for
        // others.
        auto it = std::find(keysTaken_.begin(), keysTaken_.end(), e.id);
        if (it == keysTaken_.end())
            return false;
        keysTaken_.erase(it);
        return true;
    }
    default: return false;
    }
}

void Edit::OnMessage(Message& message)
{
    // A disabled field ignores every message, focus changes included.
    if (!IsEnabled())
        return;
    WidgetRef alive(this);
    if (message.IsKind(InputMessageKind)) {
        InputEvent e = InputMessage(message).GetEvent();
        bool keyboard = e.device && e.device->GetType() == InputDevice::KeyboardType;
        // On the first press the engine is created, and the whole text is selected only if the
        // press is inside. On later presses the whole text is reselected.
        if (e.type == Pressed && !keyboard && (e.id == MouseLeft || e.id == MouseRight)) {
            bool inside = GetLocalRect().Contains(e.pointerPosition);
            if (!nativeEdit_) {
                BeginEditing();
                if (inside)
                    SelectWhole(*nativeEdit_);
            } else {
                SelectWhole(*nativeEdit_);
            }
            // Taking the focus can run handlers that delete the field, so nothing is touched after
            // that unless it still exists.
            SetFocus(true);
            if (!alive)
                return;
            RequestRepaint();
            message.SetConsumed();
        } else if (e.type == Pressed && e.id == KeyTab) {
            if (e.shift)
                FocusPrevious();
            else
                FocusNext();
            message.SetConsumed();
        } else if (nativeEdit_ && (keyboard || e.type == Char || e.type == ImeChar)) {
            bool taken = ForwardInput(e);
            if (!alive)
                return;
            if (taken)
                message.SetConsumed();
        }
    } else if (message.IsKind(PointerMessageKind)) {
        if (PointerMessage(message).GetPointerType() == 0)
            SetCursor(CursorIBeam);
        RequestRepaint();
        message.SetConsumed();
    } else if (message.IsKind(FocusMessageKind)) {
        // Type 1 counts as gained; any other value is treated as lost. A gain while the engine
        // already exists, for example after a mouse press, returns unconsumed and keeps the
        // current selection.
        bool gained = FocusChangeMessage(message).GetFocusType() == 1;
        if (gained && nativeEdit_)
            return;
        if (gained) {
            BeginEditing();
            SelectWhole(*nativeEdit_);
        } else {
            // The editor goes with the focus; the field draws its text again.
            EndEditing();
        }
        RequestRepaint();
        message.SetConsumed();
    }
}

std::string Edit::MaskedText() const
{
    std::string mask;
    char buf[8];
    // A zero passwordChar_ falls back to '*'. The code point is encoded once as UTF-8 and reused
    // for every character.
    int n = g_unichar_to_utf8(static_cast<gunichar>(passwordChar_ ? passwordChar_ : DefaultPasswordChar), buf);
    std::string one(buf, static_cast<size_t>(n));
    const char* p = text_.c_str();
    const char* end = p + text_.size();
    // Each UTF-8 character becomes one mask glyph, and line breaks are kept, so "ab\r\nc" masks to
    // "**\r\n*". Scanning stops at an embedded NUL.
    while (p < end && *p) {
        if (*p == '\r' || *p == '\n')
            mask += *p;
        else
            mask += one;
        p = g_utf8_next_char(p);
    }
    return mask;
}

unsigned Edit::EditFlags() const
{
    const unsigned base = DT_EDITCONTROL | DT_WORDBREAK;
    switch (alignment_) {
    case AlignCenter: return base | DT_CENTER;
    case AlignRight: return base | DT_RIGHT;
    // Justify is drawn centred both horizontally and vertically.
    case AlignJustify: return base | DT_VCENTER | DT_CENTER;
    default: return base;
    }
}

void Edit::RenderEdit(XGraphics& g, const Rect& clip)
{
    RenderBackground(g);
    Rect area = GetLocalRect();
    area.Deflate(margins_);
    if (nativeEdit_) {
        // NoColor skips the fill. The engine draws in top-level coordinates, so the area and clip
        // are converted first.
        if (nativeBackgroundColor_ != NoColor)
            g.FillRect(area, nativeBackgroundColor_);
        nativeEdit_->GetServices().TxDraw(g, LocalToTopLevel(area), LocalToTopLevel(clip));
        return;
    }
    // A password shows its mask, never the text.
    g.DrawText(passwordMode_ ? MaskedText() : text_, area, ValueParser::Instance().ToFont(fontIndex_), textColor_,
               EditFlags());
}

} // namespace wui
