/*
 * Unit tests for the layout widget that run without a display, each building a top widget with one
 * Layout under it (through Fixture or directly), adding children, calling DoLayout or RenderTree,
 * then checking geometry, the dirty flag or a painted pixel. Child positions come from each
 * child's layout parameter, which Linear and Relative reach by downcasting. Most tests are tables
 * of cases, each run on a fresh fixture so no state leaks between them. The expected numbers show
 * where the layout truncates halves and which margin side it applies.
 */
#include <vector>

#include "WuiTestSupport.h"
#include "wui/Image.h"
#include "wui/Layout.h"
#include "wui/XGraphics.h"

using namespace wui;
using wuitest::Child;

namespace {

// One layout of the given type and size under a top widget; the unique_ptr holds only the top
// widget, and the layout is created as its child and never deleted here.
struct Fixture {
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    Layout* layout = nullptr;
    Fixture(int type, int w, int h)
    {
        layout = new Layout(top.get());
        layout->SetGeometry(Rect(0, 0, w, h));
        layout->SetLayoutType(type);
    }
};

// The dynamic_cast gives null when the child's parameter is of the other kind, which the
// type-change tests depend on.
LinearLayoutParameter* Linear(Widget* w) { return dynamic_cast<LinearLayoutParameter*>(w->GetLayoutParameter()); }
RelativeLayoutParameter* Relative(Widget* w) { return dynamic_cast<RelativeLayoutParameter*>(w->GetLayoutParameter()); }

} // namespace

// A 100 x 30 layout: centre vertical gives (30 - 5) / 2 = 12.5, truncated to 12, and bottom gives
// 25, plus the margin's second value 2 for 27. In a vertical layout, centre horizontal with width
// 11 gives (100 - 11) / 2 = 44.
TEST(LinearLayout, GravityAndMarginPerAxis)
{
    struct Case {
        int type, gravity;
        Margin margin;
        Rect before, expect;
    } cases[] = {
        // Horizontal in 100 x 30: gravity only moves y, the centre halving keeps its fraction until truncation.
        {LayoutHorizontal, GravityCenterVertical, {}, {7, 7, 10, 5}, {0, 12, 10, 5}},
        {LayoutHorizontal, GravityBottom, {}, {0, 0, 10, 5}, {0, 25, 10, 5}},
        {LayoutHorizontal, GravityRight, {}, {0, 9, 10, 5}, {0, 0, 10, 5}},
        {LayoutHorizontal, GravityCenterHorizontal, {}, {0, 0, 10, 5}, {0, 0, 10, 5}},
        {LayoutHorizontal, GravityBottom, {1, 2, 3, 4}, {0, 0, 10, 5}, {1, 27, 10, 5}},
        // Vertical in 100 x 30: gravity only moves x, the previous x is ignored.
        {LayoutVertical, GravityRight, {}, {50, 9, 10, 5}, {90, 0, 10, 5}},
        {LayoutVertical, GravityCenterHorizontal, {}, {0, 0, 11, 5}, {44, 0, 11, 5}},
        {LayoutVertical, GravityBottom, {}, {50, 0, 10, 5}, {0, 0, 10, 5}},
        {LayoutVertical, GravityNone, {-4, -2, 0, 0}, {50, 0, 10, 5}, {-4, -2, 10, 5}},
    };
    for (const auto& c : cases) {
        Fixture f(c.type, 100, 30);
        Widget* w = Child(f.layout, c.before.x, c.before.y, c.before.width, c.before.height);
        Linear(w)->gravity = c.gravity;
        Linear(w)->margin = c.margin;
        // Each case also checks that one DoLayout clears the dirty flag.
        f.layout->DoLayout();
        EXPECT_EQ(w->GetGeometry(), c.expect) << c.type << " gravity " << c.gravity;
        EXPECT_FALSE(f.layout->IsDirty());
    }
}

