// The text engine on a host of its own: caret, selection, limits, line
// breaks, the clipboard, the mouse and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "wui/InputEvent.h"
#include "wui/NativeWindow.h"
#include "wui/ResourceManager.h"
#include "wui/TextHost.h"
#include "wui/TextServices.h"
#include "wui/XGraphics.h"

using namespace wui;

namespace {

// A fake TextHost that records what the engine asks of it. notes collects every TxNotify code,
// invalidations counts redraw requests, and captured goes up on each capture and down on each
// release, so 0 means capture was released as often as it was set. The client rectangle starts at
// (10, 20) and is 200 wide and 40 high.
class Host : public TextHost {
public:
    Rect client{10, 20, 200, 40};
    // Tests change the engine's behaviour by OR-ing bits in here. TxGetPropertyBits hands back
    // only the requested mask.
    uint32_t bits = TextBit::HideSelection;
    int maxLength = 0;
    uint32_t passwordChar = 0;
    std::vector<unsigned> notes;
    int invalidations = 0;
    int captured = 0;
    CharFormat format;
    ParaFormat para;

    Rect TxGetClientRect() override { return client; }
    void TxInvalidateRect(const Rect*) override { ++invalidations; }
    void TxViewChange() override {}
    bool TxShowScrollBar(int, bool) override { return true; }
    bool TxEnableScrollBar(int, int) override { return true; }
    bool TxSetScrollRange(int, int, int) override { return true; }
    bool TxSetScrollPos(int, int) override { return true; }
    // Going to 1 on a press and back to 0 on the release shows capture was taken and given back
    // exactly once.
    void TxSetCapture(bool c) override { captured += c ? 1 : -1; }
    void TxSetFocus() override {}
    const CharFormat& TxGetCharFormat() override { return format; }
    const ParaFormat& TxGetParaFormat() override { return para; }
    bool TxGetBackStyleTransparent() override { return true; }
    int TxGetMaxLength() override { return maxLength; }
    uint32_t TxGetScrollBars() override { return 0; }
    uint32_t TxGetPasswordChar() override { return passwordChar; }
    uint32_t TxGetPropertyBits(uint32_t mask) override { return bits & mask; }
    void TxNotify(unsigned code, void*) override { notes.push_back(code); }
};

// host is declared before text so it is constructed first, because text takes its address. "\r\n"
// is the line break the engine stores, which is why a "\n" set as text reads back as "\r\n".
struct Engine {
    Host host;
    TextServices text{&host, "\r\n"};

    // Sets the modifier state first and then sends KeyDown with the key code as the first
    // parameter. The result tells whether the engine handled the key; for example, Enter in a
    // single-line field returns false.
    bool Key(int vk, bool shift = false, bool ctrl = false)
    {
        text.SetModifiers(shift, ctrl);
        return text.TxSendMessage(TextMessage::KeyDown, static_cast<uintptr_t>(vk), 0);
    }
    // Sends one Char message per code point, as a keyboard would.
    void Type(const std::u32string& s)
    {
        for (char32_t c : s)
            text.TxSendMessage(TextMessage::Char, c, 0);
    }
    // Returns the selection as start and end character offsets. They are equal when there is only
    // a caret.
    std::pair<int, int> Sel()
    {
        int a = 0, b = 0;
        text.GetSel(a, b);
        return {a, b};
    }
    // The host's bits change first and only then is the engine told of the MultiLine change.
    // WordWrap is set on the host without a notification of its own.
    bool MultiLine()
    {
        host.bits |= TextBit::MultiLine | TextBit::WordWrap;
        text.OnTxPropertyBitsChange(TextBit::MultiLine, TextBit::MultiLine);
        return true;
    }
};

} // namespace

