/*
 * Keeps an editable UTF-8 text with a caret and an anchor and lays it out with Pango. The layout
 * shows a display string that may differ from the text: password masking, an input-method
 * composition spliced in at the caret, and underlined links. Two parallel stop arrays map text
 * bytes to display bytes and back. Host messages go through TxSendMessage to key, character, mouse
 * and scroll handlers. Each edit saves the prior state for undo, then calls Changed, which
 * scrolls, clamps, reports scroll bars and notifies the host, checking the shared self_ cell after
 * callbacks that may destroy the engine.
 */
#include "wui/TextServices.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <glib.h>
#include <pango/pangocairo.h>

#include "wui/Font.h"
#include "wui/InputEvent.h"
#include "wui/NativeWindow.h"
#include "wui/TextHost.h"
#include "wui/XGraphics.h"

namespace wui {

namespace {

constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEnd = 35;
constexpr int KeyHome = 36;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = 46;
constexpr uint32_t DefaultMaskChar = '*';
// Value of preeditDisplayAt_ when no composition is in the display string.
constexpr size_t NotShown = static_cast<size_t>(-1);
// How detected links are drawn (0x00BBGGRR, as pango wants 16-bit channels).
constexpr guint16 LinkRed = 0, LinkGreen = 0, LinkBlue = 0xCCCC;

// Where an address may begin, compared without regard to case.
const char* const LinkPrefixes[] = {"http://", "https://", "ftp://", "mailto:", "www."};

// ASCII only, so no byte of a multi-byte UTF-8 character ever counts as a letter or digit.
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Characters an address runs on; anything else (a space, a Chinese character) ends it.
bool IsLinkChar(char c)
{
    static const char extra[] = "-._~:/?#[]@!$&'()*+,;=%";
    // The c != 0 test is needed because strchr also finds the string's terminating NUL, so a zero
    // byte would otherwise count as part of an address.
    return IsAsciiAlnum(c) || (c != 0 && std::strchr(extra, c) != nullptr);
}

// Punctuation that closes a sentence rather than an address.
bool IsTrailingPunctuation(char c) { return c != 0 && std::strchr(".,;:!?)'\"]", c) != nullptr; }

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (s.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (g_ascii_tolower(s[at + i]) != prefix[i])
            return false;
    return true;
}

// Returns s itself when it is already valid UTF-8, otherwise glib's repaired copy, so every later
// g_utf8 walk over the text stays on character boundaries.
std::string ValidUtf8(const std::string& s)
{
    if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr))
        return s;
    gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

// g_unichar_to_utf8 writes at most six bytes, so the eight-byte buffer suffices; the result is not
// NUL-terminated, hence the explicit length.
std::string CodePointUtf8(uint32_t c)
{
    char buf[8];
    int n = g_unichar_to_utf8(static_cast<gunichar>(c), buf);
    return std::string(buf, static_cast<size_t>(n));
}

// Line breaks of any kind as one given newline.
std::string ReplaceBreaks(const std::string& s, const std::string& newline)
{
    // A "\r\n" pair is consumed as one break: "a\r\nb\rc" with "\n" gives "a\nb\nc".
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            out += newline;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// self_ is a shared cell holding this; callbacks and re-entrant paths keep a copy and test it for
// null to learn whether the engine still exists.
TextServices::TextServices(TextHost* host, std::string newline)
    : host_(host), newline_(std::move(newline)), self_(std::make_shared<TextServices*>(this))
{
}

// Nulling the cell tells every outstanding copy of self_ that the engine is gone.
TextServices::~TextServices()
{
    *self_ = nullptr;
    if (layout_)
        g_object_unref(layout_);
}

// ---- layout ----

bool TextServices::IsMultiLine() { return host_->TxGetPropertyBits(TextBit::MultiLine) != 0; }
// Wrapping applies only to multi-line fields; a single-line field never wraps.
bool TextServices::IsWordWrap() { return IsMultiLine() && host_->TxGetPropertyBits(TextBit::WordWrap) != 0; }
bool TextServices::IsReadOnly() { return host_->TxGetPropertyBits(TextBit::ReadOnly) != 0; }
bool TextServices::IsPassword() { return host_->TxGetPropertyBits(TextBit::UsePassword) != 0; }

// Marks the layout stale only; the rebuild happens lazily at the next EnsureLayout.
void TextServices::Invalidate() { dirty_ = true; }

void TextServices::EnsureLayout()
{
    Rect client = host_->TxGetClientRect();
    // A width of -1 means no wrapping. The layout is rebuilt when dirty or when the wrap width
    // changes, so resizing a wrapped field from 200 to 180 pixels relayouts even if nothing was
    // edited.
    int width = IsWordWrap() && client.width > 0 ? client.width : -1;
    if (!dirty_ && layout_ && width == layoutWidth_)
        return;
    // The font is re-read from the host's character format on every rebuild, so format changes
    // take effect after Invalidate.
    font_ = std::make_unique<Font>(host_->TxGetCharFormat().font);
    if (layout_)
        g_object_unref(layout_);
    layout_ = XGraphics::CreateLayout(font_.get());

    // What is shown, with a stop per character on both sides; a password
    // shows one mask character per character and keeps its line breaks.
    bool mask = IsPassword();
    uint32_t maskChar = host_->TxGetPasswordChar();
    std::string maskText = CodePointUtf8(maskChar ? maskChar : DefaultMaskChar);
    display_.clear();
    textStops_.clear();
    displayStops_.clear();
    // A composition shows at the caret, ahead of the text's own stop there.
    const bool composing = !preedit_.empty() && !mask;
    preeditDisplayAt_ = NotShown;
    // The loop runs to text_.size() inclusive so a composition at the end of the text is still
    // shown. Example: text "ab", caret 2, composition "xy" gives display "abxy", textStops [0,1,2]
    // and displayStops [0,1,4].
    for (size_t i = 0; i <= text_.size();) {
        if (composing && i == caret_) {
            preeditDisplayAt_ = display_.size();
            display_ += preedit_;
        }
        if (i == text_.size())
            break;
        textStops_.push_back(i);
        displayStops_.push_back(display_.size());
        // Each step covers exactly one UTF-8 character, so a stop pair never splits a character.
        size_t next = static_cast<size_t>(g_utf8_next_char(text_.c_str() + i) - text_.c_str());
        // Line breaks stay unmasked so a multi-line password keeps its lines: "a\nb" shows as
        // "*\n*".
        if (mask && text_[i] != '\r' && text_[i] != '\n')
            display_ += maskText;
        else
            display_.append(text_, i, next - i);
        i = next;
    }
    textStops_.push_back(text_.size());
    displayStops_.push_back(display_.size());

    // From here on, every Pango index is a byte offset into display_, not into text_.
    pango_layout_set_text(layout_, display_.c_str(), static_cast<int>(display_.size()));
    PangoAttrList* base = pango_layout_get_attributes(layout_);
    // The attributes already on the new layout are copied so they survive, and the underline and
    // link colour are added on top.
    PangoAttrList* attrs = base ? pango_attr_list_copy(base) : pango_attr_list_new();
    auto add = [attrs](PangoAttribute* a, size_t from, size_t to) {
        a->start_index = static_cast<guint>(from);
        a->end_index = static_cast<guint>(to);
        pango_attr_list_insert(attrs, a);
    };
    if (preeditDisplayAt_ != NotShown)
        add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), preeditDisplayAt_, preeditDisplayAt_ + preedit_.size());
    if (autoUrlDetect_ && !mask)
        for (const auto& link : FindLinks()) {
            // Links are found as text byte ranges and converted, because attributes are placed in
            // display bytes.
            size_t from = ToDisplay(link.first), to = ToDisplay(link.second);
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), from, to);
            add(pango_attr_foreground_new(LinkRed, LinkGreen, LinkBlue), from, to);
        }
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
    // In single-paragraph mode Pango keeps line breaks on one line, which matters because SetText
    // keeps breaks even in a single-line field.
    pango_layout_set_single_paragraph_mode(layout_, !IsMultiLine());
    layoutWidth_ = width;
    // Alignment is set on the layout only when wrapping; unwrapped text is aligned by LayoutOrigin
    // instead.
    if (width > 0) {
        pango_layout_set_width(layout_, width * PANGO_SCALE);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        int a = host_->TxGetParaFormat().alignment;
        pango_layout_set_alignment(layout_, a == PfaCenter  ? PANGO_ALIGN_CENTER
                                            : a == PfaRight ? PANGO_ALIGN_RIGHT
                                                            : PANGO_ALIGN_LEFT);
    }
    dirty_ = false;
}

