// The grid view: content children in its grid, bars when the grid outgrows
// the view, scrolling by the wheel and the bar, and a grid that shrinks.
#include <functional>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/GridLayout.h"
#include "wui/GridView.h"
#include "wui/ScrollBar.h"

using namespace wui;
using wuitest::Child;

namespace {

// A 200 x 100 view with 12-pixel bars and seven 50 x 40 cells in three
// columns with 5-pixel gaps: a grid of 170 x 140.
struct Grid {
    TempDir dir;
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    GridView* view = new GridView(top.get());
    std::vector<Widget*> cells;

    Grid()
    {
        view->SetGeometry(Rect(0, 0, 200, 100));
        view->SetScrollBarWidth(12);
        view->SetVerticalScrollBarImage(wuitest::BarSkin(dir / "v.png", 12));
        view->SetHorizontalScrollBarImage(wuitest::BarSkin(dir / "h.png", 12));
        view->SetColumn(3);
        view->SetElementSize(Size(50, 40));
        view->SetGapValue(Size(5, 5));
        for (int i = 0; i < 7; ++i)
            cells.push_back(Child(view, 0, 0, 1, 1));
        Paint();
    }
    void Paint() { wuitest::Snapshot(top.get()); }
    Rect GridRect() const { return view->GetGrid()->GetGeometry(); }
};

} // namespace

TEST(GridView, ChildrenFillTheGridAndTheBarsFollowIt)
{
    Grid g;
    ASSERT_EQ(g.cells[6]->GetParent(), g.view->GetGrid());
    EXPECT_EQ(g.GridRect(), Rect(0, 0, 170, 140));
    EXPECT_EQ(g.cells[6]->GetGeometry(), Rect(5, 95, 50, 40));
    ScrollBar* v = g.view->GetVerticalBar();
    ScrollBar* h = g.view->GetHorizontalBar();
    ASSERT_TRUE(v && h);
    EXPECT_TRUE(v->IsShown());
    EXPECT_EQ(v->GetGeometry(), Rect(188, 0, 12, 100));
    EXPECT_EQ(v->GetMax(), 41);  // 140 in 100: positions 0 to 40
    EXPECT_FALSE(h->IsVisible());
    EXPECT_EQ(g.view->GetViewportSize().width, 188);

    // Five columns of eight cells: wider than the view and no longer taller.
    g.view->SetColumn(5);
    Child(g.view, 0, 0, 1, 1);
    g.Paint();
    EXPECT_EQ(g.GridRect().GetSize().width, 280);
    EXPECT_EQ(g.GridRect().GetSize().height, 95);
    EXPECT_TRUE(h->IsShown());
    EXPECT_EQ(h->GetGeometry(), Rect(0, 88, 200, 12));
    EXPECT_FALSE(v->IsVisible());
    EXPECT_EQ(g.view->GetViewportSize().height, 88);
}

TEST(GridView, WheelAndBarScrollAndAShrinkingGridComesBack)
{
    Grid g;
    Widget* top = g.top.get();
    wuitest::Wheel(top, 50, 50, false);
    EXPECT_EQ(g.GridRect().y, -10);  // ten lines a notch
    wuitest::Wheel(top, 50, 50, false);
    wuitest::Wheel(top, 50, 50, false);
    wuitest::Wheel(top, 50, 50, false);
    EXPECT_EQ(g.GridRect().y, -40);  // no further than the end
    wuitest::Tap(top, 194, 20);      // the track above the thumb pages back
    EXPECT_EQ(g.GridRect().y, 0);

    // Scrolled to the end, four cells go: one row is left and it sits at the top again.
    for (int i = 0; i < 4; ++i)
        wuitest::Wheel(top, 50, 50, false);
    ASSERT_EQ(g.GridRect().y, -40);
    for (int i = 6; i >= 3; --i)
        g.view->DeleteChild(g.cells[static_cast<size_t>(i)]);
    g.Paint();
    EXPECT_EQ(g.GridRect(), Rect(0, 0, 170, 50));
    EXPECT_FALSE(g.view->GetVerticalBar()->IsVisible());
    EXPECT_EQ(g.view->GetVerticalBar()->GetPosition(), 0.0f);
    EXPECT_EQ(g.view->GetViewportSize().width, 200);
    // A hidden bar takes no wheel.
    wuitest::Wheel(top, 50, 20, false);
    EXPECT_EQ(g.GridRect().y, 0);
}

TEST(GridView, SwitchingTheBarsOffAndOn)
{
    Grid g;
    g.view->SetScrollBarEnable(false);
    EXPECT_EQ(g.view->GetVerticalBar(), nullptr);
    EXPECT_EQ(g.view->GetHorizontalBar(), nullptr);
    wuitest::Wheel(g.top.get(), 50, 50, false);
    EXPECT_EQ(g.GridRect().y, 0);
    g.view->SetScrollBarEnable(true);
    ASSERT_NE(g.view->GetVerticalBar(), nullptr);
    ASSERT_NE(g.view->GetHorizontalBar(), nullptr);
    EXPECT_FALSE(g.view->GetVerticalBar()->IsVisible());
    EXPECT_TRUE(g.view->GetVerticalBar()->IsVertical());
    EXPECT_TRUE(g.view->GetHorizontalBar()->IsHorizontal());
}

TEST(GridView, TheBarsFollowNewCountsAndCellSizes)
{
    Grid g;
    ScrollBar* v = g.view->GetVerticalBar();
    ScrollBar* h = g.view->GetHorizontalBar();
    ASSERT_TRUE(v->IsVisible());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool vertical, horizontal;
        int verticalMax;
    } steps[] = {
        {"flatter cells fit the view", [&] { g.view->SetElementSize(Size(50, 20)); }, false, false, 1},
        {"one column of them does not", [&] { g.view->SetColumn(1); }, true, false, 81},
        {"wider gaps make it longer", [&] { g.view->SetGapValue(Size(10, 10)); }, true, false, 121},
        {"seven columns run off to the right", [&] { g.view->SetColumn(7); }, false, true, 1},
    };
    for (const Step& s : steps) {
        s.change();
        g.Paint();
        EXPECT_EQ(v->IsVisible(), s.vertical) << s.what;
        EXPECT_EQ(h->IsVisible(), s.horizontal) << s.what;
        EXPECT_EQ(v->GetMax(), s.verticalMax) << s.what;
    }
}
