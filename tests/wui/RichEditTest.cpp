// The rich edit on its text host: settings, text, Enter, limits, focus,
// notifications, background and the builder's order of attributes.
#include "WuiTestSupport.h"
#include "wui/CTxtWinHost.h"
#include "wui/RichEdit.h"
#include "wui/ScrollBar.h"
#include "wui/TextHost.h"
#include "wui/TextServices.h"

using namespace wui;

namespace {

// Holds a top-level widget with its native window marked focused. Type and Key push events through
// the host window, then run KeepAlive::Process so queued work is done before each assertion.
struct Screen {
    Widget top{wuitest::Description(), nullptr};
    Screen() { wuitest::NativeOf(&top)->SetFocused(true); }
    RichEdit* Edit(bool multiLine = false)
    {
        auto* e = new RichEdit(&top);
        e->SetMultiLine(multiLine);
        // Initialize must succeed; an edit that skips it has no host and reads and writes nothing,
        // as the bare edit in TextLimitsAndCharacters shows.
        EXPECT_TRUE(e->Initialize());
        e->SetGeometry(Rect(10, 10, 200, 60));
        e->SetFocus(true);
        return e;
    }
    void Type(const std::string& utf8, int code)
    {
        top.GetHostWindow()->NativeChar(code, utf8, false, KeyModifiers());
        KeepAlive::Process();
    }
    void Key(int vk, bool ctrl = false)
    {
        KeyModifiers m;
        m.ctrl = ctrl;
        // Each Key sends a press then a release with the same modifiers, so Ctrl counts as held
        // for both.
        top.GetHostWindow()->NativeKey(true, vk, std::string(), m, 0);
        top.GetHostWindow()->NativeKey(false, vk, std::string(), m, 0);
        KeepAlive::Process();
    }
};

} // namespace

TEST(RichEdit, EnterReachesTheEngineOnlyWhenWanted)
{
    Screen s;
    RichEdit* e = s.Edit(true);
    s.Type("a", 'a');
    // With want-return off Enter adds nothing; turned on, plain Enter and Ctrl+Enter each add
    // "\r", giving "a\r\r".
    e->SetWantReturn(false);
    s.Key(KeyReturn);
    EXPECT_EQ(e->GetText(), "a");
    e->SetWantReturn(true);
    s.Key(KeyReturn);
    s.Key(KeyReturn, true);  // Ctrl+Enter too
    EXPECT_EQ(e->GetText(), "a\r\r");

    // A one-line edit keeps its line whatever Enter does.
    RichEdit* line = s.Edit(false);
    s.Type("b", 'b');
    s.Key(KeyReturn);
    EXPECT_EQ(line->GetText(), "b");
}

TEST(RichEdit, TextLimitsAndCharacters)
{
    Screen s;
    RichEdit* e = s.Edit();
    e->SetText("中文字");
    // Length counts characters, not UTF-8 bytes: three CJK characters of nine bytes give 3.
    EXPECT_EQ(e->GetTextLength(), 3);
    EXPECT_EQ(e->GetText(), "中文字");
    e->SetText("");
    EXPECT_EQ(e->GetText(), "");
    e->SetLimitText(0);
    // A limit of 0 puts back the host's default maximum rather than allowing no text.
    EXPECT_EQ(e->GetHost()->TxGetMaxLength(), CTxtWinHost::DefaultMaxLength);
    e->SetLimitText(20);
    for (int i = 0; i < 25; ++i)
        s.Type("字", 0x5B57);
    // 25 characters are typed but only 20 are kept: input past the limit is dropped.
    EXPECT_EQ(e->GetTextLength(), 20);
    // Alt with a digit is a command, not text.
    e->SetText("");
    KeyModifiers alt;
    alt.alt = true;
    // The press carries the text "3", yet the edit must stay empty.
    s.top.GetHostWindow()->NativeKey(true, '3', "3", alt, 0);
    s.top.GetHostWindow()->NativeKey(false, '3', "", alt, 0);
    KeepAlive::Process();
    EXPECT_EQ(e->GetText(), "");

    RichEdit bare(&s.top);  // no host: nothing to read or write
    bare.SetText("x");
    EXPECT_EQ(bare.GetText(), "");
    // With no host every text message returns TextFalse.
    EXPECT_EQ(bare.SendTextMessage(TextMessage::Char, 'x', 0, nullptr), RichEdit::TextFalse);
}