// Horizontal extents 10, 20, 30 with margins 2 before and 3 after: x = 2, then 2 + 10 + 3 + 2 =
// 17, then 17 + 20 + 3 + 2 = 42, and the cursor ends at 42 + 30 + 3 = 75.
TEST(LinearLayout, StackingCursorAndReportedSize)
{
    struct Case {
        int type, size;
        std::vector<int> expect;
        Size reported;
    } cases[] = {
        {LayoutHorizontal, 60, {2, 17, 42}, {75, 40}},   // the stacking axis grows to the cursor
        {LayoutHorizontal, 200, {2, 17, 42}, {200, 40}}, // never smaller than the layout
        {LayoutVertical, 60, {2, 17, 42}, {60, 80}},     // margins bottom 3, right ignored
    };
    for (const auto& c : cases) {
        // The cross axis is made larger than any child so that only the stacking axis can grow
        // past the layout.
        Fixture f(c.type, c.size, c.type == LayoutHorizontal ? 40 : 80);
        std::vector<Widget*> kids;
        for (int extent : {10, 20, 30}) {
            Widget* w = c.type == LayoutHorizontal ? Child(f.layout, 0, 0, extent, 5) : Child(f.layout, 0, 0, 5, extent);
            Linear(w)->margin = c.type == LayoutHorizontal ? Margin{2, 0, 3, 0} : Margin{0, 2, 9, 3};
            kids.push_back(w);
        }
        f.layout->DoLayout();
        for (size_t i = 0; i < kids.size(); ++i) {
            Rect g = kids[i]->GetGeometry();
            EXPECT_EQ(c.type == LayoutHorizontal ? g.x : g.y, c.expect[i]) << i;
        }
        // layoutSize is the larger of the cursor's end and the layout's own extent: 75 beats 60,
        // but 200 stays 200.
        EXPECT_EQ(f.layout->layoutSize.width, c.reported.width);
        EXPECT_EQ(f.layout->layoutSize.height, c.reported.height);
        EXPECT_EQ(f.layout->GetWidth(), c.size); // not auto-sizing: the widget keeps its size
    }
}

// Auto-size resizes the layout itself to its stacked content: 15 + 15 + 5 = 35 high, while the
// width stays 50.
TEST(LinearLayout, AutoSizeGrowsAndChildrenWithoutParameterStay)
{
    Fixture f(LayoutVertical, 50, 20);
    f.layout->SetAutoSize(true);
    Widget* a = Child(f.layout, 0, 0, 10, 15);
    Widget* b = Child(f.layout, 0, 0, 10, 15);
    // Passing through absolute and relative and back to vertical checks that the layout gives a
    // linear parameter to a child that got none while absolute.
    f.layout->SetLayoutType(LayoutAbsolute);
    Widget* loose = Child(f.layout, 33, 44, 5, 5); // added while absolute: no linear parameter
    f.layout->SetLayoutType(LayoutRelative);
    f.layout->SetLayoutType(LayoutVertical);
    ASSERT_NE(Linear(loose), nullptr);
    f.layout->DoLayout();
    EXPECT_EQ(b->GetGeometry().y, 15);
    EXPECT_EQ(loose->GetGeometry().y, 30);
    EXPECT_EQ(f.layout->GetGeometry(), Rect(0, 0, 50, 35));
    (void)a;
}

