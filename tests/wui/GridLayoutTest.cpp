/*
 * Checks how GridLayout sizes itself and places its children in fixed-size cells from column and
 * row counts, including counts that are zero or negative and sizes that would overflow an int.
 * Each case builds a fresh Grid, sets the counts, cell size and gaps, runs DoLayout and compares
 * the layout's size and the first, second and last child's cells. Gaps sit before the first cell
 * and after the last cell as well as between cells.
 */
#include <limits>
#include <vector>

#include "WuiTestSupport.h"
#include "wui/GridLayout.h"

using namespace wui;
using wuitest::Child;

namespace {

struct Grid {
    // The grid's parent; it is owned here so each case tears down its widgets when the Grid goes
    // out of scope.
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    GridLayout* grid = new GridLayout(top.get());
    std::vector<Widget*> kids;
    explicit Grid(int n)
    {
        // Children start at 99, 99 and 1 x 1, so a child that DoLayout never placed is easy to
        // tell apart.
        for (int i = 0; i < n; ++i)
            kids.push_back(Child(grid, 99, 99, 1, 1));
    }
};

} // namespace

TEST(GridLayout, SizeAndCellsByCounts)
{
    // Cells 10 x 8, gaps 2 x 3.
    struct Case {
        int columns, rows, children;
        Size size;
        std::vector<Point> cells; // first, second and last child
    } cases[] = {
        {3, 0, 7, {38, 36}, {{2, 3}, {14, 3}, {2, 25}}},    // row by row, three rows needed
        {0, 2, 5, {38, 25}, {{2, 3}, {2, 14}, {26, 3}}},    // column by column, three columns needed
        {2, 2, 7, {26, 47}, {{2, 3}, {14, 3}, {2, 36}}},    // too few cells: rows grow from the columns
        {4, 3, 2, {50, 36}, {{2, 3}, {14, 3}, {14, 3}}},    // enough cells: the declared rows count
        {-3, 2, 3, {26, 25}, {{2, 3}, {2, 14}, {14, 3}}},   // a negative count is none
    };
    // Worked first case: 7 children in 3 columns need 3 rows; width 3*10 + 4*2 = 38, height 3*8 +
    // 4*3 = 36; the seventh child starts row 2 at y = 3 + 2*(8 + 3) = 25.
    for (const auto& c : cases) {
        Grid g(c.children);
        g.grid->SetColumn(c.columns);
        g.grid->SetRow(c.rows);
        g.grid->SetElementSize(Size(10, 8));
        g.grid->SetGapValue(2, 3);
        g.grid->DoLayout();
        EXPECT_EQ(g.grid->GetWidth(), c.size.width) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.grid->GetHeight(), c.size.height) << c.columns << "x" << c.rows;
        Widget* probes[] = {g.kids[0], g.kids[1], g.kids.back()};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(probes[i]->GetGeometry(), Rect(c.cells[i].x, c.cells[i].y, 10, 8))
                << c.columns << "x" << c.rows << " probe " << i;
        // A finished layout clears the dirty flag that the setters raised.
        EXPECT_FALSE(g.grid->IsDirty());
    }
}

TEST(GridLayout, NoCountsPlacesNothingAndChangesMarkDirty)
{
    Grid g(2);
    g.grid->SetGeometry(Rect(0, 0, 40, 40));
    // A negative count is stored as 0, and with both counts 0 DoLayout leaves the children and the
    // layout's own geometry as they were.
    g.grid->SetColumn(-5);
    g.grid->SetElementSize(Size(10, 10));
    g.grid->DoLayout();
    EXPECT_EQ(g.kids[0]->GetGeometry(), Rect(99, 99, 1, 1));
    EXPECT_EQ(g.grid->GetGeometry(), Rect(0, 0, 40, 40));
    EXPECT_EQ(g.grid->GetColumn(), 0);
    g.grid->SetColumn(0);
    // DoLayout cleared the flag and setting an equal value does not raise it again.
    EXPECT_FALSE(g.grid->IsDirty()); // unchanged
    g.grid->SetRow(1);
    EXPECT_TRUE(g.grid->IsDirty());
    EXPECT_EQ(g.grid->GetLayoutType(), LayoutAbsolute);
}

TEST(GridLayout, HugeCountsAndSizesStopAtTheLargestGridInsteadOfWrapping)
{
    // Each case would overflow an int: 3 cells and 4 gaps of 2^30 make 7*2^30. The third child's
    // start would be 5*2^30, so it is clamped to MaxExtent as well.
    const int big = 1 << 30, most = GridLayout::MaxExtent;
    struct Case {
        int columns, rows;
        Size element, gap;
        Size size;
        Point last;  // the third child's cell
    } cases[] = {
        {3, 0, {big, 10}, {big, 0}, {most, 10}, {most, 0}},           // 3 cells and 4 gaps of 2^30
        {0, 3, {10, big}, {0, big}, {10, most}, {0, most}},           // the same down the rows
        {65536, 65536, {1, 1}, {0, 0}, {65536, 65536}, {2, 0}},       // rows x columns past 2^32
        {1, 0, {10, std::numeric_limits<int>::max()}, {0, 1}, {10, most}, {0, most}},
    };
    for (const auto& c : cases) {
        Grid g(3);
        g.grid->SetColumn(c.columns);
        g.grid->SetRow(c.rows);
        g.grid->SetElementSize(c.element);
        g.grid->SetGapValue(c.gap.width, c.gap.height);
        g.grid->DoLayout();
        EXPECT_EQ(g.grid->GetWidth(), c.size.width) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.grid->GetHeight(), c.size.height) << c.columns << "x" << c.rows;
        EXPECT_EQ(g.kids[2]->GetGeometry().GetPosition(), c.last) << c.columns << "x" << c.rows;
    }
}