TEST(TextServices, TypingMovingAndDeletingByCharacter)
{
    Engine e;
    e.Type(U"ab你好");
    EXPECT_EQ(e.text.GetText(), "ab你好");
    // Length counts characters, not bytes: two ASCII letters plus two CJK characters give 4,
    // although GetText returns UTF-8.
    EXPECT_EQ(e.text.GetTextLength(), 4);
    EXPECT_EQ(e.host.notes.back(), EnChange);
    e.Key(KeyLeft);
    e.Key(KeyBack);  // takes "你"
    EXPECT_EQ(e.text.GetText(), "ab好");
    e.Key(KeyLeft, true);  // Shift: select "b"
    // After the backspace the text is "ab好" with the caret at 2, so Shift+Left selects from 1 to
    // 2.
    EXPECT_EQ(e.Sel(), std::make_pair(1, 2));
    e.Type(U"X");  // typing replaces the selection
    EXPECT_EQ(e.text.GetText(), "aX好");
    e.Key(0x24);  // Home
    e.Key(0x2E);  // Delete
    EXPECT_EQ(e.text.GetText(), "X好");
    // Ctrl+A selects all, and the end offset is 2 because two characters are left.
    e.Key('A', false, true);
    EXPECT_EQ(e.Sel(), std::make_pair(0, 2));
    // Control characters are not text; Alt and Ctrl letters never arrive as characters.
    e.Key(0x23);  // End
    e.Type(U"\x01\t\x7f");
    EXPECT_EQ(e.text.GetText(), "X好");
    // Input-method characters are text like typed ones.
    e.text.TxSendMessage(TextMessage::ImeChar, U'字', 0);
    EXPECT_EQ(e.text.GetText(), "X好字");
}

TEST(TextServices, LimitCountsCharactersAndCutsAtACharacter)
{
    // The limit counts characters. For example, limit 5 with "abc" leaves room for 2, so only "你好"
    // of the paste goes in. In single-line mode, "x\r\ny" stops at its break, giving "abx" of
    // length 3 even with room for 4.
    struct Case {
        int limit;
        std::string start, pasted, result;
    } cases[] = {
        {5, "abc", "你好世界", "abc你好"},
        {3, "", "中文字符", "中文字"},
        {4, "ab", "x\r\ny", "abx"},  // single line: the paste ends at its line break
        {2, "ab", "z", "ab"},        // full
    };
    // Each case needs a new Engine so that no text, limit or history carries over.
    for (const Case& c : cases) {
        Engine e;
        e.host.maxLength = c.limit;
        e.text.SetText(c.start);
        // The clipboard belongs to the process-wide backend, so each case sets it just before
        // pasting.
        NativeBackend::Get().SetClipboardText(c.pasted);
        e.Key('V', false, true);
        EXPECT_EQ(e.text.GetText(), c.result) << c.pasted;
        EXPECT_LE(e.text.GetTextLength(), c.limit);
    }
    // A multi-line field: a line break counts two characters and is never cut in half.
    Engine e;
    e.MultiLine();
    e.host.maxLength = 4;
    e.text.SetText("ab");
    NativeBackend::Get().SetClipboardText("c\nd");
    e.Key('V', false, true);
    // With limit 4, "ab" plus "c" makes 3. The break would add 2 more for a total of 5, so the
    // paste is cut before the break and "d" never arrives.
    EXPECT_EQ(e.text.GetText(), "abc");
}

TEST(TextServices, LineBreaksMoveAndDeleteAsOne)
{
    Engine e;
    e.MultiLine();
    e.text.SetText("ab\ncd");  // any break is kept as the field's own
    EXPECT_EQ(e.text.GetText(), "ab\r\ncd");
    // The caret sits just before the "\r".
    e.text.SetSel(2, 2);
    e.Key(KeyRight);
    EXPECT_EQ(e.Sel(), std::make_pair(4, 4));  // over both halves
    // Backspace at 4 removes both halves of the break, leaving the caret at 2.
    e.Key(KeyBack);
    EXPECT_EQ(e.text.GetText(), "abcd");
    e.Key(KeyReturn);
    EXPECT_EQ(e.text.GetText(), "ab\r\ncd");
    EXPECT_EQ(e.text.GetLineCount(), 2);
    // The caret is at 2 on the first line, so Up has no line above and lands at offset 0.
    e.Key(KeyUp);
    EXPECT_EQ(e.Sel().first, 0);

    // One line only: Enter is not the engine's.
    Engine single;
    single.text.SetText("ab");
    // Returning false leaves Enter to whoever sent the key.
    EXPECT_FALSE(single.Key(KeyReturn));
    EXPECT_EQ(single.text.GetText(), "ab");
}