// Edge codes use the facing margin (right: 105 - 10 - 3 = 92; bottom: 81 - 6 - 4 = 71); centred
// axes ignore margins and truncate, (105 - 10) / 2 = 47 and (81 - 6) / 2 = 37.
TEST(RelativeLayout, InParentCodesUseIntegerHalving)
{
    // Layout 105 x 81, child 10 x 6, margins 1, 2, 3, 4.
    struct Case {
        int align;
        Point expect;
    } cases[] = {
        {AlignNone, {1, 2}},      {InParentTopLeft, {1, 2}},      {InParentTopCenter, {47, 2}},
        {InParentTopRight, {92, 2}}, {InParentCenterLeft, {1, 37}}, {InParentCenter, {47, 37}},
        {InParentCenterRight, {92, 37}}, {InParentBottomLeft, {1, 71}}, {InParentBottomCenter, {47, 71}},
        {InParentBottomRight, {92, 71}}, {AboveAlignLeft, {1, -4}}, // no anchor: (0, 0) before margins
        {22, {0, 0}}, {-1, {0, 0}},                                  // unknown codes: no margins
    };
    for (const auto& c : cases) {
        Fixture f(LayoutRelative, 105, 81);
        // The start position (50, 50) differs from every expected result, so a case that left the
        // child alone would fail.
        Widget* w = Child(f.layout, 50, 50, 10, 6);
        Relative(w)->align = c.align;
        Relative(w)->margin = {1, 2, 3, 4};
        Relative(w)->anchorName = "missing";
        f.layout->DoLayout();
        EXPECT_EQ(w->GetGeometry(), Rect(c.expect.x, c.expect.y, 10, 6)) << "code " << c.align;
    }
}

// Anchor at x 40, width 20, child width 5: centre gives 40 + 7.5, truncated to 47; right gives 40
// + 20 - 5 = 55, and a right margin of 3 gives 52. LeftOf gives 40 - 5 = 35, and with margins 35 -
// 3 = 32.
TEST(RelativeLayout, AnchoredCodesAndMargins)
{
    // Anchor at (40, 10) 20 x 2 in a 200 x 100 layout; child 5 x 5.
    struct Case {
        int align;
        Margin margin;
        Point expect;
    } cases[] = {
        {AboveAlignLeft, {}, {40, 5}},     {AboveAlignCenter, {}, {47, 5}},  {AboveAlignRight, {}, {55, 5}},
        {LeftOfAlignTop, {}, {35, 10}},    {LeftOfAlignCenter, {}, {35, 9}}, {LeftOfAlignBottom, {}, {35, 7}},
        {RightOfAlignTop, {}, {60, 10}},   {RightOfAlignCenter, {}, {60, 8}}, {RightOfAlignBottom, {}, {60, 7}},
        {BelowAlignLeft, {}, {40, 12}},    {BelowAlignCenter, {}, {47, 12}}, {BelowAlignRight, {}, {55, 12}},
        {AboveAlignLeft, {1, 2, 3, 4}, {41, 1}},   {AboveAlignCenter, {1, 2, 3, 4}, {47, 1}},
        {AboveAlignRight, {1, 2, 3, 4}, {52, 1}},  {LeftOfAlignTop, {1, 2, 3, 4}, {32, 12}},
        {LeftOfAlignCenter, {1, 2, 3, 4}, {32, 9}}, {LeftOfAlignBottom, {1, 2, 3, 4}, {32, 3}},
        {RightOfAlignTop, {1, 2, 3, 4}, {61, 12}}, {RightOfAlignCenter, {1, 2, 3, 4}, {61, 8}},
        {RightOfAlignBottom, {1, 2, 3, 4}, {61, 3}}, {BelowAlignLeft, {1, 2, 3, 4}, {41, 14}},
        {BelowAlignCenter, {1, 2, 3, 4}, {47, 14}}, {BelowAlignRight, {1, 2, 3, 4}, {52, 14}},
    };
    for (const auto& c : cases) {
        Fixture f(LayoutRelative, 200, 100);
        Widget* w = Child(f.layout, 99, 99, 5, 5); // listed before its anchor: placed in the second sweep
        Widget* anchor = Child(f.layout, 0, 0, 20, 2);
        Relative(anchor)->ownName = "a";
        // With AlignNone the anchor is placed at its margins, so (40, 10) comes from the margin
        // alone.
        Relative(anchor)->margin = {40, 10, 0, 0};
        Relative(w)->anchorName = "a";
        Relative(w)->align = c.align;
        Relative(w)->margin = c.margin;
        f.layout->DoLayout();
        ASSERT_EQ(anchor->GetGeometry(), Rect(40, 10, 20, 2));
        EXPECT_EQ(w->GetGeometry(), Rect(c.expect.x, c.expect.y, 5, 5)) << "code " << c.align;
        // placed records that the child was resolved against its anchor.
        EXPECT_TRUE(Relative(w)->placed);
    }
}

