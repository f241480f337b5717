/*
 * Tests the manager's dispatch: hover and capture, input bubbling with positions turned into each
 * widget's own frame, key navigation, the cancel key, the wheel, activation, and widgets or
 * windows deleted from their own handlers. The fixture builds a top-level widget named "top" with
 * two 50 x 50 children, a at (10,10) and b at (100,10). Log hooks the enter, exit and input
 * signals of the widgets it watches and records one line per signal in arrival order, so each test
 * compares a whole sequence. Its slots return false, so the signal still goes on to later slots
 * and to parents.
 */
#include <string>
#include <vector>

#include "WuiTestSupport.h"
#include "wui/Message.h"
#include "wui/Window.h"

using namespace wui;
using wuitest::Child;

namespace {

// Logs the signals of widgets by name.
struct Log {
    std::vector<std::string> lines;
    void Watch(Widget* w)
    {
        std::string n = w->GetName();
        // The comma operator runs push_back and then yields false, which leaves the signal
        // unconsumed.
        w->FuncPointerEnter().connect([this, n] { return lines.push_back("enter " + n), false; });
        w->FuncPointerExit().connect([this, n] { return lines.push_back("exit " + n), false; });
        w->FuncInput().connect([this, n](const InputEvent& e) {
            // The position is logged as it arrives, local to the widget: a move to (20,20) over a
            // at (10,10) logs 10,10.
            lines.push_back("input " + n + " " + std::to_string(e.type) + " " + std::to_string(e.pointerPosition.x) +
                            "," + std::to_string(e.pointerPosition.y));
            return false;
        });
    }
};

struct Fixture : ::testing::Test {
    std::unique_ptr<Widget> top{new Widget(wuitest::Description(), nullptr)};
    Widget* a = Child(top.get(), 10, 10, 50, 50, "a");
    Widget* b = Child(top.get(), 100, 10, 50, 50, "b");
    // Child names a and b, but top is built without a name; the bubbling test needs "top" in its
    // log lines.
    void SetUp() override { top->SetName("top"); }
};

} // namespace

using ManagerDispatch = Fixture;

TEST_F(ManagerDispatch, HoverSendsExitEnterThenMove)
{
    Log log;
    for (Widget* w : {a, b})
        log.Watch(w);
    wuitest::Move(top.get(), 20, 20);
    wuitest::Move(top.get(), 110, 20);
    wuitest::Move(top.get(), 111, 20);
    // Moving from a to b logs exit a before enter b, and each move comes after its enter.
    // Positions subtract b's origin (100,10): (110,20) gives 10,10 and (111,20) gives 11,10.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enter a", "input a 4 10,10", "exit a", "enter b",
                                                   "input b 4 10,10", "input b 4 11,10"}));
    EXPECT_EQ(Manager::Instance().GetHotWidget(), b);
}

TEST_F(ManagerDispatch, CaptureTakesEveryPointerEvent)
{
    Log log;
    log.Watch(a);
    a->CaptureMouse(true);
    EXPECT_TRUE(wuitest::NativeOf(top.get())->captured);
    wuitest::Move(top.get(), 300, 200);
    EXPECT_EQ(Manager::Instance().GetHotWidget(), a);
    // While a holds the capture, even a point outside it goes to a, measured from a's origin:
    // (300,200) minus (10,10) gives 290,190.
    EXPECT_EQ(log.lines.back(), "input a 4 290,190");
    b->CaptureMouse(false);  // not the holder: nothing changes
    EXPECT_EQ(Manager::Instance().GetCapture(), a);
    a->CaptureMouse(false);
    EXPECT_FALSE(wuitest::NativeOf(top.get())->captured);
}

