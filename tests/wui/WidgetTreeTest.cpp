/*
 * Tests the widget tree with gtest: child lists and sibling links on deletion, hit tests, geometry
 * signals and screen mapping, name lookup, keyboard focus order, group focus, tooltip placement,
 * and the fallbacks of a widget with no parent. Each test builds a fresh Tree whose top-level
 * widget sits at (100, 50) with a 400 x 300 client area. It adds plain children through
 * wuitest::Child, whose rectangles are relative to their parent, and checks several cases at once
 * with small tables.
 */
#include <stdexcept>
#include <vector>

#include "WuiTestSupport.h"

using namespace wui;
using wuitest::Child;

namespace {
// Holds the top-level widget of one test. The unique_ptr deletes it at scope end, and, as the
// deletion test shows, deleting a widget also destroys its children.
struct Tree {
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
};
} // namespace

// Deleting a middle child must remove it from its parent's list and relink its neighbours. A
// parent destroys its own children from the last added to the first.
TEST(WidgetTree, DeletionUnlinksAndGoesLastChildFirst)
{
    Tree t;
    Widget* a = Child(t.top.get(), 0, 0, 10, 10, "a");
    Widget* b = Child(t.top.get(), 0, 0, 10, 10, "b");
    Widget* c = Child(t.top.get(), 0, 0, 10, 10, "c");
    // b is deleted directly, not through the parent, and that alone must leave a and c pointing at
    // each other.
    delete b;
    EXPECT_EQ(t.top->GetChildren(), (std::vector<Widget*>{a, c}));
    EXPECT_EQ(a->GetNextSibling(), c);
    EXPECT_EQ(c->GetPreviousSibling(), a);

    // Children are destroyed last one first.
    std::vector<std::string> order;
    // Writes its name to a shared log from its destructor, so the log order is the destruction
    // order.
    struct Probe : Widget {
        Probe(Widget* parent, std::vector<std::string>& log, std::string n) : Widget(parent), log(log), n(std::move(n)) {}
        ~Probe() override { log.push_back(n); }
        std::vector<std::string>& log;
        std::string n;
    };
    Widget* q = Child(t.top.get(), 0, 0, 10, 10);
    new Probe(q, order, "1");
    new Probe(q, order, "2");
    new Probe(q, order, "3");
    // q owns the three probes; deleting q alone must run their destructors, which log 3, 2, 1.
    delete q;
    EXPECT_EQ(order, (std::vector<std::string>{"3", "2", "1"}));
}