// Several children share one anchor, and unresolvable anchor chains sit beside ordinary children
// in the same pass.
TEST(RelativeLayout, HalvingSortsAndUnplaceableChildren)
{
    Fixture f(LayoutRelative, 100, 100);
    Widget* anchor = Child(f.layout, 0, 0, 5, 2);
    Relative(anchor)->ownName = "a";
    Relative(anchor)->margin = {10, 10, 0, 0};
    Widget* c14 = Child(f.layout, 0, 0, 2, 5);
    Relative(c14)->anchorName = "a";
    Relative(c14)->align = LeftOfAlignCenter; // y = 10 + (-3 / 2) = 9
    Widget* c17 = Child(f.layout, 0, 0, 2, 5);
    Relative(c17)->anchorName = "a";
    Relative(c17)->align = RightOfAlignCenter; // y = trunc(10 - 1.5) = 8
    Widget* c11 = Child(f.layout, 0, 0, 2, 5);
    Relative(c11)->anchorName = "a";
    Relative(c11)->align = AboveAlignCenter; // x = trunc(11.5) = 11
    // A pair naming each other and one naming itself never move.
    Widget* p = Child(f.layout, 3, 4, 5, 5);
    Relative(p)->ownName = "p";
    Relative(p)->anchorName = "q";
    Relative(p)->align = BelowAlignLeft;
    Widget* q = Child(f.layout, 6, 7, 5, 5);
    Relative(q)->ownName = "q";
    Relative(q)->anchorName = "p";
    Relative(q)->align = BelowAlignLeft;
    Widget* self = Child(f.layout, 8, 9, 5, 5);
    Relative(self)->ownName = "s";
    Relative(self)->anchorName = "s";
    Relative(self)->align = RightOfAlignTop;
    // A third child anchored to neither is placed normally.
    Widget* third = Child(f.layout, 50, 50, 10, 10);
    Relative(third)->align = InParentCenter;
    f.layout->DoLayout();
    EXPECT_EQ(c14->GetGeometry().y, 9);
    EXPECT_EQ(c17->GetGeometry().y, 8);
    EXPECT_EQ(c11->GetGeometry().x, 11);
    EXPECT_EQ(p->GetGeometry(), Rect(3, 4, 5, 5));
    EXPECT_EQ(q->GetGeometry(), Rect(6, 7, 5, 5));
    EXPECT_EQ(self->GetGeometry(), Rect(8, 9, 5, 5));
    EXPECT_FALSE(Relative(p)->placed);
    EXPECT_FALSE(Relative(self)->placed);
    // (100 - 10) / 2 = 45 on both axes: the unresolved children do not stop the rest from being
    // placed.
    EXPECT_EQ(third->GetGeometry(), Rect(45, 45, 10, 10));
}

// Switching between the two linear types keeps the very same parameter object and its values;
// switching to relative replaces it with one holding defaults.
TEST(Layout, TypeChangesKeepOrReplaceParameters)
{
    Fixture f(LayoutVertical, 100, 100);
    Widget* w = Child(f.layout, 0, 0, 10, 10);
    LinearLayoutParameter* lp = Linear(w);
    lp->margin.left = 7;
    lp->gravity = GravityRight;
    f.layout->DoLayout();
    // Called right after DoLayout, so the flag is clear and stays clear.
    f.layout->SetLayoutType(LayoutVertical);
    EXPECT_FALSE(f.layout->IsDirty()); // the same type again changes nothing
    f.layout->SetLayoutType(LayoutHorizontal);
    EXPECT_TRUE(f.layout->IsDirty());
    EXPECT_EQ(Linear(w), lp);
    EXPECT_EQ(lp->margin.left, 7);
    f.layout->SetLayoutType(LayoutRelative);
    RelativeLayoutParameter* rp = Relative(w);
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->align, AlignNone);
    EXPECT_TRUE(rp->anchorName.empty());
    EXPECT_TRUE(rp->ownName.empty());
    f.layout->SetLayoutType(LayoutHorizontal);
    EXPECT_EQ(Linear(w)->margin.left, 0); // the current parameter was relative: a fresh linear one
}