// Top-left of the layout in host coordinates: the client corner shifted back by the scroll
// offsets.
Point TextServices::LayoutOrigin()
{
    EnsureLayout();
    Rect c = host_->TxGetClientRect();
    int x = c.x - scrollX_, y = c.y - scrollY_;
    // Unwrapped text is aligned by moving the whole layout.
    if (layoutWidth_ < 0) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout_, nullptr, &logical);
        // One pixel is held back for a caret at the line end. Example: client width 100, text
        // width 60, spare 39; centred adds 19, right-aligned adds 39.
        int spare = c.width - logical.width - 1;
        int a = host_->TxGetParaFormat().alignment;
        if (spare > 0 && a == PfaCenter)
            x += spare / 2;
        else if (spare > 0 && a == PfaRight)
            x += spare;
    }
    return Point(x, y);
}

// upper_bound minus one picks the last stop at or before the byte, so a byte inside a character
// maps to that character's start. With text "ab" and composition "xy" at the caret, text byte 2
// maps to display byte 4, after the composition.
size_t TextServices::ToDisplay(size_t textByte) const
{
    auto it = std::upper_bound(textStops_.begin(), textStops_.end(), textByte);
    size_t i = it == textStops_.begin() ? 0 : static_cast<size_t>(it - textStops_.begin()) - 1;
    return displayStops_.empty() ? 0 : displayStops_[i];
}

// Inverse lookup: a display byte inside a composition falls back to the preceding stop, so with
// displayStops [0,1,4] display byte 2 maps to text byte 1.
size_t TextServices::ToText(size_t displayByte) const
{
    auto it = std::upper_bound(displayStops_.begin(), displayStops_.end(), displayByte);
    size_t i = it == displayStops_.begin() ? 0 : static_cast<size_t>(it - displayStops_.begin()) - 1;
    return textStops_.empty() ? 0 : textStops_[i];
}