// Child rectangles are parent-relative: panel covers 10..109 of the top, so over covers 30..79 in
// top coordinates. (79, 79) is over's last pixel, (80, 80) falls through to panel, and x = 110 is
// one past panel's right edge.
TEST(WidgetTree, HitTests)
{
    Tree t;
    Widget* panel = Child(t.top.get(), 10, 10, 100, 100, "panel");
    Widget* under = Child(panel, 0, 0, 50, 50, "under");
    Widget* over = Child(panel, 20, 20, 50, 50, "over");
    Widget* hidden = Child(panel, 0, 0, 100, 100, "hidden");
    // A hidden widget is left out of hit tests even though it covers the whole panel and was added
    // last.
    hidden->SetVisible(false);
    struct Case {
        Point p;
        Widget* expect;
    } cases[] = {
        {{35, 35}, over},       // overlap: the child added last wins, the hidden one is skipped
        {{15, 15}, under},      {{79, 79}, over}, {{80, 80}, panel},
        {{110, 50}, t.top.get()},  // a point on the right edge is outside
        {{500, 5}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.top->GetWidgetAt(c.p), c.expect) << c.p.x << "," << c.p.y;
    // Lists every widget under the point, deepest first and then each ancestor up to the top.
    // under appears here although GetWidgetAt returns only over.
    EXPECT_EQ(t.top->GetWidgetsAt(Point(35, 35)), (std::vector<Widget*>{under, over, panel, t.top.get()}));
    // Disabling, unlike hiding, does not take a widget out of hit testing.
    under->SetEnabled(false);
    EXPECT_EQ(t.top->GetWidgetAt(Point(15, 15)), under);
}

// Only real changes are reported: the same rectangle does nothing, a move repaints without a
// resize signal, and a new size sends exactly one.
TEST(WidgetTree, GeometryChangesAndSignals)
{
    Tree t;
    Widget* w = Child(t.top.get(), 10, 10, 20, 20);
    int resized = 0;
    w->FuncResized().connect([&] { ++resized; });
    // The fake native window records invalidated areas; clearing it first means any entry comes
    // from the calls below.
    auto& inv = wuitest::NativeOf(t.top.get())->invalidated;
    inv.clear();
    w->SetGeometry(Rect(10, 10, 20, 20));
    EXPECT_EQ(resized, 0);
    EXPECT_TRUE(inv.empty());
    w->SetPosition(Point(30, 10));
    EXPECT_EQ(resized, 0);
    EXPECT_FALSE(inv.empty());
    w->SetSize(Size(5, 5));
    EXPECT_EQ(resized, 1);
    int topResized = 0;
    t.top->FuncResized().connect([&] { ++topResized; });
    // Reads the top-level geometry back from the host, giving the description's (100, 50, 400,
    // 300) and one resize signal.
    t.top->UpdateGeometryFromHost();
    EXPECT_EQ(topResized, 1);
    EXPECT_EQ(t.top->GetGeometry(), Rect(100, 50, 400, 300));
    // w was moved to (30, 10) inside the top at (100, 50), so local (1, 2) maps to (100 + 30 + 1,
    // 50 + 10 + 2).
    EXPECT_EQ(w->LocalToScreen(Point(1, 2)), Point(131, 62));
    // Asking a child for window geometry throws, and so does asking a plain widget for its
    // preferred size.
    EXPECT_THROW(w->GetWindowGeometry(), std::exception);
    EXPECT_THROW(w->GetPreferredSize(), std::exception);
}

// FindChild searches the descendants of the widget it is called on, at any depth, and never a
// sibling's subtree.
TEST(WidgetTree, FindChildStaysInSubtree)
{
    Tree t;
    Widget* a = Child(t.top.get(), 0, 0, 1, 1, "a");
    Widget* b = Child(t.top.get(), 0, 0, 1, 1, "b");
    Child(b, 0, 0, 1, 1, "deep");
    Widget* deepA = Child(a, 0, 0, 1, 1, "x");
    EXPECT_EQ(a->FindChild("deep"), nullptr);
    EXPECT_EQ(t.top->FindChild("x"), deepA);
    EXPECT_EQ(t.top->FindChild("a"), a);
}

// Focus moves in tree order over focusable, visible, enabled widgets. It descends into children
// (b, then nested) and wraps at both ends. refuse keeps its default policy and is skipped like
// hidden and disabled.
TEST(WidgetTree, FocusOrderWrapsAndSkips)
{
    Tree t;
    wuitest::NativeOf(t.top.get())->SetFocused(true);
    Widget* a = Child(t.top.get(), 0, 0, 1, 1, "a");
    Widget* refuse = Child(t.top.get(), 0, 0, 1, 1, "refuse");
    Widget* hidden = Child(t.top.get(), 0, 0, 1, 1, "hidden");
    Widget* disabled = Child(t.top.get(), 0, 0, 1, 1, "disabled");
    Widget* b = Child(t.top.get(), 0, 0, 1, 1, "b");
    Widget* nested = Child(b, 0, 0, 1, 1, "nested");
    for (Widget* w : {a, hidden, disabled, b, nested})
        w->SetFocusPolicy(FocusLocal);
    hidden->SetVisible(false);
    disabled->SetEnabled(false);
    (void)refuse;
    Manager& m = Manager::Instance();
    struct Step {
        bool forward;
        Widget* expect;
    } steps[] = {{true, a}, {true, b}, {true, nested}, {true, a}, {false, nested}, {false, b}};
    t.top->SetFocus(true);
    for (const auto& s : steps) {
        Widget* cur = m.GetFocusWidget(t.top.get());
        // Each step starts from the widget the manager reports as focused, so one wrong step makes
        // every later expectation fail too.
        s.forward ? cur->FocusNext() : cur->FocusPrevious();
        EXPECT_EQ(m.GetFocusWidget(t.top.get()), s.expect) << s.expect->GetName();
    }
    EXPECT_TRUE(b->HasFocus());
    // Nothing else can take it: the focus stays.
    for (Widget* w : {a, nested})
        w->SetFocusPolicy(FocusRefuse);
    // With every other candidate refusing focus, FocusNext finds nothing and b keeps focus.
    b->FocusNext();
    EXPECT_EQ(m.GetFocusWidget(t.top.get()), b);
}

// Widgets sharing a FocusGroup name count as one stop. FocusNext from r1 passes r2 and r3 and
// lands on after, while GetGroupMembers still returns all three.
TEST(WidgetTree, GroupFocusSkipsMembersOfTheSameGroup)
{
    Tree t;
    Widget* r1 = Child(t.top.get(), 0, 0, 1, 1, "r1");
    Widget* r2 = Child(t.top.get(), 0, 0, 1, 1, "r2");
    Widget* r3 = Child(t.top.get(), 0, 0, 1, 1, "r3");
    Widget* after = Child(t.top.get(), 0, 0, 1, 1, "after");
    for (Widget* w : {r1, r2, r3}) {
        w->SetFocusPolicy(FocusGroup);
        w->SetGroupName("g");
    }
    after->SetFocusPolicy(FocusLocal);
    t.top->SetFocus(true);
    r1->SetFocus(true);
    r1->FocusNext();
    EXPECT_EQ(Manager::Instance().GetFocusWidget(t.top.get()), after);
    EXPECT_EQ(t.top->GetGroupMembers("g").size(), 3u);
}

// The client is at screen (100, 50), so tall covers screen y 50..349 and low covers 300..349. In
// case one, x clamps to 1920 - 80 = 1840 and y is tall's bottom, 350, plus 5. Case two is 340 +
// 25. In case three, 320 + 25 + 800 would pass 1080, so the tip goes above: 320 - 800 - 5 = -485.
TEST(WidgetTree, TooltipPositionKeepsInsideTheScreen)
{
    Tree t;  // client at (100, 50) on a 1920 x 1080 screen
    Widget* low = Child(t.top.get(), 0, 250, 100, 50);
    Widget* tall = Child(t.top.get(), 200, 0, 100, 300);
    struct Case {
        Widget* w;
        Point p;
        Rect tip;
        Point expect;
    } cases[] = {
        {tall, {1900, 60}, {0, 0, 80, 20}, {1840, 355}},  // right edge; upper part of a tall widget: below it
        {tall, {300, 340}, {0, 0, 80, 20}, {300, 365}},   // lower part: 25 below the pointer
        {low, {150, 320}, {0, 0, 80, 800}, {150, -485}},  // would leave the bottom: above the pointer
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.w->GetTooltipPosition(c.p, c.tip), c.expect);
}

// A widget made with a null parent has no host. It has no layout parameter until one is set, and
// setting null keeps it null. Its graphics fall back to NullGraphics and its geometry is the empty
// Rect.
TEST(WidgetTree, LayoutParametersAndGraphicsFallback)
{
    struct Param : LayoutParameter {
        explicit Param(int k) : kind(k) {}
        int GetKind() const override { return kind; }
        int kind;
    };
    Widget detached(nullptr);
    EXPECT_EQ(detached.GetLayoutParameter(), nullptr);
    detached.SetLayoutParameter(nullptr);
    EXPECT_EQ(detached.GetLayoutParameter(), nullptr);
    auto* p = new Param(3);
    detached.SetLayoutParameter(p);
    EXPECT_EQ(detached.GetLayoutParameter(), p);
    EXPECT_EQ(&detached.GetGraphics(), &NullGraphics());
    EXPECT_EQ(detached.GetGeometry(), Rect());
    // No host: the flag alone changes.
    detached.SetVisible(false);
    EXPECT_FALSE(detached.IsVisible());
    detached.SetVisible(true);
    EXPECT_TRUE(detached.IsVisible());
}
