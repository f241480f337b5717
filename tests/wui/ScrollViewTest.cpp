// The scroll view: bar ranges from the content, scrolling by the wheel and by
// the bar's buttons, track and thumb, and content that shrinks or moves.
#include <functional>

#include "WuiTestSupport.h"
#include "support/TempDir.h"
#include "wui/ScrollBar.h"
#include "wui/ScrollView.h"

using namespace wui;
using wuitest::Child;

namespace {

// A 200 x 100 vertical view at the window's origin with 12-pixel bars and
// content 180 x 150 tall, laid out as a paint would.
struct View {
    TempDir dir;
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    ScrollView* view = new ScrollView(top.get());
    Widget* content = nullptr;

    View()
    {
        view->SetGeometry(Rect(0, 0, 200, 100));
        view->SetScrollBarWidth(12);
        view->SetVerticalScrollBarImage(wuitest::BarSkin(dir / "bar.png", 12));
        content = Child(view, 0, 0, 180, 150);
        Pass();
    }
    void Pass()
    {
        view->GetInnerContainer()->DoLayout();  // grows to its content
        view->DoLayout();
    }
    int ContentY() const { return view->GetInnerContainer()->GetGeometry().y; }
    ScrollBar* Bar() const { return view->GetVerticalBar(); }
};

} // namespace

TEST(ScrollView, BarFollowsTheContent)
{
    View v;
    ASSERT_EQ(v.content->GetParent(), v.view->GetInnerContainer());
    ASSERT_NE(v.Bar(), nullptr);
    EXPECT_EQ(v.view->GetHorizontalBar(), nullptr);  // a vertical view has one bar
    EXPECT_TRUE(v.Bar()->IsVisible());
    EXPECT_EQ(v.Bar()->GetGeometry(), Rect(188, 0, 12, 100));
    // Ranges of a 100-pixel view over 150 pixels: positions 0 to 50, a page of 100.
    EXPECT_EQ(v.Bar()->GetMin(), 0);
    EXPECT_EQ(v.Bar()->GetMax(), 51);
    EXPECT_EQ(v.Bar()->GetPageStep(), 100);
    EXPECT_EQ(v.view->GetViewportSize().width, 188);
    // Setting the position alone is no scroll: only the bar's own input moves the content.
    v.Bar()->SetPosition(30);
    EXPECT_EQ(v.ContentY(), 0);
}

TEST(ScrollView, ScrollingByWheelAndBar)
{
    View v;
    Widget* top = v.top.get();
    // Thumb: track 76 between 12-pixel buttons, 100 x 76 / 150 = 50 long.
    ASSERT_EQ(v.Bar()->GetPartRect(ScrollBar::PartThumb), Rect(0, 12, 12, 50));
    struct Step {
        const char* what;
        std::function<void()> act;
        int y;  // the content's offset afterwards
    } steps[] = {
        {"a wheel notch down scrolls ten lines", [&] { wuitest::Wheel(top, 50, 50, false); }, -10},
        {"up again, twice: no further than the top",
         [&] {
             wuitest::Wheel(top, 50, 50, true);
             wuitest::Wheel(top, 50, 50, true);
         },
         0},
        {"the increment button steps one line", [&] { wuitest::Tap(top, 194, 95); }, -1},
        {"the track below the thumb pages to the end", [&] { wuitest::Tap(top, 194, 80); }, -50},
        {"the track above the thumb pages back", [&] { wuitest::Tap(top, 194, 20); }, 0},
        {"dragging the thumb half its free track",
         [&] {
             wuitest::Click(top, 194, 30, true, 0, 100000);
             wuitest::Move(top, 194, 43);
             wuitest::Click(top, 194, 43, false, 0, 100000);
         },
         -25},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(v.ContentY(), s.y) << s.what;
        EXPECT_EQ(static_cast<int>(v.Bar()->GetPosition()), -s.y) << s.what;
    }
}