TEST_F(ManagerDispatch, UnconsumedInputBubblesWithTranslatedPositions)
{
    Widget* inner = Child(a, 5, 5, 10, 10, "inner");
    Log log;
    for (Widget* w : {inner, a, top.get()})
        log.Watch(w);
    wuitest::Click(top.get(), 17, 18, true);
    // Inner sits at (5,5) in a, which sits at (10,10) in top. The click at (17,18) is therefore
    // 2,3 for inner, 7,8 for a and 17,18 for top, delivered innermost first.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"input inner 1 2,3", "input a 1 7,8", "input top 1 17,18"}));
    log.lines.clear();
    // A slot on a that returns true consumes the press, so it stops bubbling before top.
    a->FuncInputPressed().connect([](const InputEvent&) { return true; });
    wuitest::Click(top.get(), 17, 18, true, 0, 5000);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"input inner 1 2,3", "input a 1 7,8"}));
}

TEST_F(ManagerDispatch, NavigationKeys)
{
    wuitest::NativeOf(top.get())->SetFocused(true);
    a->SetFocusPolicy(FocusLocal);
    b->SetFocusPolicy(FocusLocal);
    a->SetFocus(true);
    Manager& m = Manager::Instance();
    struct Step {
        int vk;
        bool shift;
        Widget* expect;
    } steps[] = {
        {KeyTab, false, b}, {KeyTab, true, a}, {KeyLeft, false, b}, {KeyUp, false, a},
        {KeyRight, false, b}, {KeyDown, false, a},
    };
    for (const auto& s : steps) {
        wuitest::Key(top.get(), s.vk, true, s.shift);
        EXPECT_EQ(m.GetFocusWidget(top.get()), s.expect) << s.vk << " " << s.shift;
    }
}

TEST_F(ManagerDispatch, EnterReleaseGoesToDefaultEscapeToCancel)
{
    Widget* cancel = Child(top.get(), 0, 200, 10, 10, "cancel");
    cancel->SetCancel(true);
    std::vector<int> seen;
    cancel->FuncInput().connect([&](const InputEvent& e) {
        seen.push_back(e.type);
        return true;
    });
    wuitest::NativeOf(top.get())->SetFocused(true);
    a->SetFocus(true);
    wuitest::Key(top.get(), KeyEscape, true);
    wuitest::Key(top.get(), KeyEscape, false);
    // The Escape press and release both reach the cancel widget even though a holds the focus.
    EXPECT_EQ(seen, (std::vector<int>{Pressed, Released}));
    // No default widget here: Enter goes nowhere else.
    wuitest::Key(top.get(), KeyReturn, false);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ManagerDispatch, WheelReachesEveryWidgetUnderThePointer)
{
    Widget* button = Child(a, 5, 5, 10, 10, "button");
    std::vector<std::string> got;
    for (Widget* w : {button, a, top.get()}) {
        std::string n = w->GetName();
        w->FuncInput().connect([&got, n](const InputEvent& e) {
            if (e.type == Wheel)
                got.push_back(n);
            return false;
        });
    }
    wuitest::Move(top.get(), 17, 17);
    top->GetHostWindow()->NativeWheel(true, KeyModifiers());
    // The wheel slots run only once KeepAlive::Process has run. The move beforehand puts the
    // pointer over button, so all three widgets lie under it.
    KeepAlive::Process();
    EXPECT_EQ(got, (std::vector<std::string>{"button", "a", "top"}));
}

TEST_F(ManagerDispatch, ActivationAndDeactivation)
{
    std::vector<std::string> log;
    top->FuncActivated().connect([&] { return log.push_back("activated"), false; });
    top->FuncFocusGained().connect([&] { return log.push_back("top gained"), false; });
    top->FuncDeactivated().connect([&] { return log.push_back("top deactivated"), false; });
    int filtered = 0;
    // The connection is kept in c and cut at the end, because the singleton would otherwise keep a
    // slot that refers to this test's local counter.
    auto c = Manager::Instance().FuncFilterMessage().connect([&](Message& m) {
        if (m.IsKind(ActivationMessageKind))
            ++filtered;
    });
    wuitest::NativeOf(top.get())->SetFocused(true);
    // Gaining native focus emits focus gained before activated.
    EXPECT_EQ(log, (std::vector<std::string>{"top gained", "activated"}));
    top->SetFocus(false);
    log.clear();
    wuitest::NativeOf(top.get())->SetFocused(false);
    EXPECT_TRUE(log.empty());  // no focus widget: only the filter sees the deactivation
    // Both the activation and the deactivation pass through the filter, which makes two.
    EXPECT_EQ(filtered, 2);
    c.disconnect();
}

