// Labels and edit fields: drawing, the editing state, the text written back,
// Enter, Tab and passwords.
#include <glib.h>

#include "WuiTestSupport.h"
#include "wui/Edit.h"
#include "wui/NativeEdit.h"
#include "wui/TextServices.h"

using namespace wui;

namespace {

struct Screen {
    Widget top{wuitest::Description(), nullptr};
    // The native window is focused so that chars and key state reach the widgets.
    Screen() { wuitest::NativeOf(&top)->SetFocused(true); }
    void Char(const std::string& utf8, int code)
    {
        // Each char is processed at once, so the widgets see it before the next one is sent.
        top.GetHostWindow()->NativeChar(code, utf8, false, KeyModifiers());
        KeepAlive::Process();
    }
    void Type(const std::u32string& text)
    {
        for (char32_t c : text) {
            char buf[8];
            // g_unichar_to_utf8 writes at most six bytes, so eight is enough.
            int n = g_unichar_to_utf8(c, buf);
            Char(std::string(buf, n), static_cast<int>(c));
        }
    }
};

// The bounding box of the dark pixels drawn on white.
Rect Ink(XGraphics& g, const Rect& area)
{
    // The bounds start inverted: right and bottom at the minimum, left and top at the maximum, so
    // the first dark pixel sets all four.
    int l = area.GetRight(), t = area.GetBottom(), r = area.x, b = area.y;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (ColorRed(g.GetPixel(x, y)) < 128) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x + 1);
                b = std::max(b, y + 1);
            }
    // If no ink was found, the result is an empty Rect.
    return r > l ? Rect(l, t, r - l, b - t) : Rect();
}

} // namespace

TEST(Label, JustifyDrawsOneLineCentredBothWays)
{
    Screen s;
    Label label(&s.top);
    label.SetGeometry(Rect(0, 0, 200, 60));
    label.SetBackgroundColor(MakeColor(255, 255, 255));
    label.SetText("II");
    label.SetAlignment(Label::AlignJustify);
    auto g = wuitest::Snapshot(&s.top);
    Rect ink = Ink(*g, Rect(0, 0, 200, 60));
    ASSERT_GT(ink.width, 0);
    // The centre of the ink must lie within a few pixels of the label's centre, 100, 30.
    EXPECT_NEAR(ink.x + ink.width / 2, 100, 3);
    EXPECT_NEAR(ink.y + ink.height / 2, 30, 4);

    label.SetAlignment(Label::AlignLeft);
    EXPECT_LT(Ink(*wuitest::Snapshot(&s.top), Rect(0, 0, 200, 60)).y, 12);  // top left
    // An unknown alignment value draws like AlignLeft.
    EXPECT_EQ(Label::DrawFlags(99), Label::DrawFlags(Label::AlignLeft));
}

TEST(Label, PreferredSizeIsTheTextOrElseTheImage)
{
    Screen s;
    Label label(&s.top);
    // An empty label asks for no width.
    EXPECT_EQ(label.GetPreferredSize().width, 0);
    label.SetText("some text");
    Size text = label.GetPreferredSize();
    EXPECT_GT(text.width, 20);
    EXPECT_GT(text.height, 5);
}

TEST(Edit, ClickingEditsWithTheWholeTextSelected)
{
    Screen s;
    Edit edit(&s.top);
    edit.SetGeometry(Rect(10, 10, 150, 30));
    edit.SetText("hello");
    // The native editor exists only while the field is being edited.
    EXPECT_EQ(edit.GetNativeEdit(), nullptr);
    wuitest::Move(&s.top, 20, 20);
    wuitest::Click(&s.top, 20, 20, true);
    ASSERT_NE(edit.GetNativeEdit(), nullptr);
    EXPECT_TRUE(edit.HasFocus());
    int a = 0, b = 0;
    edit.GetNativeEdit()->GetServices().GetSel(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 5));
    wuitest::Click(&s.top, 20, 20, false);
    // Typing replaces the selection, and each change reaches the text at once.
    s.Type(U"你好");
    EXPECT_EQ(edit.GetText(), "你好");
    // A second click selects everything again.
    wuitest::Click(&s.top, 20, 20, true, 0, 5000);
    wuitest::Click(&s.top, 20, 20, false, 0, 5010);
    edit.GetNativeEdit()->GetServices().GetSel(a, b);
    // The selection counts characters, not UTF-8 bytes: two characters give 0 to 2, though the
    // text is six bytes.
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 2));

    // Text from code reaches the editor; the same text leaves it alone.
    edit.SetText("new");
    EXPECT_EQ(edit.GetNativeEdit()->GetServices().GetText(), "new");
    edit.GetNativeEdit()->GetServices().SetSel(1, 2);
    // Setting equal text does not touch the editor, so the 1 to 2 selection survives.
    edit.SetText("new");
    edit.GetNativeEdit()->GetServices().GetSel(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(1, 2));

    // Losing the focus ends the editing; the field keeps its text.
    Widget* other = wuitest::Child(&s.top, 300, 200, 10, 10);
    other->SetFocusPolicy(FocusLocal);
    other->SetFocus(true);
    EXPECT_EQ(edit.GetNativeEdit(), nullptr);
    EXPECT_EQ(edit.GetText(), "new");
    // Gaining it back edits again, all selected.
    edit.SetFocus(true);
    ASSERT_NE(edit.GetNativeEdit(), nullptr);
    edit.GetNativeEdit()->GetServices().GetSel(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 3));
}