TEST(ScrollView, ShrinkingContentKeepsTheViewFilled)
{
    View v;
    for (int i = 0; i < 5; ++i)
        wuitest::Wheel(v.top.get(), 50, 50, false);
    ASSERT_EQ(v.ContentY(), -50);
    Rect c = v.view->GetInnerContainer()->GetGeometry();

    // Scrolled to the end, the content shrinks: its bottom comes back to the view's bottom.
    v.view->SetInnerContainerGeometry(Rect(c.x, c.y, c.width, 120));
    v.view->DoLayout();
    EXPECT_EQ(v.ContentY(), -20);
    EXPECT_EQ(v.Bar()->GetPosition(), 20.0f);

    // Shorter than the view: back at the top in one pass, with nothing left to scroll.
    v.view->SetInnerContainerGeometry(Rect(c.x, -20, c.width, 80));
    v.view->DoLayout();
    EXPECT_EQ(v.ContentY(), 0);
    EXPECT_FALSE(v.Bar()->IsVisible());
    EXPECT_EQ(v.Bar()->GetPosition(), 0.0f);
    wuitest::Wheel(v.top.get(), 50, 50, false);
    EXPECT_EQ(v.ContentY(), 0) << "the wheel scrolled content that fits";

    // Content moved below the top goes back to it.
    v.view->SetInnerContainerGeometry(Rect(c.x, 30, c.width, 150));
    v.view->DoLayout();
    EXPECT_EQ(v.ContentY(), 0);

    // A new geometry puts the content back at the origin with the view's size.
    v.view->SetInnerContainerGeometry(Rect(c.x, -40, c.width, 150));
    v.view->SetGeometry(Rect(0, 0, 200, 90));
    EXPECT_EQ(v.view->GetInnerContainer()->GetGeometry(), Rect(0, 0, 200, 90));
}

TEST(ScrollView, DirectionsChooseBarsAndStacking)
{
    View v;
    v.view->SetDirection(ScrollHorizontal);
    EXPECT_EQ(v.view->GetVerticalBar(), nullptr);
    ASSERT_NE(v.view->GetHorizontalBar(), nullptr);
    EXPECT_EQ(v.view->GetLayoutType(), LayoutHorizontal);
    EXPECT_FALSE(v.view->GetHorizontalBar()->IsVisible());
    // A wheel without a vertical bar does nothing.
    wuitest::Wheel(v.top.get(), 50, 50, false);
    EXPECT_EQ(v.view->GetInnerContainer()->GetGeometry().x, 0);

    // Wide content scrolled to the right that becomes narrower than the view comes back.
    v.view->SetInnerContainerGeometry(Rect(-100, 0, 300, 100));
    v.view->DoLayout();
    EXPECT_TRUE(v.view->GetHorizontalBar()->IsVisible());
    v.view->SetInnerContainerGeometry(Rect(-100, 0, 150, 100));
    v.view->DoLayout();
    EXPECT_EQ(v.view->GetInnerContainer()->GetGeometry().x, 0);

    v.view->SetDirection(ScrollBoth);
    EXPECT_NE(v.view->GetVerticalBar(), nullptr);
    EXPECT_NE(v.view->GetHorizontalBar(), nullptr);
    EXPECT_EQ(v.view->GetLayoutType(), LayoutHorizontal);  // both leaves the stacking as it was

    // Bars made earlier stay when they are switched off.
    v.view->SetScrollBarEnable(false);
    EXPECT_NE(v.view->GetVerticalBar(), nullptr);
}

TEST(ScrollView, AResizedViewScrollsOverItsNewPage)
{
    // 150 pixels of content: the last position shows its bottom on the view's bottom, whatever the view's height.
    struct Case {
        int height;
        int lastY;  // the content's offset at the end
    } cases[] = {{120, -30}, {60, -90}, {100, -50}};
    View v;
    for (const Case& c : cases) {
        v.view->SetGeometry(Rect(0, 0, 200, c.height));
        v.Pass();
        for (int i = 0; i < 20; ++i)
            wuitest::Wheel(v.top.get(), 50, 20, false);
        EXPECT_EQ(v.ContentY(), c.lastY) << "view " << c.height << " high";
        EXPECT_EQ(v.Bar()->GetPageStep(), c.height);
        EXPECT_EQ(v.view->GetViewportSize().height, c.height);
    }
}
