/*
 * Hosts the text engine for a RichEdit. Init copies the owner's font, colour, length limit and
 * style into the host's own fields, then creates the engine, which reads them back through the Tx
 * getters. Each setter changes one field and reports it through PropertyChanged, which does
 * nothing until Init has made the engine. In the other direction, the engine's Tx calls become
 * owner operations: repaints in local coordinates, scroll bar visibility and ranges, capture,
 * focus and notifications. A resize request is handled here by changing the client rectangle.
 */
#include "wui/CTxtWinHost.h"

#include "wui/Font.h"
#include "wui/RichEdit.h"
#include "wui/ScrollBar.h"
#include "wui/TextServices.h"
#include "wui/ValueParser.h"

namespace wui {

namespace {
// Rich text keeps paragraphs apart with a carriage return.
const char* const RichNewline = "\r";
// A source weight at or above this counts as bold; anything lighter is stored as regular.
constexpr int BoldWeight = 700;
constexpr int RegularWeight = 400;
} // namespace

CTxtWinHost::CTxtWinHost() = default;

CTxtWinHost::~CTxtWinHost()
{
    // The engine is told that in-place activity ends, then destroyed here, so it goes before any
    // other field of the host is destroyed.
    if (services_)
        services_->OnTxInPlaceDeactivate();
    services_.reset();
}

bool CTxtWinHost::Init(RichEdit* owner, uint32_t createStyle)
{
    owner_ = owner;
    // The weight is snapped to exactly bold or regular: for example, 600 becomes 400 and 800
    // becomes 700.
    const FontDescription& font = ValueParser::Instance().ToFont(owner->GetFontIndex())->GetDescription();
    charFormat_ = CharFormat();
    charFormat_.font = font;
    charFormat_.font.weight = font.weight >= BoldWeight ? BoldWeight : RegularWeight;
    charFormat_.color = owner->GetTextColor();
    paraFormat_ = ParaFormat();
    style_ = EditStyle::MultiLine;
    richText_ = owner->IsRich();
    // A limit below 1 (zero or negative) means the default of 32767 characters.
    maxLength_ = owner->GetLimitText() < 1 ? DefaultMaxLength : owner->GetLimitText();
    style_ = createStyle;
    // With neither horizontal scroll style, long lines cannot scroll sideways, so they wrap.
    if (!(style_ & (EditStyle::AutoHScroll | EditStyle::HScroll)))
        wordWrap_ = true;
    if (style_ & EditStyle::Center)
        paraFormat_.alignment = PfaCenter;
    else if (style_ & EditStyle::Right)
        paraFormat_.alignment = PfaRight;
    inPlaceActive_ = true;
    // The engine is created last, after every field it may read through the getters has been set.
    // The carriage return is its paragraph separator.
    services_ = std::make_unique<TextServices>(this, RichNewline);
    return true;
}

void CTxtWinHost::PropertyChanged(uint32_t bit, uint32_t value)
{
    if (services_)
        services_->OnTxPropertyBitsChange(bit, value);
}

void CTxtWinHost::SetWordWrap(bool on)
{
    wordWrap_ = on;
    // The second argument is the bit itself to set it, or 0 to clear it, under the mask given
    // first.
    PropertyChanged(TextBit::WordWrap, on ? TextBit::WordWrap : 0);
}

void CTxtWinHost::SetReadOnly(bool on)
{
    if (on)
        style_ |= EditStyle::ReadOnly;
    else
        style_ &= ~EditStyle::ReadOnly;
    PropertyChanged(TextBit::ReadOnly, on ? TextBit::ReadOnly : 0);
}

void CTxtWinHost::SetRichTextFlag(bool on)
{
    richText_ = on;
    PropertyChanged(TextBit::RichText, on ? TextBit::RichText : 0);
}

void CTxtWinHost::SetHorizontalScroll(bool on, bool autoScroll)
{
    // The automatic style sets AutoHScroll alone, while the bar style also sets DisableNoScroll.
    // Turning off clears only the same set, so clearing with autoScroll true leaves a plain
    // HScroll in place.
    uint32_t bits = autoScroll ? EditStyle::AutoHScroll : (EditStyle::HScroll | EditStyle::DisableNoScroll);
    if (on)
        style_ |= bits;
    else
        style_ &= ~bits;
    // Wrap is turned on once no horizontal scrolling remains, but it is never turned off here, and
    // the engine is not notified.
    if (!(style_ & (EditStyle::AutoHScroll | EditStyle::HScroll)))
        wordWrap_ = true;
}

void CTxtWinHost::SetVerticalScroll(bool on, bool autoScroll)
{
    uint32_t bits = autoScroll ? EditStyle::AutoVScroll : (EditStyle::VScroll | EditStyle::DisableNoScroll);
    if (on)
        style_ |= bits;
    else
        style_ &= ~bits;
}

void CTxtWinHost::SetFont(Font* font)
{
    if (!font)
        return;
    const FontDescription& d = font->GetDescription();
    FontDescription& f = charFormat_.font;
    f.faceName = d.faceName;
    f.height = d.height;
    f.charset = d.charset;
    f.fixedPitch = d.fixedPitch;
    // Weight only rises: a bold font makes the format bold, and a lighter one leaves the current
    // weight. Italic and underline are likewise only ever switched on.
    if (d.weight > 699)
        f.weight = BoldWeight;
    f.italic = f.italic || d.italic;
    f.underline = f.underline || d.underline;
    PropertyChanged(TextBit::CharFormatChange, TextBit::CharFormatChange);
}

void CTxtWinHost::SetColor(Color color)
{
    charFormat_.color = color;
    PropertyChanged(TextBit::CharFormatChange, TextBit::CharFormatChange);
}

void CTxtWinHost::SetMaxLength(int length)
{
    // Same rule as Init: a length below 1 gives the default.
    maxLength_ = length < 1 ? DefaultMaxLength : length;
    PropertyChanged(TextBit::MaxLengthChange, TextBit::MaxLengthChange);
}

void CTxtWinHost::SetClientRect(const Rect& rect)
{
    clientRect_ = rect;
    PropertyChanged(TextBit::ClientRectChange, TextBit::ClientRectChange);
}

void CTxtWinHost::SetTransparent(bool on)
{
    transparent_ = on;
    // The change is reported with value 0; the engine reads the new style through
    // TxGetBackStyleTransparent.
    PropertyChanged(TextBit::BackStyleChange, 0);
}

void CTxtWinHost::OnTxInPlaceActivate()
{
    inPlaceActive_ = true;
    if (services_)
        services_->OnTxInPlaceActivate();
}

// A null rect means the whole client rectangle. It is converted from top-level coordinates to the
// widget's own before the repaint.
void CTxtWinHost::TxInvalidateRect(const Rect* rect)
{
    // The engine speaks host window coordinates; the widget repaints its own.
    owner_->RequestRepaint(owner_->TopLevelToLocal(rect ? *rect : clientRect_));
}

void CTxtWinHost::TxViewChange()
{
    // Repaints only when the owner reports that its view actually changed.
    if (owner_->ViewChanged())
        owner_->RequestRepaint();
}

bool CTxtWinHost::TxShowScrollBar(int bar, bool show)
{
    ScrollBar* v = owner_->GetVerticalBar();
    ScrollBar* h = owner_->GetHorizontalBar();
    // SbBoth affects both bars, and a bar the owner lacks is skipped.
    if ((bar == SbVert || bar == SbBoth) && v)
        v->SetVisible(show, true);
    if ((bar == SbHorz || bar == SbBoth) && h)
        h->SetVisible(show, true);
    return true;
}

bool CTxtWinHost::TxEnableScrollBar(int bars, int arrows)
{
    // Any arrow setting other than disabling both keeps the bar visible.
    bool visible = arrows != EsbDisableBoth;
    if (bars == SbVert) {
        // The requested bar is enabled, and the other keeps whether it exists; then the requested
        // bar is shown or hidden.
        owner_->EnableScrollBar(true, owner_->GetHorizontalBar() != nullptr);
        owner_->GetVerticalBar()->SetVisible(visible, true);
    } else if (bars == SbHorz) {
        owner_->EnableScrollBar(owner_->GetVerticalBar() != nullptr, true);
        owner_->GetHorizontalBar()->SetVisible(visible, true);
    } else if (bars == SbBoth) {
        owner_->EnableScrollBar(true, true);
        owner_->GetVerticalBar()->SetVisible(visible, true);
        owner_->GetHorizontalBar()->SetVisible(visible, true);
    }
    // Setting the geometry to itself lays the widget out again with the changed bars. A widget
    // with zero width or height is skipped.
    Rect g = owner_->GetGeometry();
    if (g.width != 0 && g.height != 0)
        owner_->SetGeometry(g);
    return true;
}

bool CTxtWinHost::TxSetScrollRange(int bar, int minimum, int maximum)
{
    // Computed in 64 bits, so that maximum minus minimum cannot overflow an int.
    const long long range = static_cast<long long>(maximum) - minimum;
    // A bar scrolls only over a client with room to show a page: an edit laid
    // out with no height (or width) has nothing to page through and no bar.
    auto scrollable = [&](int page) { return page > 0 && range > page && minimum < range - page; };
    // Example: minimum 0, maximum 500 and a client height of 200. Since 500 > 200 and 0 < 300, the
    // bar shows with a range of 0 to 300 and a page of 200. A height of 600 hides it.
    if (bar == SbVert) {
        if (ScrollBar* v = owner_->GetVerticalBar()) {
            if (scrollable(clientRect_.height)) {
                v->SetVisible(true, true);
                v->SetRanges(minimum, static_cast<int>(range - clientRect_.height), 10.0f, clientRect_.height);
                owner_->EndDown();
            } else {
                v->SetVisible(false, true);
            }
        }
    } else if (bar == SbHorz) {
        if (ScrollBar* h = owner_->GetHorizontalBar()) {
            if (scrollable(clientRect_.width)) {
                h->SetVisible(true, true);
                h->SetRanges(minimum, static_cast<int>(range - clientRect_.width), 10.0f, clientRect_.width);
            } else {
                h->SetVisible(false, true);
            }
        }
    }
    return true;
}

bool CTxtWinHost::TxSetScrollPos(int bar, int position)
{
    // Only SbVert and SbHorz name a bar; any other value, SbBoth included, moves nothing yet still
    // reports success.
    ScrollBar* b = bar == SbVert ? owner_->GetVerticalBar() : bar == SbHorz ? owner_->GetHorizontalBar() : nullptr;
    if (b)
        b->SetPosition(static_cast<float>(position));
    return true;
}

void CTxtWinHost::TxSetCapture(bool capture)
{
    owner_->CaptureMouse(capture);
    // The flag records the last request, whatever CaptureMouse did with it.
    captured_ = capture;
}

void CTxtWinHost::TxSetFocus() { owner_->SetFocus(true); }

uint32_t CTxtWinHost::TxGetPropertyBits(uint32_t mask)
{
    uint32_t bits = 0;
    if (richText_)
        bits |= TextBit::RichText;
    if (style_ & EditStyle::MultiLine)
        bits |= TextBit::MultiLine;
    if (style_ & EditStyle::ReadOnly)
        bits |= TextBit::ReadOnly;
    if (style_ & EditStyle::Password)
        bits |= TextBit::UsePassword;
    // HideSelection is the inverse of the NoHideSel style bit.
    if (!(style_ & EditStyle::NoHideSel))
        bits |= TextBit::HideSelection;
    if (autoWordSelection_)
        bits |= TextBit::AutoWordSel;
    if (wordWrap_)
        bits |= TextBit::WordWrap;
    if (allowBeep_)
        bits |= TextBit::AllowBeep;
    if (saveSelection_)
        bits |= TextBit::SaveSelection;
    // Only the bits the engine asked for in mask are returned.
    return bits & mask;
}

void CTxtWinHost::TxNotify(unsigned code, void* record)
{
    // A resize request keeps the client rectangle's position and takes the requested size: for
    // example, a rect from (0,0) to (300,40) gives 300 by 40. A null record is ignored, and
    // neither case reaches the owner.
    if (code == EnRequestResize) {
        if (auto* r = static_cast<RequestResizeRecord*>(record))
            SetClientRect(Rect(clientRect_.x, clientRect_.y, r->rc.right - r->rc.left, r->rc.bottom - r->rc.top));
        return;
    }
    // Every other notification goes to the owner unchanged.
    owner_->OnTxNotify(code, record);
}

} // namespace wui