TEST(TextServices, ClipboardAndPasswords)
{
    Engine e;
    e.text.SetText("secret");
    e.text.SelectAll();
    // The clipboard is set to "before" first, so reading "secret" proves the copy replaced it.
    NativeBackend::Get().SetClipboardText("before");
    e.Key('C', false, true);
    std::string clip;
    // The check on the next line expects the callback to have run before RequestClipboardText
    // returns.
    NativeBackend::Get().RequestClipboardText([&clip](const std::string& t) { clip = t; });
    EXPECT_EQ(clip, "secret");
    e.Key('X', false, true);
    EXPECT_EQ(e.text.GetText(), "");

    // A password is never copied or cut.
    e.host.bits |= TextBit::UsePassword;
    e.text.SetText("hidden");
    e.text.SelectAll();
    e.Key('C', false, true);
    e.Key('X', false, true);
    NativeBackend::Get().RequestClipboardText([&clip](const std::string& t) { clip = t; });
    // The clipboard still holds the earlier copy, and the cut removed nothing.
    EXPECT_EQ(clip, "secret");
    EXPECT_EQ(e.text.GetText(), "hidden");

    // Read-only: nothing typed, pasted or deleted.
    e.host.bits |= TextBit::ReadOnly;
    e.Type(U"x");
    e.Key('V', false, true);
    e.Key(KeyBack);
    EXPECT_EQ(e.text.GetText(), "hidden");

    Engine digits;
    digits.text.SetNumberOnly(true);
    digits.Type(U"1a2");
    // With number-only set, letters are dropped and digits are kept.
    EXPECT_EQ(digits.text.GetText(), "12");
}

TEST(TextServices, MousePlacesTheCaretAndDragSelects)
{
    Engine e;
    e.text.SetText("abcdef");
    // o is the client's left edge, 5 pixels into the first line.
    Point o(e.host.client.x, e.host.client.y + 5);
    // Far right of the text: the end; far left: the start.
    e.text.TxSendMessage(TextMessage::LButtonDown, TextMessage::MkLButton, TextMessage::MakePointParam(o.x + 190, o.y));
    EXPECT_EQ(e.host.captured, 1);
    EXPECT_EQ(e.Sel(), std::make_pair(6, 6));
    // While the button is held, moving left of the client extends the selection from the anchor at
    // 6 down to 0.
    e.text.TxSendMessage(TextMessage::MouseMove, TextMessage::MkLButton, TextMessage::MakePointParam(o.x - 5, o.y));
    EXPECT_EQ(e.Sel(), std::make_pair(0, 6));
    e.text.TxSendMessage(TextMessage::LButtonUp, 0, TextMessage::MakePointParam(o.x - 5, o.y));
    EXPECT_EQ(e.host.captured, 0);
    // Moving without a button held selects nothing.
    e.text.TxSendMessage(TextMessage::LButtonDown, 0, TextMessage::MakePointParam(o.x, o.y));
    e.text.TxSendMessage(TextMessage::LButtonUp, 0, TextMessage::MakePointParam(o.x, o.y));
    e.text.TxSendMessage(TextMessage::MouseMove, 0, TextMessage::MakePointParam(o.x + 190, o.y));
    EXPECT_EQ(e.Sel(), std::make_pair(0, 0));
    // A double click takes the word under the pointer.
    e.text.SetText("one two");
    Point caret = e.text.GetCaretPos();  // after "two"
    // A point 3 pixels left of the caret lies inside "two", so the word's offsets 4 to 7 are
    // selected.
    e.text.TxSendMessage(TextMessage::LButtonDblClk, 0, TextMessage::MakePointParam(caret.x - 3, caret.y + 3));
    EXPECT_EQ(e.Sel(), std::make_pair(4, 7));
}

TEST(TextServices, OneLineScrollsToKeepTheCaretInView)
{
    Engine e;
    // A 40-pixel client is too narrow for the line, which forces horizontal scrolling.
    e.host.client.width = 40;
    e.Type(U"a long line that does not fit");
    Point caret = e.text.GetCaretPos();
    EXPECT_GT(e.text.GetScrollPos().x, 0);
    EXPECT_LT(caret.x, e.host.client.GetRight());
    EXPECT_GE(caret.x, e.host.client.x);
    e.Key(0x24);  // Home
    // Going Home brings the caret to the left edge, and the scroll resets to 0.
    EXPECT_EQ(e.text.GetScrollPos().x, 0);
}

