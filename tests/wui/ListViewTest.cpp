// The list view: rows under a header of columns, selection by the pointer,
// scrolling, resizing and moving columns, and rows made again while a row
// is selected.
#include <stdexcept>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/ListView.h"
#include "wui/ListViewHeader.h"
#include "wui/ListViewItem.h"
#include "wui/ListViewLayout.h"
#include "wui/ListViewRow.h"
#include "wui/ScrollBar.h"

using namespace wui;

namespace {

// A 200 x 70 list: a 20-pixel header with columns A, B, C (50 wide) and D
// (40), over a 50-pixel row area with three 20-pixel rows, so the vertical
// bar (given a skin) takes 20 pixels at the right.
struct List {
    TempDir dir;
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    ListView* list = new ListView(top.get());
    std::vector<ListViewItem*> items;

    explicit List(int rows = 3, bool skin = true)
    {
        if (skin)
            list->GetVerticalBar()->SetVerticalImage(wuitest::BarSkin(dir / "v.png", 12));
        list->SetGeometry(Rect(0, 0, 200, 70));
        const char* captions[] = {"A", "B", "C", "D"};
        const int widths[] = {50, 50, 50, 40};
        for (int i = 0; i < 4; ++i) {
            auto* c = new ListViewColumn;
            c->SetIndex(i);
            c->SetCaption(captions[i]);
            c->SetWidth(widths[i]);
            list->GetHeader()->AddColumn(c);
        }
        for (int r = 0; r < rows; ++r) {
            ListViewItem* item = list->GetRootItem()->AddChild(new ListViewItem(list));
            for (int i = 0; i < 4; ++i)
                item->AddCell()->SetText(std::string(captions[i]) + std::to_string(r));
            items.push_back(item);
        }
        wuitest::NativeOf(top.get())->SetFocused(true);
        Paint();
    }
    void Paint() { wuitest::Snapshot(top.get()); }
    ListViewRow* Row(int i) const { return list->GetRootRow()->FindRowOfItem(items[static_cast<size_t>(i)], true); }
    int SelectedIndex() const
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (Row(static_cast<int>(i)) == list->GetSelectedRow())
                return static_cast<int>(i);
        return -1;
    }
    std::string Order() const
    {
        std::string s;
        for (int i = 0; i < list->GetHeader()->GetColumnCount(); ++i)
            s += list->GetHeader()->GetColumn(i)->GetCaption();
        return s;
    }
    ScrollBar* Bar() const { return list->GetVerticalBar(); }
};

} // namespace

TEST(ListView, RowsColumnsAndTheBarFromTheItems)
{
    List l;
    EXPECT_EQ(l.list->GetRows().size(), 3u);  // made when the description's items arrived
    EXPECT_EQ(l.list->GetHeader()->GetGeometry(), Rect(0, 0, 200, 20));
    EXPECT_TRUE(l.Bar()->IsShown());
    EXPECT_EQ(l.Bar()->GetMax(), 11);  // 60 pixels of rows in 50: positions 0 to 10
    EXPECT_EQ(l.Bar()->GetGeometry(), Rect(180, 20, 20, 50));  // beside the rows, not over the header
    EXPECT_FALSE(l.list->GetHorizontalBar()->IsVisible());
    EXPECT_EQ(l.list->GetLayout()->GetViewRect(), Rect(0, 20, 180, 50));
    struct RowCase {
        int row;
        Rect rect;
    } rows[] = {{0, Rect(0, 20, 180, 20)}, {1, Rect(0, 40, 180, 20)}, {2, Rect(0, 60, 180, 20)}};
    for (const RowCase& c : rows)
        EXPECT_EQ(l.Row(c.row)->GetRect(), c.rect) << c.row;

    // A wheel notch scrolls one pixel; at the end the first row starts 10 above the row area.
    wuitest::Wheel(l.top.get(), 50, 45, false);
    EXPECT_EQ(l.Bar()->GetPosition(), 1.0f);
    for (int i = 0; i < 12; ++i)
        wuitest::Wheel(l.top.get(), 50, 45, false);
    EXPECT_EQ(l.Bar()->GetPosition(), 10.0f);
    l.list->GetLayout()->GetVisibleRows();
    EXPECT_EQ(l.Row(0)->GetRect().y - 20, -10);

    ListViewColumn narrow;
    narrow.SetWidth(5);
    EXPECT_EQ(narrow.GetWidth(), ListViewColumn::MinWidth);
}

