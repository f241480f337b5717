#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wui/Color.h"
#include "wui/Rect.h"

struct _PangoLayout;

namespace wui {

class Font;
class TextHost;
class XGraphics;

// The window messages the engine understands.
namespace TextMessage {
constexpr unsigned SetFocus = 0x0007;
constexpr unsigned KillFocus = 0x0008;
constexpr unsigned KeyDown = 0x0100;
constexpr unsigned KeyUp = 0x0101;
constexpr unsigned Char = 0x0102;
constexpr unsigned HScroll = 0x0114;
constexpr unsigned VScroll = 0x0115;
constexpr unsigned MouseMove = 0x0200;
constexpr unsigned LButtonDown = 0x0201;
constexpr unsigned LButtonUp = 0x0202;
constexpr unsigned LButtonDblClk = 0x0203;
constexpr unsigned RButtonDown = 0x0204;
constexpr unsigned RButtonUp = 0x0205;
constexpr unsigned RButtonDblClk = 0x0206;
constexpr unsigned MButtonDown = 0x0207;
constexpr unsigned MButtonUp = 0x0208;
constexpr unsigned MButtonDblClk = 0x0209;
constexpr unsigned XButtonDown = 0x020B;
constexpr unsigned XButtonUp = 0x020C;
constexpr unsigned XButtonDblClk = 0x020D;
constexpr unsigned ImeChar = 0x0286;

// Mouse key-state bits of wParam.
constexpr uintptr_t MkLButton = 0x1;
constexpr uintptr_t MkRButton = 0x2;
constexpr uintptr_t MkShift = 0x4;
constexpr uintptr_t MkControl = 0x8;
constexpr uintptr_t MkMButton = 0x10;

// A point packed into lParam as two signed 16-bit halves.
inline intptr_t MakePointParam(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}
inline int PointParamX(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int PointParamY(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
} // namespace TextMessage

// Our text engine: one block of UTF-8 text with a caret and a selection, laid
// out and drawn with pango, edited by keys, characters (typed or from the
// input method) and the mouse. Everything it needs of its surroundings it asks
// its host. Limits count characters; a line break inside the text is kept as
// the newline given at construction and moves as one character.
class TextServices {
public:
    TextServices(TextHost* host, std::string newline);
    TextServices(const TextServices&) = delete;
    TextServices& operator=(const TextServices&) = delete;
    ~TextServices();

    // Input and scroll messages; true when the engine acted on the message.
    bool TxSendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // Draws into the client rectangle, limited to update (both in host window
    // coordinates); g's innermost area is the widget being drawn.
    void TxDraw(XGraphics& g, const Rect& client, const Rect& update);
    // The laid-out size of the whole text at the given width.
    Size TxGetNaturalSize(int width);
    void OnTxInPlaceActivate();
    void OnTxInPlaceDeactivate();
    bool IsInPlaceActive() const { return active_; }
    // The host changed what the bits name; the engine asks again.
    void OnTxPropertyBitsChange(uint32_t mask, uint32_t bits);
    // The keyboard state keys are read with.
    void SetModifiers(bool shift, bool ctrl);

    const std::string& GetText() const { return text_; }
    // Characters, a line break counting as its own characters.
    int GetTextLength() const;
    // Replaces everything without a limit and without telling the host (the
    // text is the host's own); the caret goes to the end.
    void SetText(const std::string& text);
    // Character positions; an end of -1 (or past the text) is the text's end,
    // a start of -1 removes the selection.
    void SetSel(int start, int end);
    void SelectAll() { SetSel(0, -1); }
    void GetSel(int& start, int& end) const;
    // The selection replaced by text, as far as the length limit lets it in.
    void ReplaceSel(const std::string& text);
    void SetNumberOnly(bool on) { numberOnly_ = on; }
    void SetEventMask(uint32_t mask) { eventMask_ = mask; }
    uint32_t GetEventMask() const { return eventMask_; }
    int GetLineCount();
    int GetLineHeight();
    Point GetScrollPos() const { return Point(scrollX_, scrollY_); }
    // The caret's top-left in host window coordinates.
    Point GetCaretPos();
    bool HasFocus() const { return focused_; }

    // What the input method is composing: shown at the caret, underlined,
    // with the caret at cursorChars inside it, and no part of the text until
    // the method commits it. Empty ends the composition.
    void SetPreedit(const std::string& text, int cursorChars);
    const std::string& GetPreedit() const { return preedit_; }

    // Each edit (a run of typing counts as one) can be taken back and redone;
    // setting the whole text forgets them. False when there is nothing to do.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    static constexpr size_t MaxUndoSteps = 100;

    // Addresses in the text ("http://", "https://", "ftp://", "mailto:",
    // "www.") are found, drawn as links and reported to the host when the
    // mouse acts on them.
    void SetAutoUrlDetect(bool on);
    bool GetAutoUrlDetect() const { return autoUrlDetect_; }
    // The links found, as character ranges [start, end).
    std::vector<std::pair<int, int>> GetLinkRanges() const;

    static constexpr Color HighlightColor = 0xD77800;
    static constexpr Color HighlightTextColor = 0xFFFFFF;
    static constexpr Color WindowColor = 0xFFFFFF;

private:
    // Layout.
    void Invalidate();
    void EnsureLayout();
    bool IsMultiLine();
    bool IsWordWrap();
    bool IsReadOnly();
    bool IsPassword();
    Point LayoutOrigin();
    size_t ToDisplay(size_t textByte) const;
    size_t ToText(size_t displayByte) const;
    // The caret position nearest the point, or the character under it.
    size_t HitTest(const Point& hostPoint, bool caretPosition = true);
    Rect CaretRect();

    // Editing.
    size_t NextStop(size_t pos) const;
    size_t PrevStop(size_t pos) const;
    size_t WordLeft(size_t pos);
    size_t WordRight(size_t pos);
    size_t LineStart(size_t pos);
    size_t LineEnd(size_t pos);
    size_t VerticalMove(size_t pos, int lines);
    int CharCount(size_t from, size_t to) const;
    size_t ByteOfChar(int charIndex) const;
    void MoveCaret(size_t pos, bool extend);
    // Inserts as much of text as the limit lets in; false when nothing went in.
    bool Insert(const std::string& text);
    void DeleteRange(size_t from, size_t to);
    bool HasSelection() const { return caret_ != anchor_; }
    size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string Normalize(const std::string& text);
    void Copy();
    void Paste();
    bool OnKeyDown(int vk);
    bool TypeChar(uint32_t code);
    void Scroll(bool vertical, int command, int position);

    // Undo history: the state before an edit.
    struct EditState {
        std::string text;
        size_t caret = 0;
        size_t anchor = 0;
    };
    EditState CurrentState() const { return EditState{text_, caret_, anchor_}; }
    // Keeps `before` as an undo step when the text changed since; a typing
    // step joins the run of typing just before it.
    void RecordEdit(const EditState& before, bool typing = false);
    void Restore(const EditState& state);
    // Byte ranges of the links in text_.
    std::vector<std::pair<size_t, size_t>> FindLinks() const;
    // Reports a mouse message over a link; true when it was one.
    bool NotifyLink(unsigned message, uintptr_t wParam, intptr_t lParam, const Point& p);

    // After every change: caret into view, scroll bars, repaint, notifications.
    void Changed(bool textChanged, bool keepCaretVisible);
    void ScrollCaretIntoView();
    void ClampScroll();
    void ReportScrollBars();
    void NotifySelection();

    TextHost* host_;
    std::string newline_;
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    bool active_ = false;
    bool focused_ = false;
    bool dragging_ = false;
    bool shift_ = false;
    bool ctrl_ = false;
    bool numberOnly_ = false;
    uint32_t eventMask_ = 0;
    int lastSelStart_ = 0;
    int lastSelEnd_ = 0;

    // The layout of what is shown (the text, or its mask), rebuilt when dirty.
    _PangoLayout* layout_ = nullptr;
    std::unique_ptr<Font> font_;
    bool dirty_ = true;
    int layoutWidth_ = -1;
    std::string display_;
    std::vector<size_t> textStops_;
    std::vector<size_t> displayStops_;

    // What the scroll bars were last told.
    bool reportingBars_ = false;
    int reportedOverflow_ = -1;
    int reportedRange_ = -1;
    int reportedPos_ = -1;

    std::string preedit_;
    size_t preeditCursor_ = 0;       // bytes into preedit_
    size_t preeditDisplayAt_ = 0;    // where the layout shows it
    std::vector<EditState> undo_;
    std::vector<EditState> redo_;
    bool typingRun_ = false;
    bool autoUrlDetect_ = false;

    // Keeps a paste that arrives later from reaching a deleted engine.
    std::shared_ptr<TextServices*> self_;
};

} // namespace wui