// Pango works in Pango units, hence the scaling. index is a display byte and trailing is nonzero
// when the point is on a character's far half; caretPosition then steps past that character so a
// click rounds to the nearer edge.
size_t TextServices::HitTest(const Point& hostPoint, bool caretPosition)
{
    Point o = LayoutOrigin();
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout_, (hostPoint.x - o.x) * PANGO_SCALE, (hostPoint.y - o.y) * PANGO_SCALE, &index,
                             &trailing);
    size_t d = static_cast<size_t>(std::max(0, index));
    // A caret goes to the nearer side of the character hit.
    for (int i = 0; caretPosition && i < trailing && d < display_.size(); ++i)
        d = static_cast<size_t>(g_utf8_next_char(display_.c_str() + d) - display_.c_str());
    size_t t = ToText(std::min(d, display_.size()));
    // Never between the two halves of a line break.
    if (t > 0 && t < text_.size() && text_[t - 1] == '\r' && text_[t] == '\n')
        --t;
    return t;
}

// Caret rectangle relative to the layout, in pixels, one pixel wide. During a composition the
// caret sits inside it, preeditCursor_ bytes from its start.
Rect TextServices::CaretRect()
{
    EnsureLayout();
    PangoRectangle strong;
    size_t at = preeditDisplayAt_ != NotShown ? preeditDisplayAt_ + preeditCursor_ : ToDisplay(caret_);
    pango_layout_get_cursor_pos(layout_, static_cast<int>(at), &strong, nullptr);
    return Rect(PANGO_PIXELS(strong.x), PANGO_PIXELS(strong.y), 1, PANGO_PIXELS(strong.height));
}

// An empty layout still reports one line.
int TextServices::GetLineCount()
{
    EnsureLayout();
    return std::max(1, pango_layout_get_line_count(layout_));
}

// Height of the first line, at least 1, used as the step for scrolling, paging and vertical moves.
int TextServices::GetLineHeight()
{
    EnsureLayout();
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    pango_layout_iter_free(it);
    return std::max(1, PANGO_PIXELS(logical.height));
}

// Measures a copy so the shown layout's width and wrapping stay untouched; the height is at least
// one line so an empty field still has a size.
Size TextServices::TxGetNaturalSize(int width)
{
    EnsureLayout();
    PangoLayout* probe = pango_layout_copy(layout_);
    if (IsWordWrap() && width > 0) {
        pango_layout_set_width(probe, width * PANGO_SCALE);
        pango_layout_set_wrap(probe, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(probe, -1);
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(probe, nullptr, &logical);
    g_object_unref(probe);
    return Size(logical.width, std::max(logical.height, GetLineHeight()));
}

// Caret position in host coordinates, combining the layout-relative caret with the layout origin.
Point TextServices::GetCaretPos()
{
    Rect c = CaretRect();
    Point o = LayoutOrigin();
    return Point(o.x + c.x, o.y + c.y);
}

// ---- editing ----

size_t TextServices::NextStop(size_t pos) const
{
    if (pos >= text_.size())
        return text_.size();
    if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n')
        return pos + 2;
    return static_cast<size_t>(g_utf8_next_char(text_.c_str() + pos) - text_.c_str());
}

size_t TextServices::PrevStop(size_t pos) const
{
    if (pos == 0)
        return 0;
    if (pos >= 2 && text_[pos - 1] == '\n' && text_[pos - 2] == '\r')
        return pos - 2;
    // g_utf8_find_prev_char gives null when no character starts before pos, which maps to 0.
    const char* p = g_utf8_find_prev_char(text_.c_str(), text_.c_str() + pos);
    return p ? static_cast<size_t>(p - text_.c_str()) : 0;
}

// Counts characters, not bytes, in [from, to); a "\r\n" counts as two.
int TextServices::CharCount(size_t from, size_t to) const
{
    if (to <= from)
        return 0;
    return static_cast<int>(g_utf8_strlen(text_.c_str() + from, static_cast<gssize>(to - from)));
}

int TextServices::GetTextLength() const { return CharCount(0, text_.size()); }

// Out-of-range indices, negative included, map to the end of the text. An index landing on the
// "\n" of a "\r\n" moves back to the "\r": in "a\r\nb" character 2 gives byte 1.
size_t TextServices::ByteOfChar(int charIndex) const
{
    if (charIndex < 0 || charIndex >= GetTextLength())
        return text_.size();
    size_t b = static_cast<size_t>(g_utf8_offset_to_pointer(text_.c_str(), charIndex) - text_.c_str());
    if (b > 0 && b < text_.size() && text_[b - 1] == '\r' && text_[b] == '\n')
        --b;
    return b;
}

// The log attributes have one entry per display character plus one for the end. The scan starts
// one character past the caret and stops at the next word start or the last entry.
size_t TextServices::WordRight(size_t pos)
{
    EnsureLayout();
    int n = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &n);
    int i = CharCount(0, pos) + 1;
    while (i < n - 1 && !attrs[i].is_word_start)
        ++i;
    return ByteOfChar(i);
}

// Scans back from one character before the caret to the nearest word start, stopping at 0.
size_t TextServices::WordLeft(size_t pos)
{
    EnsureLayout();
    int n = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &n);
    int i = CharCount(0, pos) - 1;
    while (i > 0 && i < n && !attrs[i].is_word_start)
        --i;
    return ByteOfChar(std::max(0, i));
}