TEST(ListView, SelectingByPointer)
{
    List l;
    Widget* top = l.top.get();
    wuitest::Tap(top, 50, 45);
    EXPECT_EQ(l.SelectedIndex(), 1);
    EXPECT_TRUE(l.Row(1)->IsSelected());
    EXPECT_TRUE(l.items[1]->IsSelected());
    EXPECT_TRUE(l.list->HasFocus());

    wuitest::Tap(top, 50, 25);
    EXPECT_EQ(l.SelectedIndex(), 0);
    EXPECT_FALSE(l.Row(1)->IsSelected());

    // A right press notes the row under the pointer and selects nothing.
    wuitest::Tap(top, 50, 65, MouseRight);
    EXPECT_EQ(l.list->GetContextRow(), l.Row(2));
    EXPECT_EQ(l.SelectedIndex(), 0);

    // Scrolled, the first row lies partly under the header: a press on the header is no row's.
    for (int i = 0; i < 10; ++i)
        wuitest::Wheel(top, 50, 45, false);
    wuitest::Tap(top, 50, 35);
    ASSERT_EQ(l.SelectedIndex(), 1);
    wuitest::Click(top, 120, 15, true, 0, 60000);
    EXPECT_EQ(l.SelectedIndex(), 1);
    EXPECT_FALSE(l.Row(0)->IsSelected());
    wuitest::Click(top, 120, 15, false, 0, 60000);

    // Keys are no selection device here: they move the focus, the rows stay as they are.
    wuitest::Tap(top, 50, 35);
    ASSERT_EQ(l.SelectedIndex(), 1);
    for (int vk : {KeyDown, KeyUp, KeyTab}) {
        wuitest::Key(top, vk, true);
        wuitest::Key(top, vk, false);
    }
    EXPECT_EQ(l.SelectedIndex(), 1);
    EXPECT_EQ(l.Bar()->GetPosition(), 10.0f);
}

TEST(ListView, RowsMadeAgainDropTheSelectedAndContextRows)
{
    List l;
    Widget* top = l.top.get();
    wuitest::Tap(top, 50, 45);
    wuitest::Tap(top, 50, 65, MouseRight);
    ASSERT_EQ(l.SelectedIndex(), 1);
    ASSERT_NE(l.list->GetContextRow(), nullptr);

    // Widening column A by its right edge makes every row again.
    wuitest::Click(top, 48, 10, true, 0, 50000);
    EXPECT_EQ(l.list->GetHeader()->GetResizingColumn(), l.list->GetHeader()->GetColumn(0));
    EXPECT_EQ(wuitest::NativeOf(top)->cursor, CursorSizeWE);
    wuitest::Move(top, 60, 10);
    wuitest::Click(top, 60, 10, false, 0, 50000);
    EXPECT_EQ(l.list->GetHeader()->GetColumn(0)->GetWidth(), 62);
    EXPECT_EQ(l.list->GetSelectedRow(), nullptr);
    EXPECT_EQ(l.list->GetContextRow(), nullptr);
    EXPECT_FALSE(l.items[1]->IsSelected());

    // A click now reaches only rows that exist.
    wuitest::Tap(top, 50, 25);
    EXPECT_EQ(l.SelectedIndex(), 0);
    wuitest::Tap(top, 50, 45);
    EXPECT_EQ(l.SelectedIndex(), 1);
    EXPECT_FALSE(l.Row(0)->IsSelected());
}

TEST(ListView, ColumnEdgesAndMoves)
{
    struct Edge {
        int x;
        int column;  // resized column, -1 none
    } edges[] = {{47, 0}, {49, 0}, {50, 0}, {54, 0}, {55, -1}, {96, 1}, {104, 1}, {2, -1}, {146, 2}};
    for (const Edge& e : edges) {
        List l;
        wuitest::Click(l.top.get(), e.x, 10, true, 0, 70000);
        ListViewHeader* h = l.list->GetHeader();
        EXPECT_EQ(h->GetResizingColumn(), e.column < 0 ? nullptr : h->GetColumn(e.column)) << e.x;
    }

    struct Move {
        int from, to;  // x of the press and of the release
        const char* order;
    } moves[] = {
        {25, 140, "BCAD"},  // column 1 over the right half of column 3: after it
        {25, 110, "BACD"},  // over its left half: before it
        {170, 10, "DABC"},  // the last column before the first
        {170, 40, "ADBC"},  // after the first
        {75, 75, "ABCD"},   // dropped on itself
    };
    for (const Move& m : moves) {
        List l;
        wuitest::Click(l.top.get(), m.from, 10, true, 0, 90000);
        wuitest::Move(l.top.get(), m.to, 10);
        wuitest::Click(l.top.get(), m.to, 10, false, 0, 90000);
        EXPECT_EQ(l.Order(), m.order) << m.from << " to " << m.to;
        EXPECT_EQ(l.list->GetHeader()->GetPressedColumn(), nullptr);
    }
}