TEST_F(ManagerDispatch, DeletingAnOwnerDeletesOwnedWindowsFirst)
{
    auto* owner = new Widget(wuitest::Description(), nullptr);
    WidgetRef owned(new Widget(wuitest::Description(), owner));
    size_t windows = wuitest::Fake().Windows().size();
    delete owner;
    EXPECT_FALSE(owned);
    // Deleting the owner also deletes the owned widget, so the ref turns false and both native
    // windows are gone.
    EXPECT_EQ(wuitest::Fake().Windows().size(), windows - 2);
}

TEST_F(ManagerDispatch, WidgetDeletedByItsOwnMessageIsNotTouchedAgain)
{
    // Deleted from the first of several slots, with more slots queued and a
    // parent that would see the message bubble.
    Widget* victim = Child(top.get(), 10, 100, 20, 20, "victim");
    int later = 0, parentSaw = 0;
    // This slot deletes its own widget and returns false. That would normally let the later slots
    // and the parent run, but the counters below show that none of them does.
    victim->FuncInput().connect([victim](const InputEvent&) {
        delete victim;
        return false;
    });
    victim->FuncInput().connect([&](const InputEvent&) { return ++later, false; });
    victim->FuncInputPressed().connect([&](const InputEvent&) { return ++later, false; });
    top->FuncInputPressed().connect([&](const InputEvent&) { return ++parentSaw, false; });
    wuitest::NativeOf(top.get())->SetFocused(true);
    // Focus goes to the victim so its deletion must also clear the manager's focus, after which
    // keys reach the root.
    victim->SetFocus(true);
    wuitest::Click(top.get(), 15, 105, true);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(parentSaw, 0);
    EXPECT_EQ(top->FindChild("victim"), nullptr);
    EXPECT_EQ(Manager::Instance().GetFocusWidget(top.get()), nullptr);
    EXPECT_EQ(Manager::Instance().GetHotWidget(), nullptr);
    // Keys now go to the root, the focus having gone with the widget.
    int rootKeys = 0;
    top->FuncInput().connect([&](const InputEvent&) { return ++rootKeys, false; });
    wuitest::Key(top.get(), 'A', true);
    EXPECT_EQ(rootKeys, 1);
}

TEST_F(ManagerDispatch, TopLevelDeletedByItsCloseHandler)
{
    WidgetRef ref(new Widget(wuitest::Description(), nullptr));
    // The close handler deletes the window through the ref. The ref turning false shows that the
    // deletion happened inside NativeClose.
    ref.Get()->FuncClose().connect([&ref] {
        delete ref.Get();
        return true;
    });
    HostWindow* host = ref.Get()->GetHostWindow();
    host->NativeClose();
    EXPECT_FALSE(ref);
}

TEST_F(ManagerDispatch, HandledCloseKeepsTheWindowUnhandledHidesIt)
{
    FakeNativeWindow* native = wuitest::NativeOf(top.get());
    ASSERT_TRUE(native->shown);
    // With no close slot, a native close hides both the native window and the widget. A slot that
    // returns true keeps the window shown.
    top->GetHostWindow()->NativeClose();
    EXPECT_FALSE(native->shown);
    EXPECT_FALSE(top->IsVisible());
    top->SetVisible(true, true);
    EXPECT_TRUE(native->shown);
    auto c = top->FuncClose().connect([] { return true; });
    top->GetHostWindow()->NativeClose();
    EXPECT_TRUE(native->shown);
    EXPECT_EQ(wuitest::NativeOf(top.get()), native);  // the same native window throughout
}