// Uses the visual layout line, so on a wrapped paragraph Home goes to the start of the wrapped
// line, not the paragraph.
size_t TextServices::LineStart(size_t pos)
{
    EnsureLayout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout_, static_cast<int>(ToDisplay(pos)), FALSE, &line, &x);
    PangoLayoutLine* l = pango_layout_get_line_readonly(layout_, line);
    return l ? ToText(static_cast<size_t>(l->start_index)) : 0;
}

size_t TextServices::LineEnd(size_t pos)
{
    EnsureLayout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout_, static_cast<int>(ToDisplay(pos)), FALSE, &line, &x);
    PangoLayoutLine* l = pango_layout_get_line_readonly(layout_, line);
    return l ? ToText(static_cast<size_t>(l->start_index + l->length)) : text_.size();
}

size_t TextServices::VerticalMove(size_t pos, int lines)
{
    size_t saved = caret_;
    caret_ = pos;
    Rect c = CaretRect();
    caret_ = saved;
    Point o = LayoutOrigin();
    int y = c.y + c.height / 2 + lines * GetLineHeight();
    if (y < 0)
        return 0;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    if (y >= logical.height)
        return text_.size();
    return HitTest(Point(o.x + c.x, o.y + y));
}

// Clamps to the text and ends any typing run, so the next typed character starts a fresh undo
// step. Without extend the selection collapses.
void TextServices::MoveCaret(size_t pos, bool extend)
{
    typingRun_ = false;
    caret_ = std::min(pos, text_.size());
    if (!extend)
        anchor_ = caret_;
}

// A single-line field keeps only what precedes the first break: "ab\ncd" inserts "ab".
std::string TextServices::Normalize(const std::string& text)
{
    std::string t = ValidUtf8(text);
    if (IsMultiLine())
        return ReplaceBreaks(t, newline_);
    size_t cut = t.find_first_of("\r\n");
    return cut == std::string::npos ? t : t.substr(0, cut);
}

// An empty or reversed range changes nothing and does not invalidate the layout.
void TextServices::DeleteRange(size_t from, size_t to)
{
    if (to > from) {
        text_.erase(from, to - from);
        caret_ = anchor_ = from;
        Invalidate();
    }
}

// The length limit counts characters, and the selection being replaced does not count against it.
// Example: limit 5, text "abc" with "b" selected: kept 2, room 3, so inserting "wxyz" inserts
// "wxy". A limit of zero or less means no limit.
bool TextServices::Insert(const std::string& raw)
{
    std::string t = Normalize(raw);
    int limit = host_->TxGetMaxLength();
    if (limit <= 0)
        limit = INT_MAX;
    int kept = GetTextLength() - CharCount(SelStart(), SelEnd());
    int room = std::max(0, limit - kept);
    // Cut at a character, never inside a line break.
    int n = static_cast<int>(g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size())));
    if (n > room) {
        size_t b = static_cast<size_t>(g_utf8_offset_to_pointer(t.c_str(), room) - t.c_str());
        if (b > 0 && b < t.size() && t[b - 1] == '\r' && t[b] == '\n')
            --b;
        t.resize(b);
    }
    // Nothing to insert and nothing to replace means no change; an empty insert over a selection
    // still deletes it.
    if (t.empty() && !HasSelection())
        return false;
    if (t.empty() && !raw.empty() && room == 0)
        return false;  // full: typing over nothing changes nothing
    // The selection is removed first and the new text goes where it began, with the caret
    // collapsed after it.
    size_t at = SelStart();
    DeleteRange(at, SelEnd());
    text_.insert(at, t);
    caret_ = anchor_ = at + t.size();
    Invalidate();
    return true;
}

void TextServices::Copy()
{
    // A password never leaves its field.
    if (!HasSelection() || IsPassword())
        return;
    // Line breaks go to the clipboard as "\n" whatever newline_ the field uses.
    NativeBackend::Get().SetClipboardText(ReplaceBreaks(text_.substr(SelStart(), SelEnd() - SelStart()), "\n"));
}

void TextServices::Paste()
{
    if (IsReadOnly())
        return;
    std::weak_ptr<TextServices*> weak = self_;
    // The clipboard answers later, so the callback holds only a weak copy of self_; if the engine
    // is destroyed, or its cell nulled, the text is dropped.
    NativeBackend::Get().RequestClipboardText([weak](const std::string& text) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        TextServices* e = *self;
        EditState before = e->CurrentState();
        if (e->Insert(text)) {
            e->RecordEdit(before);
            e->Changed(true, true);
        }
    });
}

