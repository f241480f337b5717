/*
 * Acts as the text host for a TextServices engine and answers each of the engine's queries and
 * notifications from the owning Edit. The constructor loads the field's text and settings into the
 * engine, activates it and gives it focus. Afterwards, change notifications copy the engine's text
 * back into the field.
 */
#include "wui/NativeEdit.h"

#include "wui/Edit.h"
#include "wui/TextServices.h"
#include "wui/ValueParser.h"

namespace wui {

namespace {
// A multi-line edit field breaks lines as Windows does.
const char* const EditNewline = "\r\n";
} // namespace

NativeEdit::NativeEdit(Edit* owner)
    : owner_(owner), services_(std::make_unique<TextServices>(this, EditNewline)), password_(owner->GetPasswordMode())
{
    services_->SetText(owner->GetText());
    services_->SetNumberOnly((owner->GetExtraStyle() & EditStyle::Number) != 0);
    services_->OnTxInPlaceActivate();
    services_->TxSendMessage(TextMessage::SetFocus, 0, 0);
    // Set last, so that change notifications raised while the engine is set up above do not write
    // back into the field.
    active_ = true;
}

NativeEdit::~NativeEdit() = default;

// The field's local rectangle less its margins, converted to top-level coordinates.
Rect NativeEdit::TxGetClientRect()
{
    Rect r = owner_->GetLocalRect();
    r.Deflate(owner_->GetMargins());
    return owner_->LocalToTopLevel(r);
}

void NativeEdit::TxInvalidateRect(const Rect*) { owner_->RequestRepaint(); }

void NativeEdit::TxViewChange() { owner_->RequestRepaint(); }

void NativeEdit::TxSetCapture(bool capture) { owner_->CaptureMouse(capture); }

void NativeEdit::TxSetFocus() { owner_->SetFocus(true); }

const CharFormat& NativeEdit::TxGetCharFormat()
{
    // The font is looked up again on each call. The result is kept in a member so that the
    // returned reference stays valid after the call.
    charFormat_.font = ValueParser::Instance().ToFont(owner_->GetFontIndex())->GetDescription();
    charFormat_.color = owner_->GetTextColor();
    return charFormat_;
}

int NativeEdit::TxGetMaxLength() { return owner_->GetMaxChar(); }

uint32_t NativeEdit::TxGetPasswordChar() { return owner_->GetPasswordChar(); }

uint32_t NativeEdit::TxGetPropertyBits(uint32_t mask)
{
    // The fixed bits are always reported. The read-only and password bits are added, and the
    // caller's mask keeps only the bits it asked for.
    uint32_t bits = TextBit::MultiLine | TextBit::WordWrap | TextBit::HideSelection;
    if (owner_->IsReadOnly())
        bits |= TextBit::ReadOnly;
    // This uses the password mode captured at construction, so a later change on the field is not
    // seen here.
    if (password_)
        bits |= TextBit::UsePassword;
    return bits & mask;
}

void NativeEdit::TxNotify(unsigned code, void*)
{
    if (code == EnChange && active_)
        owner_->SetText(services_->GetText());
}

} // namespace wui