TEST(ListView, OnlyTheDetailsModeAndTheListStaysUsable)
{
    List l;
    ListViewLayout* before = l.list->GetLayout();
    try {
        l.list->SetMode(3);
        ADD_FAILURE() << "mode 3 accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ListView doesn't support this mode yet");
    }
    EXPECT_EQ(l.list->GetLayout(), before);
    l.Paint();
    wuitest::Tap(l.top.get(), 50, 45);
    EXPECT_EQ(l.SelectedIndex(), 1);
}

TEST(ListView, NavigatingTheTree)
{
    List l(2);
    ListViewItem* parent = l.items[1];
    ListViewItem* first = parent->AddChild(new ListViewItem(l.list));
    ListViewItem* second = parent->AddChild(new ListViewItem(l.list));
    l.Paint();
    ASSERT_EQ(l.list->GetRows().size(), 2u);  // closed items show no child rows
    ListViewRow* top0 = l.Row(0);
    ListViewRow* top1 = l.Row(1);
    ListViewRow* c1 = l.list->GetRootRow()->FindRowOfItem(first, true);
    ListViewRow* c2 = l.list->GetRootRow()->FindRowOfItem(second, true);
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c2->CountAncestors(), 2);
    struct Case {
        ListViewRow* row;
        int direction;
        ListViewRow* answer;
    } cases[] = {
        {top0, ListViewLayout::NavigateFirstChild, top0}, {top1, ListViewLayout::NavigateFirstChild, c1},
        {top1, ListViewLayout::NavigatePrevious, top0},   {top0, ListViewLayout::NavigatePrevious, top0},
        {c1, ListViewLayout::NavigatePrevious, top1},     {c2, ListViewLayout::NavigatePrevious, c1},
        {top0, ListViewLayout::NavigateNext, top1},       {top1, ListViewLayout::NavigateNext, top1},
        {c1, ListViewLayout::NavigateNext, c2},           {c2, ListViewLayout::NavigateNext, c2},
        {c2, ListViewLayout::NavigateParent, top1},       {top1, ListViewLayout::NavigateParent, top1},
        {c1, 7, c1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.list->GetLayout()->Navigate(c.row, c.direction), c.answer) << c.direction;
}

TEST(ListView, ABarWithoutASkinShowsBesideTheRowsAndLeavesTheHeaderAlone)
{
    // As a layout file makes it: nobody names a skin for the bar.
    List l(3, false);
    Widget* top = l.top.get();
    EXPECT_TRUE(l.Bar()->IsShown());
    EXPECT_EQ(l.Bar()->GetGeometry(), Rect(180, 20, ScrollBar::DefaultSkinCell, 50));
    EXPECT_EQ(l.list->GetLayout()->GetViewRect(), Rect(0, 20, 180, 50));
    auto shot = wuitest::Snapshot(top, 0xFFFFFF);
    EXPECT_NE(shot->GetPixel(190, 45), 0xFFFFFFu) << "the bar is drawn";

    // Column D's caption right of x 180 is the header's, not the bar's.
    wuitest::Click(top, 185, 10, true, 0, 40000);
    EXPECT_EQ(l.list->GetHeader()->GetPressedColumn(), l.list->GetHeader()->GetColumn(3));
    wuitest::Click(top, 185, 10, false, 0, 40000);
}

TEST(ListView, AClickOnACaptionKeepsTheSelection)
{
    List l;
    Widget* top = l.top.get();
    wuitest::Tap(top, 50, 45);
    ASSERT_EQ(l.SelectedIndex(), 1);
    uint32_t time = 100000;
    for (int x : {75, 60, 90}) {  // inside caption B, clear of its edges
        time += 10000;
        wuitest::Click(top, x, 10, true, 0, time);
        wuitest::Click(top, x, 10, false, 0, time);
        EXPECT_EQ(l.SelectedIndex(), 1) << x;
        EXPECT_EQ(l.Order(), "ABCD") << x;
    }
}

TEST(ListView, AWheelNotchScrollsOnceWhereverItIsOverTheList)
{
    // Over the rows and over the list's own bar alike: one line step.
    for (Point at : {Point(50, 45), Point(190, 45)}) {
        List l;
        wuitest::Wheel(l.top.get(), at.x, at.y, false);
        EXPECT_EQ(l.Bar()->GetPosition(), 1.0f) << at.x;
    }
}