// Returns true when the key was consumed; false leaves it to the host.
bool TextServices::OnKeyDown(int vk)
{
    const bool multi = IsMultiLine();
    const bool readOnly = IsReadOnly();
    switch (vk) {
    case KeyLeft:
    case KeyRight:
    case KeyUp:
    case wui::KeyDown: {
        // In a single-line field Up acts as Left and Down as Right.
        bool back = vk == KeyLeft || (vk == KeyUp && !multi);
        size_t to;
        // Vertical moves in a multi-line field come first; otherwise an unshifted arrow over a
        // selection collapses it to the side it points to, Ctrl moves by words, and a plain arrow
        // moves one stop.
        if ((vk == KeyUp || vk == wui::KeyDown) && multi)
            to = VerticalMove(caret_, vk == KeyUp ? -1 : 1);
        else if (HasSelection() && !shift_)
            to = back ? SelStart() : SelEnd();
        else if (ctrl_)
            to = back ? WordLeft(caret_) : WordRight(caret_);
        else
            to = back ? PrevStop(caret_) : NextStop(caret_);
        MoveCaret(to, shift_);
        Changed(false, true);
        return true;
    }
    case KeyPageUp:
    case KeyPageDown: {
        if (!multi)
            return false;
        // A page is the client height in whole lines, at least 1: height 100 with lines of 16
        // gives 6.
        int lines = std::max(1, host_->TxGetClientRect().height / GetLineHeight());
        MoveCaret(VerticalMove(caret_, vk == KeyPageUp ? -lines : lines), shift_);
        Changed(false, true);
        return true;
    }
    case KeyHome:
        MoveCaret(ctrl_ ? 0 : LineStart(caret_), shift_);
        Changed(false, true);
        return true;
    case KeyEnd:
        MoveCaret(ctrl_ ? text_.size() : LineEnd(caret_), shift_);
        Changed(false, true);
        return true;
    case KeyBack:
    case KeyDelete:
        // A read-only field swallows Backspace and Delete without changing anything.
        if (readOnly)
            return true;
        {
            EditState before = CurrentState();
            // A selection is deleted as a whole; otherwise one stop before or after the caret.
            // With nothing to delete it returns before any undo entry is made.
            if (HasSelection())
                DeleteRange(SelStart(), SelEnd());
            else if (vk == KeyBack && caret_ > 0)
                DeleteRange(PrevStop(caret_), caret_);
            else if (vk == KeyDelete && caret_ < text_.size())
                DeleteRange(caret_, NextStop(caret_));
            else
                return true;
            RecordEdit(before);
        }
        Changed(true, true);
        return true;
    case KeyReturn:
        // Unhandled in a single-line or read-only field, so the host sees it.
        if (!multi || readOnly)
            return false;
        {
            EditState before = CurrentState();
            if (Insert(newline_)) {
                RecordEdit(before);
                Changed(true, true);
            }
        }
        return true;
    case KeyInsert:
        // Ctrl+Insert copies and Shift+Insert pastes; a plain Insert is left unhandled.
        if (ctrl_)
            Copy();
        else if (shift_)
            Paste();
        else
            return false;
        return true;
    default: break;
    }
    // The letter shortcuts below apply only with Ctrl held.
    if (!ctrl_)
        return false;
    switch (vk) {
    case 'A':
        // Select all: the anchor at the start and the caret at the end, without scrolling the
        // caret into view.
        anchor_ = 0;
        caret_ = text_.size();
        Changed(false, false);
        return true;
    case 'C': Copy(); return true;
    case 'X':
        // A password cut is refused because Copy would not place it on the clipboard and the text
        // would be lost.
        if (readOnly || IsPassword() || !HasSelection())
            return true;
        Copy();
        {
            EditState before = CurrentState();
            DeleteRange(SelStart(), SelEnd());
            RecordEdit(before);
        }
        Changed(true, true);
        return true;
    case 'V': Paste(); return true;
    case 'Z':
        if (!readOnly)
            Undo();
        return true;
    case 'Y':
        if (!readOnly)
            Redo();
        return true;
    default: return false;
    }
}

// Control codes and DEL return false so they are left to the key handler. In a number-only field
// non-digits return true, so they are consumed without being inserted.
bool TextServices::TypeChar(uint32_t code)
{
    if (code < 32 || code == 127 || !g_unichar_validate(static_cast<gunichar>(code)) || IsReadOnly())
        return false;
    if (numberOnly_ && (code < '0' || code > '9'))
        return true;
    EditState before = CurrentState();
    if (Insert(CodePointUtf8(code))) {
        // Marked as typing so a run of typed characters undoes as one step.
        RecordEdit(before, true);
        Changed(true, true);
    }
    return true;
}

void TextServices::Scroll(bool vertical, int command, int position)
{
    int& s = vertical ? scrollY_ : scrollX_;
    Rect c = host_->TxGetClientRect();
    int page = std::max(1, vertical ? c.height : c.width);
    int line = GetLineHeight();
    switch (command) {
    case SbLineUp: s -= line; break;
    case SbLineDown: s += line; break;
    case SbPageUp: s -= page; break;
    case SbPageDown: s += page; break;
    case SbTop: s = 0; break;
    // A large value that ClampScroll, called through Changed, cuts to the real maximum.
    case SbBottom: s = INT_MAX / 2; break;
    case SbThumbPosition:
    case SbThumbTrack: s = position; break;
    default: return;
    }
    // The caret is not pulled back into view, so a scroll can leave it off screen.
    Changed(false, false);
}

void TextServices::SetModifiers(bool shift, bool ctrl)
{
    shift_ = shift;
    ctrl_ = ctrl;
}

// ---- the message interface ----