TEST(TextServices, DrawsTextSelectionAndCaretInsideTheClient)
{
    Engine e;
    e.host.format.color = MakeColor(0, 0, 0);
    e.text.SetText("WW");
    XGraphics g(Size(300, 100));
    g.FillRect(Rect(0, 0, 300, 100), MakeColor(255, 255, 255));
    e.text.TxDraw(g, e.host.client, Rect(0, 0, 300, 100));
    // Counts pixels whose red channel is below 100, which is ink on the white fill.
    auto darkIn = [&g](const Rect& r) {
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += ColorRed(g.GetPixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(darkIn(e.host.client), 10);
    // The client starts at y 20, so the band above it must stay untouched by the drawing.
    EXPECT_EQ(darkIn(Rect(0, 0, 300, 20)), 0);  // nothing above the client
    // Focused with a selection: the highlight shows.
    e.text.OnTxInPlaceActivate();
    e.text.TxSendMessage(TextMessage::SetFocus, 0, 0);
    e.text.SelectAll();
    g.FillRect(Rect(0, 0, 300, 100), MakeColor(255, 255, 255));
    e.text.TxDraw(g, e.host.client, Rect(0, 0, 300, 100));
    int highlighted = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            highlighted += g.GetPixel(x, y) == TextServices::HighlightColor;
    EXPECT_GT(highlighted, 20);
}

TEST(TextServices, UndoAndRedoTakeEditsBackAndForth)
{
    Engine e;
    e.MultiLine();
    // Ctrl+Z undoes and Ctrl+Y redoes.
    auto undo = [&e] { e.Key('Z', false, true); };
    auto redo = [&e] { e.Key('Y', false, true); };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
    } steps[] = {
        {"a run of typing", [&] { e.Type(U"你好ab"); }, "你好ab"},
        {"a line break", [&] { e.Key(KeyReturn); }, "你好ab\r\n"},
        {"more typing", [&] { e.Type(U"cd"); }, "你好ab\r\ncd"},
        {"back to before the typing", undo, "你好ab\r\n"},
        {"and before the break", undo, "你好ab"},
        {"the first run goes as one", undo, ""},
        {"nothing further back", undo, ""},
        {"redone", redo, "你好ab"},
        {"redone again", redo, "你好ab\r\n"},
        {"and the last typing", redo, "你好ab\r\ncd"},
        {"a deletion after a caret move",
         [&] {
             e.Key(0x24);  // Home of the "cd" line
             e.Key(0x2E);  // Delete
         },
         "你好ab\r\nd"},
        {"is undone alone", undo, "你好ab\r\ncd"},
    };
    // The steps show the grouping rules. A run of typing undoes as one step, a line break is a
    // step of its own, and a deletion after a caret move starts a new step.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(e.text.GetText(), s.text) << s.what;
    }
    e.Type(U"e");
    // Typing "e" after undoing clears the redo history.
    EXPECT_FALSE(e.text.CanRedo()) << "a new edit forgets what was undone";
    // This undoes the "e", bringing the text back to the two lines.
    undo();
    // Cut and paste-like replacement are edits too; setting the text forgets them all.
    e.Key('A', false, true);
    // Replacing the whole selection is a single undoable edit.
    e.text.ReplaceSel("x");
    EXPECT_EQ(e.text.GetText(), "x");
    undo();
    EXPECT_EQ(e.text.GetText(), "你好ab\r\ncd");
    // Setting the text clears all history, so the undo that follows changes nothing.
    e.text.SetText("fresh");
    EXPECT_FALSE(e.text.CanUndo());
    undo();
    EXPECT_EQ(e.text.GetText(), "fresh");
    // A read-only text stays as it is.
    e.Type(U"!");
    e.host.bits |= TextBit::ReadOnly;
    undo();
    // "!" was typed before ReadOnly was set, and undo may not take it back once the field is
    // read-only.
    EXPECT_EQ(e.text.GetText(), "fresh!");
}

TEST(TextServices, LinksAreFoundOnlyWhenAsked)
{
    struct Case {
        std::string text;
        std::vector<std::pair<int, int>> links;
    } cases[] = {
        {"see http://example.invalid/a?b=1 now", {{4, 32}}},
        {"去www.example.invalid看看", {{1, 20}}},                 // Chinese around it ends it
        {"HTTPS://Example.invalid/x.", {{0, 25}}},               // any case; the full stop is the sentence's
        {"(mailto:someone@example.invalid), ftp://f.invalid", {{1, 31}, {34, 49}}},
        {"xhttp://example.invalid http:// www.", {}},           // inside a word; nothing after the prefix
        {"no address here", {}},
    };
    // Each case uses a new engine. Links appear only after SetAutoUrlDetect(true), even for text
    // that was set earlier.
    for (const Case& c : cases) {
        Engine e;
        e.text.SetText(c.text);
        EXPECT_TRUE(e.text.GetLinkRanges().empty()) << "off by default: " << c.text;
        e.text.SetAutoUrlDetect(true);
        EXPECT_EQ(e.text.GetLinkRanges(), c.links) << c.text;
    }
}