// RenderTree runs a pending layout pass before drawing, so no explicit DoLayout is needed here.
TEST(Layout, DirtyPassRunsBeforePaintAndAbsoluteLeavesChildren)
{
    Fixture f(LayoutAbsolute, 100, 100);
    Widget* w = Child(f.layout, 30, 40, 10, 10);
    XGraphics g(Size(100, 100));
    f.layout->RenderTree(g, f.layout->GetLocalRect(), false);
    EXPECT_FALSE(f.layout->IsDirty());
    EXPECT_EQ(w->GetGeometry(), Rect(30, 40, 10, 10));
    f.layout->SetLayoutType(LayoutHorizontal);
    f.layout->RenderTree(g, f.layout->GetLocalRect(), false);
    EXPECT_EQ(w->GetGeometry(), Rect(0, 0, 10, 10));
    // 7 is no known layout type: DoLayout still clears the dirty flag but moves no child.
    f.layout->SetLayoutType(7); // no manager: only clears the flag
    w->SetGeometry(Rect(5, 5, 10, 10));
    f.layout->SetDirty(true);
    f.layout->DoLayout();
    EXPECT_FALSE(f.layout->IsDirty());
    EXPECT_EQ(w->GetGeometry(), Rect(5, 5, 10, 10));
    // Deleting a child removes it from the layout's child list.
    delete w;
    EXPECT_TRUE(f.layout->GetChildren().empty());
}

// Defaults: white background, absolute type, type name "Layout".
TEST(Layout, BackgroundColourImageAndSizeFollowingImage)
{
    std::unique_ptr<Widget> top(new Widget(wuitest::Description(), nullptr));
    auto* l = new Layout(top.get());
    EXPECT_EQ(l->GetBackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(l->GetLayoutType(), LayoutAbsolute);
    EXPECT_EQ(l->GetTypeName(), "Layout");
    Image img(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            img.SetPixel(x, y, MakeColor(0, 0, 255), 255);
    // The layout was never given a geometry, so it takes the 8 x 6 image's size.
    l->SetBackgroundImage(&img);
    EXPECT_EQ(l->GetGeometry(), Rect(0, 0, 8, 6)); // never given a geometry: follows the image

    // Fills the canvas green first so that a layout that paints nothing leaves green at (2, 2).
    auto paint = [&](Layout* layout) {
        XGraphics g(Size(20, 20));
        g.FillRect(Rect(0, 0, 20, 20), MakeColor(0, 255, 0));
        layout->RenderTree(g, layout->GetLocalRect(), false);
        return g.GetPixel(2, 2);
    };
    l->SetBackgroundColor(MakeColor(255, 0, 0));
    EXPECT_EQ(paint(l), MakeColor(0, 0, 255)); // the image wins over the colour

    auto* plain = new Layout(top.get());
    plain->SetGeometry(Rect(0, 0, 10, 10));
    EXPECT_EQ(paint(plain), MakeColor(255, 255, 255));
    // Colour 0 paints no background at all rather than black.
    plain->SetBackgroundColor(0);
    EXPECT_EQ(paint(plain), MakeColor(0, 255, 0)); // nothing painted

    plain->SetBackgroundImage(&img);
    EXPECT_EQ(plain->GetGeometry(), Rect(0, 0, 10, 10)); // given a geometry: the image no longer sizes it
}

// A child's pressed signal reports the press as handled, so it does not go on to other handlers.
TEST(Layout, ChildPressesCountAsHandled)
{
    Fixture f(LayoutAbsolute, 100, 100);
    Widget* w = Child(f.layout, 0, 0, 10, 10);
    InputEvent e;
    EXPECT_TRUE((*w->InputPressedSig())(e));
}