bool TextServices::TxSendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    Point p(TextMessage::PointParamX(lParam), TextMessage::PointParamY(lParam));
    // For mouse messages a detected link is reported first; keep holds the self_ cell so it can
    // still be read after the host's handler runs. The result of NotifyLink does not stop the
    // message from being handled below.
    if (message >= TextMessage::MouseMove && message <= TextMessage::XButtonDblClk) {
        std::shared_ptr<TextServices*> keep = self_;
        NotifyLink(message, wParam, lParam, p);
        // A handler of the link may have closed the edit.
        if (!*keep)
            return true;
    }
    switch (message) {
    case TextMessage::SetFocus:
        focused_ = true;
        host_->TxInvalidateRect(nullptr);
        return true;
    case TextMessage::KillFocus:
        focused_ = false;
        if (dragging_) {
            dragging_ = false;
            host_->TxSetCapture(false);
        }
        host_->TxInvalidateRect(nullptr);
        return true;
    case TextMessage::KeyDown: return OnKeyDown(static_cast<int>(wParam));
    case TextMessage::Char:
    case TextMessage::ImeChar: return TypeChar(static_cast<uint32_t>(wParam));
    case TextMessage::LButtonDown:
        // Shift-click extends from the existing anchor. Capture keeps mouse moves arriving while
        // dragging outside the field.
        MoveCaret(HitTest(p), (wParam & TextMessage::MkShift) != 0);
        dragging_ = true;
        host_->TxSetCapture(true);
        Changed(false, true);
        return true;
    case TextMessage::MouseMove:
        if (!dragging_)
            return false;
        MoveCaret(HitTest(p), true);
        Changed(false, true);
        return true;
    case TextMessage::LButtonUp:
        if (!dragging_)
            return false;
        dragging_ = false;
        host_->TxSetCapture(false);
        return true;
    // Selects the word around the hit character by walking to word boundaries. In "foo bar", a hit
    // on "a" (character 5) walks back to 4 and forward to 7, selecting "bar"; the end stays within
    // the layout's n entries.
    case TextMessage::LButtonDblClk: {
        EnsureLayout();
        int n = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout_, &n);
        int at = CharCount(0, HitTest(p, false));
        int from = at, to = at + 1;
        while (from > 0 && from < n && !attrs[from].is_word_boundary)
            --from;
        while (to < n - 1 && !attrs[to].is_word_boundary)
            ++to;
        anchor_ = ByteOfChar(from);
        caret_ = ByteOfChar(std::min(to, n - 1));
        Changed(false, true);
        return true;
    }
    case TextMessage::VScroll:
    case TextMessage::HScroll:
        // The scroll command is in the low 16 bits of wParam and the thumb position in the high 16
        // bits.
        Scroll(message == TextMessage::VScroll, static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
        return true;
    default: return false;
    }
}

void TextServices::OnTxInPlaceActivate() { active_ = true; }

void TextServices::OnTxInPlaceDeactivate()
{
    active_ = false;
    focused_ = false;
}

// Any property change (multi-line, password, wrap) can alter the display, so the layout is
// rebuilt.
void TextServices::OnTxPropertyBitsChange(uint32_t, uint32_t) { Invalidate(); }

// Unlike Normalize, a single-line field keeps every line break here. Undo, redo and scrolling are
// reset and the caret goes to the end; it is reported as a non-text change, so no EnChange is
// sent.
void TextServices::SetText(const std::string& text)
{
    std::string t = ValidUtf8(text);
    text_ = IsMultiLine() ? ReplaceBreaks(t, newline_) : t;
    caret_ = anchor_ = text_.size();
    undo_.clear();
    redo_.clear();
    typingRun_ = false;
    scrollX_ = scrollY_ = 0;
    Invalidate();
    Changed(false, true);
}

// Positions are characters. A negative start collapses the selection at the caret; an end past the
// text maps to its end, so SetSel(0, -1) selects everything.
void TextServices::SetSel(int start, int end)
{
    if (start < 0) {
        anchor_ = caret_;
    } else {
        anchor_ = ByteOfChar(start);
        caret_ = ByteOfChar(end);
    }
    Changed(false, true);
}

void TextServices::GetSel(int& start, int& end) const
{
    // Reported in characters, start not after end, whichever side the caret is on.
    start = CharCount(0, SelStart());
    end = CharCount(0, SelEnd());
}

void TextServices::ReplaceSel(const std::string& text)
{
    EditState before = CurrentState();
    if (Insert(text)) {
        RecordEdit(before);
        Changed(true, true);
    }
}

// The composition is held with its line breaks removed and its cursor converted from characters to
// bytes: "日本" with cursor 1 gives 3 bytes. A read-only field gets an empty composition, which ends
// any one in progress.
void TextServices::SetPreedit(const std::string& text, int cursorChars)
{
    // A composition is one line of text; it never lands in a read-only field.
    std::string t = ValidUtf8(text);
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n'; }), t.end());
    if (IsReadOnly())
        t.clear();
    glong n = g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size()));
    glong cursor = std::max<glong>(0, std::min<glong>(cursorChars, n));
    size_t cursorBytes = static_cast<size_t>(g_utf8_offset_to_pointer(t.c_str(), cursor) - t.c_str());
    // An unchanged composition returns early, so repeated input-method updates do not relayout.
    if (t == preedit_ && cursorBytes == preeditCursor_)
        return;
    preedit_ = t;
    preeditCursor_ = cursorBytes;
    Invalidate();
    Changed(false, true);
}

// ---- undo ----

void TextServices::RecordEdit(const EditState& before, bool typing)
{
    // Edits that leave the text unchanged record nothing and keep the redo list.
    if (before.text == text_)
        return;
    // During a typing run the entry from the run's first character already covers it, so no new
    // entry is pushed. Past MaxUndoSteps the oldest entry is dropped.
    if (!(typing && typingRun_ && !undo_.empty())) {
        undo_.push_back(before);
        if (undo_.size() > MaxUndoSteps)
            undo_.erase(undo_.begin());
    }
    // Any new edit makes the redo history unreachable, so it is cleared.
    redo_.clear();
    typingRun_ = typing;
}

