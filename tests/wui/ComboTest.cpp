// The combo box: its drop-down window of item rows, placed below or above
// the face, a pick by pointer, the close buttons of the rows, the face's
// state rows, and a drop-down that goes with its combo.
#include <functional>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/Combo.h"
#include "wui/Edit.h"
#include "wui/Label.h"
#include "wui/ScrollBar.h"
#include "wui/ScrollView.h"
#include "wui/Window.h"

using namespace wui;

namespace {

const Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);

// A window whose client area starts at (100, top) on the screen, with a
// 120 x 24 combo at (20, 20) holding five items and an edit over its left
// 100 pixels. The close image (three 16 x 16 cells) lies in the folder the
// combo is made in.
struct Fixture {
    TempDir dir;
    std::unique_ptr<Widget> top;
    Combo* combo = nullptr;
    Edit* edit = nullptr;

    explicit Fixture(int topY = 50, bool withEdit = true) : top(new Widget(Placed(topY), nullptr))
    {
        dir.Write("combobox/.keep", "");
        wuitest::WritePng(dir / "combobox/close.png", 48, 16, [](int x, int) { return x < 16 ? 0xFFFF0000u : 0xFF0000FFu; });
        ResourceManager& resources = Manager::Instance().GetResourceManager();
        resources.PushDirectory(dir.path() + "/");
        combo = new Combo(top.get());
        resources.PopDirectory();
        combo->SetGeometry(Rect(20, 20, 120, 24));
        if (withEdit) {
            edit = new Edit(combo);
            edit->SetGeometry(Rect(0, 0, 100, 24));
        }
        for (const char* item : {"Red", "Green", "Blue", "Cyan", "Magenta"})
            combo->AddItemText(item);
        combo->SetDropBoxSize(Size(0, 150));
        wuitest::NativeOf(top.get())->SetFocused(true);
    }
    static WindowDescription Placed(int y)
    {
        WindowDescription d;
        d.SetPosition(Rect(100, y, 400, 300), true);
        return d;
    }
    // Presses the face beside the edit; the desktop hands the focus to the drop-down.
    Window* Open()
    {
        wuitest::Tap(top.get(), 130, 30);
        Window* w = combo->GetDropDown();
        if (w) {
            wuitest::NativeOf(top.get())->SetFocused(false);
            wuitest::NativeOf(w)->SetFocused(true);
            Paint(w);
        }
        return w;
    }
    // Two paints: the rows' own pass grows the list, the next one updates its bar.
    static void Paint(Widget* w)
    {
        wuitest::Snapshot(w);
        wuitest::Snapshot(w);
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        if (ScrollView* list = combo->GetItemList())
            for (Widget* c : list->GetInnerContainer()->GetChildren())
                out.push_back(static_cast<Label*>(c)->GetText());
        return out;
    }
};

} // namespace

TEST(Combo, APressOpensTheDropDownBelowTheFace)
{
    Fixture f;
    size_t windows = wuitest::Fake().Windows().size();
    Window* w = f.Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(wuitest::Fake().Windows().size(), windows + 1);
    EXPECT_FALSE(f.combo->IsPressed());  // the release ended the press
    // As wide as the face (no width given), 150 high, right below it on the screen.
    EXPECT_EQ(wuitest::NativeOf(w)->GetWindowRect(), Rect(120, 94, 120, 150));
    EXPECT_TRUE(wuitest::NativeOf(w)->shown);
    EXPECT_GE(wuitest::NativeOf(w)->focusGrabs, 1);
    EXPECT_TRUE(wuitest::NativeOf(w)->params.exStyle & WindowStyle::ExToolWindow);
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Red", "Green", "Blue", "Cyan", "Magenta"}));
    // Five 35-pixel rows in 150: the list's bar shows.
    ScrollView* list = f.combo->GetItemList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetInnerContainer()->GetHeight(), 175);
    EXPECT_TRUE(list->GetVerticalBar()->IsVisible());
    EXPECT_EQ(list->GetVerticalBar()->GetWidth(), Combo::DropDownBarWidth);

    // A second press while it is open opens no second drop-down.
    wuitest::Tap(f.top.get(), 130, 30);
    EXPECT_EQ(f.combo->GetDropDown(), w);
    EXPECT_EQ(wuitest::Fake().Windows().size(), windows + 1);
}

TEST(Combo, NearTheScreensBottomItOpensAbove)
{
    Fixture f(1000);
    Window* w = f.Open();
    ASSERT_NE(w, nullptr);
    // Below would end at 1044 + 150, past the work area's 1040: above, it ends at the face's top.
    EXPECT_EQ(wuitest::NativeOf(w)->GetWindowRect(), Rect(120, 870, 120, 150));
}