TEST(Edit, EnterAtTheEndOfALineSignalsReturn)
{
    Screen s;
    Edit edit(&s.top);
    edit.SetGeometry(Rect(0, 0, 150, 60));
    int returns = 0;
    edit.FuncReturnPressed().connect([&] { ++returns; });
    edit.SetFocus(true);
    wuitest::Key(&s.top, KeyReturn, true);  // the line break alone
    wuitest::Key(&s.top, KeyReturn, false);
    // An empty field takes the Return as a line break but does not signal.
    EXPECT_EQ(edit.GetText(), "\r\n");
    EXPECT_EQ(returns, 0);
    edit.SetText("");
    s.Type(U"ok");
    wuitest::Key(&s.top, KeyReturn, true);
    EXPECT_EQ(edit.GetText(), "ok\r\n");  // the break stays in the text
    EXPECT_EQ(returns, 1);
    // A handler that deletes the field is safe.
    auto* doomed = new Edit(&s.top);
    doomed->SetGeometry(Rect(0, 100, 150, 60));
    doomed->FuncReturnPressed().connect([doomed] { delete doomed; });
    // The reference empties when the widget is deleted from inside its own Return handler.
    WidgetRef alive(doomed);
    doomed->SetFocus(true);
    s.Type(U"x");
    wuitest::Key(&s.top, KeyReturn, true);
    EXPECT_FALSE(alive);
}

TEST(Edit, TabMovesTheFocusBothWays)
{
    Screen s;
    Widget* before = wuitest::Child(&s.top, 0, 0, 10, 10);
    before->SetFocusPolicy(FocusLocal);
    Edit edit(&s.top);
    edit.SetGeometry(Rect(0, 20, 100, 20));
    edit.SetFocusPolicy(FocusLocal);
    Widget* after = new Widget(&s.top);
    after->SetGeometry(Rect(0, 50, 10, 10));
    after->SetFocusPolicy(FocusLocal);
    edit.SetFocus(true);
    wuitest::Key(&s.top, KeyTab, true);
    EXPECT_TRUE(after->HasFocus());
    edit.SetFocus(true);
    // The extra flag moves the focus backwards, to the widget before the field.
    wuitest::Key(&s.top, KeyTab, true, true);
    EXPECT_TRUE(before->HasFocus());
}

TEST(Edit, SettingsReachTheEditor)
{
    Screen s;
    Edit edit(&s.top);
    edit.SetGeometry(Rect(0, 0, 150, 30));
    edit.SetNumberOnly(true);
    edit.SetNumberOnly(false);
    // Switching number-only off again leaves no extra style.
    EXPECT_EQ(edit.GetExtraStyle(), 0u);
    edit.SetNumberOnly(true);
    edit.SetMaxChar(3);
    edit.SetFocus(true);
    s.Type(U"1a2345");
    // The letter is dropped and input stops at three characters.
    EXPECT_EQ(edit.GetText(), "123");
    edit.SetReadOnly(true);
    s.Type(U"9");
    wuitest::Key(&s.top, KeyBack, true);
    // Read-only ignores both typing and Backspace.
    EXPECT_EQ(edit.GetText(), "123");
}

TEST(Edit, PasswordShowsItsMaskNeverTheText)
{
    Screen s;
    // Builds a fresh field for each call and returns its 200 x 40 pixels row by row, so two calls
    // compare pixel for pixel.
    auto draw = [&s](const std::string& text, bool password, bool editing) {
        Edit edit(&s.top);
        edit.SetGeometry(Rect(0, 0, 200, 40));
        edit.SetBackgroundColor(MakeColor(255, 255, 255));
        edit.SetPasswordMode(password);
        edit.SetText(text);
        if (editing)
            edit.SetFocus(true);
        auto g = wuitest::Snapshot(&s.top);
        std::vector<Color> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                pixels.push_back(g->GetPixel(x, y));
        return pixels;
    };
    auto masked = draw("Wg", true, false);
    // Two masked characters draw exactly like the literal text "**".
    EXPECT_EQ(masked, draw("**", false, false));
    EXPECT_NE(masked, draw("Wg", false, false));
    // Editing shows the same mask, selected.
    EXPECT_EQ(draw("Wg", true, true), draw("**", false, true));
}