void TextServices::Restore(const EditState& state)
{
    text_ = state.text;
    // Caret and anchor are clamped in case the saved positions exceed the restored text.
    caret_ = std::min(state.caret, text_.size());
    anchor_ = std::min(state.anchor, text_.size());
    typingRun_ = false;
    Invalidate();
    Changed(true, true);
}

bool TextServices::Undo()
{
    if (undo_.empty() || IsReadOnly())
        return false;
    // The current state goes to redo before restoring, so Redo can return to it; Redo mirrors this
    // with the lists swapped.
    EditState back = undo_.back();
    undo_.pop_back();
    redo_.push_back(CurrentState());
    Restore(back);
    return true;
}

bool TextServices::Redo()
{
    if (redo_.empty() || IsReadOnly())
        return false;
    EditState next = redo_.back();
    redo_.pop_back();
    undo_.push_back(CurrentState());
    Restore(next);
    return true;
}

// ---- links ----

void TextServices::SetAutoUrlDetect(bool on)
{
    if (on == autoUrlDetect_)
        return;
    autoUrlDetect_ = on;
    Invalidate();
    host_->TxInvalidateRect(nullptr);
}

std::vector<std::pair<size_t, size_t>> TextServices::FindLinks() const
{
    std::vector<std::pair<size_t, size_t>> links;
    if (!autoUrlDetect_)
        return links;
    for (size_t i = 0; i < text_.size();) {
        const char* prefix = nullptr;
        // An address starts a word: "xhttp://" is none.
        if (i == 0 || !IsAsciiAlnum(text_[i - 1]))
            for (const char* p : LinkPrefixes)
                if (StartsWithNoCase(text_, i, p)) {
                    prefix = p;
                    break;
                }
        if (!prefix) {
            ++i;
            continue;
        }
        size_t end = i + std::strlen(prefix);
        while (end < text_.size() && IsLinkChar(text_[end]))
            ++end;
        while (end > i && IsTrailingPunctuation(text_[end - 1]))
            --end;
        if (end > i + std::strlen(prefix)) {
            links.emplace_back(i, end);
            i = end;
        } else {
            i += std::strlen(prefix);
        }
    }
    return links;
}

std::vector<std::pair<int, int>> TextServices::GetLinkRanges() const
{
    std::vector<std::pair<int, int>> ranges;
    // Converted to character positions for the host.
    for (const auto& link : FindLinks())
        ranges.emplace_back(CharCount(0, link.first), CharCount(0, link.second));
    return ranges;
}

bool TextServices::NotifyLink(unsigned message, uintptr_t wParam, intptr_t lParam, const Point& p)
{
    // Reports only when detection is on and the host's event mask asks for link events; the first
    // link holding the hit byte is sent, and the return tells whether one was.
    if (!autoUrlDetect_ || !(eventMask_ & EnmLink))
        return false;
    size_t at = HitTest(p, false);
    for (const auto& link : FindLinks()) {
        if (at < link.first || at >= link.second)
            continue;
        LinkRecord record;
        record.nmhdr.code = EnLink;
        record.msg = message;
        record.wParam = wParam;
        record.lParam = lParam;
        record.cpMin = CharCount(0, link.first);
        record.cpMax = CharCount(0, link.second);
        host_->TxNotify(EnLink, &record);
        return true;
    }
    return false;
}

// ---- after a change ----

void TextServices::ScrollCaretIntoView()
{
    // Horizontal scrolling applies only when not wrapping, and one pixel is allowed for the caret.
    // Example: client width 100, caret x 150, scroll 0 gives scrollX_ 51.
    Rect c = host_->TxGetClientRect();
    Rect caret = CaretRect();
    if (layoutWidth_ < 0) {
        if (caret.x < scrollX_)
            scrollX_ = caret.x;
        else if (caret.x + 1 > scrollX_ + c.width)
            scrollX_ = caret.x + 1 - c.width;
    }
    if (IsMultiLine()) {
        if (caret.y < scrollY_)
            scrollY_ = caret.y;
        else if (caret.y + caret.height > scrollY_ + c.height)
            scrollY_ = caret.y + caret.height - c.height;
    }
}

void TextServices::ClampScroll()
{
    EnsureLayout();
    Rect c = host_->TxGetClientRect();
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    // Unwrapped text may scroll one pixel past its width for an end caret; wrapped or single-line
    // text never scrolls on the axis it cannot overflow.
    int maxX = layoutWidth_ < 0 ? std::max(0, logical.width + 1 - c.width) : 0;
    int maxY = IsMultiLine() ? std::max(0, logical.height - c.height) : 0;
    scrollX_ = std::max(0, std::min(scrollX_, maxX));
    scrollY_ = std::max(0, std::min(scrollY_, maxY));
}