TEST(Combo, PickingARowShowsItsTextAndClosesTheDropDown)
{
    Fixture f;
    size_t windows = wuitest::Fake().Windows().size();
    Window* w = f.Open();
    ASSERT_NE(w, nullptr);
    wuitest::Move(w, 30, 50);
    EXPECT_EQ(f.combo->GetHotItem()->GetText(), "Green");
    wuitest::Tap(w, 30, 50);
    EXPECT_EQ(f.edit->GetText(), "Green");
    // The close travels as a posted message and the combo's next paint.
    EXPECT_FALSE(wuitest::NativeOf(w)->shown);
    ASSERT_EQ(f.combo->GetDropDown(), w);
    wuitest::Snapshot(f.top.get());
    EXPECT_EQ(f.combo->GetDropDown(), nullptr);
    EXPECT_EQ(f.combo->GetHotItem(), nullptr);
    EXPECT_EQ(wuitest::Fake().Windows().size(), windows);
    EXPECT_EQ(f.combo->GetItems().size(), 5u);

    // Keys open nothing: the combo takes no key of its own.
    f.combo->SetFocus(true);
    for (int vk : {KeyDown, KeySpace, KeyReturn, KeyF4}) {
        wuitest::Key(f.top.get(), vk, true);
        wuitest::Key(f.top.get(), vk, false);
    }
    EXPECT_EQ(f.combo->GetDropDown(), nullptr);
}

TEST(Combo, APickWithoutTheDesktopsFocusOrAnEditStillCloses)
{
    Fixture f(50, false);
    wuitest::Tap(f.top.get(), 130, 30);
    Window* w = f.combo->GetDropDown();
    ASSERT_NE(w, nullptr);
    Fixture::Paint(w);
    wuitest::Tap(w, 30, 10);  // the drop-down never had the desktop's focus
    wuitest::Snapshot(f.top.get());
    EXPECT_EQ(f.combo->GetDropDown(), nullptr);
}

TEST(Combo, ARowsCloseButtonRemovesItsItemAtTheNextPaint)
{
    Fixture f;
    f.combo->SetEnableItemCloseBtn(true);
    Window* w = f.Open();
    ASSERT_NE(w, nullptr);
    // Three 16-pixel cells: the button is 16 wide, its right edge 25 from the drop-down's.
    EXPECT_EQ(f.combo->GetCloseRect(), Rect(79, 9, 16, 16));
    struct Step {
        const char* what;
        std::function<void()> act;
        int state;
    } steps[] = {
        {"over the row", [&] { wuitest::Move(w, 30, 15); }, Combo::CloseNormal},
        {"over its button", [&] { wuitest::Move(w, 85, 15); }, Combo::CloseHot},
        {"pressed", [&] { wuitest::Click(w, 85, 15, true, 0, 30000); }, Combo::ClosePressed},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.combo->GetCloseState(), s.state) << s.what;
    }
    EXPECT_EQ(f.combo->GetItems().size(), 5u);  // not inside the drop-down's handler
    wuitest::Snapshot(f.top.get());
    EXPECT_EQ(f.combo->GetItems(), (std::vector<std::string>{"Green", "Blue", "Cyan", "Magenta"}));
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Green", "Blue", "Cyan", "Magenta"}));
    EXPECT_EQ(f.combo->GetCloseState(), Combo::CloseNormal);
    EXPECT_EQ(f.combo->GetDropDown(), w);  // still open
    EXPECT_EQ(f.edit->GetText(), "");
}

TEST(Combo, FaceRowsFollowTheStates)
{
    struct Case {
        int lastRow;
        Color normal, hover, pressed;
    } cases[] = {
        {2, kRed, kGreen, kBlue},  // "selected": three rows
        {1, kRed, kGreen, kGreen}, // "hot": a press shows the second row
        {0, kRed, kRed, kRed},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.combo->SetUseHandCursor(true);
        // Three rows of 120 x 24: red, green, blue.
        wuitest::WritePng(f.dir / "face.png", 120, 72, [](int, int y) {
            return y < 24 ? 0xFFFF0000u : y < 48 ? 0xFF00FF00u : 0xFF0000FFu;
        });
        f.combo->SetBackgroundImage(Manager::Instance().GetResourceManager().GetImage(f.dir / "face.png"));
        f.combo->SetLastStateRow(c.lastRow);
        EXPECT_EQ(f.combo->GetPreferredSize().height, 72 / (c.lastRow + 1));
        auto face = [&] { return wuitest::Snapshot(f.top.get())->GetPixel(130, 30); };
        EXPECT_EQ(face(), c.normal) << c.lastRow;
        wuitest::Move(f.top.get(), 130, 30);
        EXPECT_EQ(face(), c.hover) << c.lastRow;
        EXPECT_EQ(wuitest::NativeOf(f.top.get())->cursor, CursorHand);
        wuitest::Click(f.top.get(), 130, 30, true, 0, 40000);
        EXPECT_EQ(face(), c.pressed) << c.lastRow;
        wuitest::Click(f.top.get(), 130, 30, false, 0, 40000);
    }
}

TEST(Combo, TheDropDownGoesWithItsCombo)
{
    size_t windows = wuitest::Fake().Windows().size();
    {
        Fixture f;
        ASSERT_NE(f.Open(), nullptr);
        EXPECT_EQ(wuitest::Fake().Windows().size(), windows + 2);
        f.top.reset();  // the window holding the combo goes first
        EXPECT_EQ(wuitest::Fake().Windows().size(), windows);
    }
    {
        // Its close posted and not yet delivered.
        Fixture f;
        Window* w = f.Open();
        ASSERT_NE(w, nullptr);
        f.combo->SetFocus(true);
        wuitest::NativeOf(w)->SetFocused(false);
        delete f.combo;
        EXPECT_EQ(wuitest::Fake().Windows().size(), windows + 1);
        KeepAlive::Process();
    }
    EXPECT_EQ(wuitest::Fake().Windows().size(), windows);
}