TEST(RichEdit, ClickingFocusesAndPlacesTheCaret)
{
    Screen s;
    RichEdit* e = s.Edit();
    Widget* other = wuitest::Child(&s.top, 300, 200, 10, 10);
    other->SetFocusPolicy(FocusLocal);
    other->SetFocus(true);
    // Focus held by another widget leaves the edit's text services unfocused before the click.
    EXPECT_FALSE(e->GetTextServices()->HasFocus());
    e->SetText("abc");
    wuitest::Move(&s.top, 12, 20);
    // (12,20) lies inside the edit's rect at (10,10); the click focuses it and sets the caret at
    // the start, so typing x gives "xabc".
    wuitest::Click(&s.top, 12, 20, true);
    wuitest::Click(&s.top, 12, 20, false);
    EXPECT_TRUE(e->HasFocus());
    EXPECT_TRUE(e->GetTextServices()->HasFocus());
    s.Type("x", 'x');
    EXPECT_EQ(e->GetText(), "xabc");

    // Focus given to a hidden edit counts as lost.
    e->SetVisible(false);
    other->SetFocus(true);
    // Focus is first moved to the other widget, so this is a fresh request made while the edit is
    // hidden.
    e->SetFocus(true);
    EXPECT_FALSE(e->GetTextServices()->HasFocus());
}

TEST(RichEdit, BackgroundFontAndBoldness)
{
    Screen s;
    RichEdit* e = s.Edit();
    e->SetBackground(0xFF0000, 1.5f);
    // An alpha above 1 is clamped to 1.0.
    EXPECT_EQ(e->GetBackgroundAlpha(), 1.0f);
    // (100,60) lies inside the edit, whose rect spans x 10 to 210 and y 10 to 70.
    EXPECT_EQ(wuitest::Snapshot(&s.top)->GetPixel(100, 60), 0xFF0000u);
    e->SetBackground(0, 1.0f);  // black counts as none
    EXPECT_EQ(wuitest::Snapshot(&s.top, 0xFFFFFF)->GetPixel(100, 60), 0xFFFFFFu);
    e->SetBackground(0x00FF00, 0.0f);  // fully transparent
    EXPECT_EQ(wuitest::Snapshot(&s.top, 0xFFFFFF)->GetPixel(100, 60), 0xFFFFFFu);

    e->SetFontIndex(1);  // bold
    e->SetFontIndex(0);  // regular: effects are only added
    // Bold then regular still leaves a weight of at least 700, since setting a font index only
    // adds effects.
    EXPECT_GE(e->GetHost()->TxGetCharFormat().font.weight, 700);
    e->SetTextColor(0x00FF00);
    EXPECT_EQ(e->GetHost()->TxGetCharFormat().color, 0x00FF00u);
}

TEST(RichEdit, NotificationsPassTheFilter)
{
    Screen s;
    RichEdit* e = s.Edit();
    std::vector<unsigned long> seen;
    e->FuncNotify().connect([&](unsigned long code, void*) { seen.push_back(code); });
    e->SetText("abc");
    EXPECT_TRUE(seen.empty());  // nothing asked for
    // The selection-change bit lets SetSel(0,2) produce exactly one EnSelChange on the signal.
    EXPECT_EQ(e->SetEventMask(EnmSelChange), 0);
    e->SetSel(0, 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], EnSelChange);
    RequestResizeRecord resize;
    resize.rc = NativeRect{0, 0, 120, 30};
    // The host handles resize requests itself: its control rect takes the requested 120 x 30 at
    // the edit's origin (10,10), and FuncNotify is not fired.
    e->GetHost()->TxNotify(EnRequestResize, &resize);
    EXPECT_EQ(seen.size(), 1u);  // never reaches the signal
    EXPECT_EQ(e->GetHost()->GetControlRect(), Rect(10, 10, 120, 30));
    SelChangeRecord record;
    e->OnTxNotify(EnSelChange, nullptr);  // no record: ignored
    // A null record is dropped, and EnChange falls outside the codes passed on, so the count stays
    // 1.
    e->OnTxNotify(EnChange, &record);     // outside the range
    EXPECT_EQ(seen.size(), 1u);
}

TEST(RichEdit, OverflowingTextWithABarPaintsWithoutThrowing)
{
    Screen s;
    RichEdit* e = s.Edit(true);
    e->EnableScrollBar(true, false);
    ASSERT_NE(e->GetVerticalBar(), nullptr);
    // Twelve lines overflow a 60-pixel-high edit, so the bar gets a maximum above 1 and a line
    // step of at least 1.
    for (int i = 0; i < 12; ++i) {
        s.Type("x", 'x');
        s.Key(KeyReturn);
    }
    EXPECT_NO_THROW(wuitest::Snapshot(&s.top));
    EXPECT_GE(e->GetVerticalBar()->GetLineStep(), 1.0f);
    EXPECT_GT(e->GetVerticalBar()->GetMax(), 1);
    e->EnableScrollBar(false, false);
    // Turning the bar off removes it, so GetVerticalBar returns null.
    EXPECT_EQ(e->GetVerticalBar(), nullptr);
}