void TextServices::ReportScrollBars()
{
    // reportingBars_ blocks re-entry while host scroll-bar calls run. The reported values are
    // cached so the host is told only of changes.
    if (reportingBars_ || !(host_->TxGetScrollBars() & EditStyle::VScroll))
        return;
    std::shared_ptr<TextServices*> keep = self_;
    reportingBars_ = true;
    PangoRectangle logical;
    EnsureLayout();
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    int height = std::max(logical.height, GetLineHeight());
    int overflow = height > host_->TxGetClientRect().height ? 1 : 0;
    if (overflow != reportedOverflow_) {
        reportedOverflow_ = overflow;
        host_->TxEnableScrollBar(SbVert, overflow ? EsbEnableBoth : EsbDisableBoth);
        // If a host callback destroyed the engine, it returns at once without touching any member.
        if (!*keep)
            return;
    }
    if (overflow && height != reportedRange_) {
        reportedRange_ = height;
        host_->TxSetScrollRange(SbVert, 0, height);
        if (!*keep)
            return;
    }
    if (scrollY_ != reportedPos_) {
        reportedPos_ = scrollY_;
        host_->TxSetScrollPos(SbVert, scrollY_);
        if (!*keep)
            return;
    }
    reportingBars_ = false;
}

void TextServices::NotifySelection()
{
    int start = 0, end = 0;
    GetSel(start, end);
    // Positions are compared in characters with the last ones seen. The cache is updated even when
    // selection events are masked off, so turning them on later does not report an old change.
    if (start == lastSelStart_ && end == lastSelEnd_)
        return;
    lastSelStart_ = start;
    lastSelEnd_ = end;
    if (!(eventMask_ & EnmSelChange))
        return;
    SelChangeRecord record;
    record.nmhdr.code = EnSelChange;
    record.cpMin = start;
    record.cpMax = end;
    host_->TxNotify(EnSelChange, &record);
}

void TextServices::Changed(bool textChanged, bool keepCaretVisible)
{
    // Order matters: the layout is invalidated before scrolling measures the caret, scroll offsets
    // are clamped before scroll bars are reported, and the host is repainted before the change
    // notifications, each of which may destroy the engine.
    std::shared_ptr<TextServices*> keep = self_;
    // Anything but typing (a caret move, a selection) ends a run of typing.
    if (!textChanged)
        typingRun_ = false;
    if (textChanged)
        Invalidate();
    if (keepCaretVisible)
        ScrollCaretIntoView();
    ClampScroll();
    ReportScrollBars();
    if (!*keep)
        return;
    host_->TxInvalidateRect(nullptr);
    if (textChanged) {
        host_->TxViewChange();
        if (!*keep)
            return;
        // Handlers of a change may do anything, the engine's deletion included.
        host_->TxNotify(EnChange, nullptr);
        if (!*keep)
            return;
    }
    NotifySelection();
}

// ---- drawing ----

void TextServices::TxDraw(XGraphics& g, const Rect& client, const Rect& update)
{
    // Rectangles are taken from host coordinates to the graphics surface by subtracting its
    // current area; nothing is drawn outside client and update.
    EnsureLayout();
    Rect area = g.CurrentArea();
    Rect clip = client;
    clip.Intersect(update);
    if (clip.width <= 0 || clip.height <= 0)
        return;
    clip.Offset(-area.x, -area.y);
    if (!host_->TxGetBackStyleTransparent())
        g.FillRect(clip, WindowColor);
    Point o = LayoutOrigin();
    int ox = o.x - area.x, oy = o.y - area.y;
    Color color = host_->TxGetCharFormat().color;

    std::vector<Rect> selection;
    // The selection shows while focused, or unfocused only when the host does not set
    // HideSelection.
    bool showSelection =
        HasSelection() && (focused_ || host_->TxGetPropertyBits(TextBit::HideSelection) == 0);
    if (showSelection) {
        // Selection rectangles are built per layout line from Pango x ranges in display bytes,
        // each clipped to the drawing area.
        int ds = static_cast<int>(ToDisplay(SelStart())), de = static_cast<int>(ToDisplay(SelEnd()));
        PangoLayoutIter* it = pango_layout_get_iter(layout_);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            int from = std::max(ds, line->start_index), to = std::min(de, line->start_index + line->length);
            if (from < to) {
                int* ranges = nullptr;
                int n = 0;
                pango_layout_line_get_x_ranges(line, from, to, &ranges, &n);
                for (int i = 0; i < n; ++i) {
                    Rect r(PANGO_PIXELS(ranges[2 * i]) + ox, PANGO_PIXELS(logical.y) + oy,
                           PANGO_PIXELS(ranges[2 * i + 1]) - PANGO_PIXELS(ranges[2 * i]), PANGO_PIXELS(logical.height));
                    r.Intersect(clip);
                    if (r.width > 0 && r.height > 0)
                        selection.push_back(r);
                }
                g_free(ranges);
            }
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
    for (const Rect& r : selection)
        g.FillRect(r, HighlightColor);
    // The whole text is drawn in its own colour, then redrawn in the highlight text colour clipped
    // to each selection rectangle, so selected glyphs change colour.
    g.DrawLayout(layout_, ox, oy, color, &clip);
    for (const Rect& r : selection)
        g.DrawLayout(layout_, ox, oy, HighlightTextColor, &r);
    // The caret is drawn only when focused and active, and never over a selection.
    if (focused_ && active_ && !HasSelection()) {
        Rect caret = CaretRect();
        caret.Offset(ox, oy);
        caret.Intersect(clip);
        if (caret.width > 0 && caret.height > 0)
            g.FillRect(caret, color);
    }
}

} // namespace wui