TEST(TextServices, AClickOnALinkIsReportedWithItsRange)
{
    Engine e;
    e.text.SetText("go www.example.invalid");
    e.text.SetAutoUrlDetect(true);
    XGraphics g(Size(300, 100));
    // The first draw lays the text out, so the caret position below is real.
    e.text.TxDraw(g, e.host.client, Rect(0, 0, 300, 100));  // lays it out
    const Point caretAtEnd = e.text.GetCaretPos();
    auto press = [&e](int x, int y) {
        e.text.TxSendMessage(TextMessage::LButtonDown, 0, TextMessage::MakePointParam(x, y));
        e.text.TxSendMessage(TextMessage::LButtonUp, 0, TextMessage::MakePointParam(x, y));
    };
    e.host.notes.clear();
    // Without an event mask asking for links, a click over the link yields no notes at all.
    press(caretAtEnd.x - 5, caretAtEnd.y + 5);
    EXPECT_TRUE(e.host.notes.empty()) << "nothing asked for";
    e.text.SetEventMask(EnmLink);
    press(caretAtEnd.x - 5, caretAtEnd.y + 5);
    // With EnmLink set, the press and the release each report one EnLink.
    EXPECT_EQ(std::count(e.host.notes.begin(), e.host.notes.end(), EnLink), 2);  // press and release
    e.host.notes.clear();
    // A click over the plain word "go" reports no link even though the mask is set.
    press(e.host.client.x + 2, caretAtEnd.y + 5);  // over "go"
    EXPECT_EQ(std::count(e.host.notes.begin(), e.host.notes.end(), EnLink), 0);
}

TEST(TextServices, ACompositionShowsAtTheCaretAndIsNoTextUntilCommitted)
{
    Engine e;
    e.host.format.color = MakeColor(0, 0, 0);
    e.text.OnTxInPlaceActivate();
    e.text.TxSendMessage(TextMessage::SetFocus, 0, 0);
    e.Type(U"ab");
    e.Key(KeyLeft);  // caret between a and b
    // Redraws into a fresh white surface each time and counts dark pixels inside r.
    auto ink = [&e](const Rect& r) {
        XGraphics g(Size(300, 100));
        g.FillRect(Rect(0, 0, 300, 100), MakeColor(255, 255, 255));
        e.text.TxDraw(g, e.host.client, Rect(0, 0, 300, 100));
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += ColorRed(g.GetPixel(x, y)) < 100;
        return n;
    };
    const Point before = e.text.GetCaretPos();
    const int plain = ink(e.host.client);
    e.host.notes.clear();
    // The second argument places the caret within the composition. Here 6 matches the length of
    // "ni hao", so the caret goes to its end.
    e.text.SetPreedit("ni hao", 6);
    EXPECT_EQ(e.text.GetText(), "ab") << "composing changes no text";
    EXPECT_TRUE(e.host.notes.empty()) << "and tells no one of a change";
    EXPECT_GT(e.text.GetCaretPos().x, before.x + 20) << "the caret sits at the composition's end";
    EXPECT_GT(ink(e.host.client), plain + 30) << "the composition is drawn";
    e.text.SetPreedit("你好", 1);
    // A cursor of 1 puts the caret after "你", which is still right of where it was before
    // composing.
    const Point inside = e.text.GetCaretPos();
    EXPECT_GT(inside.x, before.x);
    // The method commits: the characters arrive and the composition ends.
    e.text.TxSendMessage(TextMessage::ImeChar, U'你', 0);
    e.text.TxSendMessage(TextMessage::ImeChar, U'好', 0);
    e.text.SetPreedit("", 0);
    // The committed characters were inserted at offset 1, between a and b. The caret ends after
    // them, at 1 + 2 = 3.
    EXPECT_EQ(e.text.GetText(), "a你好b");
    EXPECT_EQ(e.Sel(), std::make_pair(3, 3));
    EXPECT_EQ(e.text.GetPreedit(), "");
    // A password field shows none of it.
    e.host.bits |= TextBit::UsePassword;
    e.text.OnTxPropertyBitsChange(TextBit::UsePassword, TextBit::UsePassword);
    const int masked = ink(e.host.client);
    e.text.SetPreedit("secret", 6);
    // In a password field the composition adds no ink, since the count equals the count without
    // it.
    EXPECT_EQ(ink(e.host.client), masked);
}