TEST(RichEdit, ABarredEditWithNoHeightTakesTypingWithoutThrowing)
{
    // Laid out before its size is known: the bar style is set, the height 0.
    for (Size size : {Size(200, 0), Size(0, 0), Size(200, 1)}) {
        Screen s;
        auto* e = new RichEdit(&s.top);
        e->SetMultiLine(true);
        e->SetVerScrollbar(true);
        ASSERT_TRUE(e->Initialize());
        e->EnableScrollBar(true, false);
        e->SetGeometry(Rect(10, 10, size.width, size.height));
        e->SetFocus(true);
        EXPECT_NO_THROW(s.Type("x", 'x')) << size.width << "x" << size.height;
        EXPECT_NO_THROW(s.Key(KeyReturn));
        EXPECT_NO_THROW(s.Type("y", 'y'));
        EXPECT_NO_THROW(wuitest::Snapshot(&s.top));
        // Each size ends with "x\ry", so editing works with no visible area.
        EXPECT_EQ(e->GetText(), "x\ry");
    }
}

TEST(RichEdit, AnInputMethodComposesAtTheCaretThenCommits)
{
    Screen s;
    RichEdit* e = s.Edit();
    s.Type("a", 'a');
    // What the input method says, in the order it says it, through the window.
    NativeWindowEvents* im = wuitest::NativeOf(&s.top)->Events();
    struct Step {
        const char* preedit;  // null: a committed character instead
        int cursor;
        const char* committed;
        const char* shown;  // the composition the engine shows afterwards
        const char* text;
    } steps[] = {
        {"n", 1, nullptr, "n", "a"},
        {"ni", 2, nullptr, "ni", "a"},
        {"你", 1, nullptr, "你", "a"},
        {nullptr, 0, "你", "你", "a你"},
        {"", 0, nullptr, "", "a你"},
    };
    for (const Step& st : steps) {
        // A preedit changes only the shown composition; the text stays "a" until the commit adds
        // 你, and an empty preedit then clears the composition.
        if (st.preedit)
            im->NativePreedit(st.preedit, st.cursor);
        else
            im->NativeChar(0x4F60, st.committed, true, KeyModifiers());
        KeepAlive::Process();
        EXPECT_EQ(e->GetTextServices()->GetPreedit(), st.shown);
        EXPECT_EQ(e->GetText(), st.text);
    }
}

TEST(RichEdit, CtrlZAndCtrlYUndoAndRedo)
{
    Screen s;
    RichEdit* e = s.Edit();
    s.Type("a", 'a');
    s.Type("b", 'b');
    s.Key(KeyBack);
    ASSERT_EQ(e->GetText(), "a");
    // The first Ctrl+Z undoes the backspace, giving "ab"; the second undoes both typed characters
    // at once, giving "", and Ctrl+Y restores them together as "ab".
    s.Key('Z', true);
    EXPECT_EQ(e->GetText(), "ab");
    s.Key('Z', true);
    EXPECT_EQ(e->GetText(), "");
    s.Key('Y', true);
    EXPECT_EQ(e->GetText(), "ab");
}

TEST(RichEdit, LinkNotificationsNameTheWindow)
{
    Screen s;
    RichEdit* e = s.Edit();
    EXPECT_TRUE(e->SetAutoURLDetect(true));
    EXPECT_TRUE(e->GetTextServices()->GetAutoUrlDetect());
    e->SetText("http://example.invalid");
    e->SetEventMask(EnmLink);
    std::vector<LinkRecord> seen;
    e->FuncNotify().connect([&](unsigned long code, void* record) {
        if (code == EnLink)
            seen.push_back(*static_cast<LinkRecord*>(record));
    });
    // A tap at (20,25) lands on the detected link; each record is copied out by value.
    wuitest::Tap(&s.top, 20, 25);
    ASSERT_FALSE(seen.empty());
    const NativeWindowHandle window = s.top.GetHostWindow()->GetNative()->GetHandle();
    EXPECT_NE(window, 0u);
    EXPECT_EQ(seen[0].nmhdr.hwndFrom, window);
    // The header names the host window's handle as both the sender and the id.
    EXPECT_EQ(seen[0].nmhdr.idFrom, window);
    EXPECT_EQ(seen[0].nmhdr.code, static_cast<unsigned>(EnLink));
    EXPECT_EQ(seen[0].msg, TextMessage::LButtonDown);
    // The link spans characters 0 to 22, the whole 22-character URL.
    EXPECT_EQ(std::make_pair(seen[0].cpMin, seen[0].cpMax), std::make_pair(0, 22));
}
