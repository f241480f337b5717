/*
 * Tests for DragComponent: a panel in a container is dragged by its top strip, follows the pointer
 * while it holds the mouse capture, and reports each move and the end through its two callbacks. A
 * drag also ends on a right-button release, on focus loss, and when the panel is hidden or
 * disabled. Input reaches the panel in two ways. The manager routes it by window position and
 * capture. The send helper skips that routing and reports whether the panel consumed the event.
 */
#include "ui/DragComponent.h"

#include "UiTestSupport.h"
#include "../clan/Printers.h"

using namespace clan;

namespace {

// A 400 x 300 container at (100, 100) of the root, the panel at (50, 50) in it.
struct DragTest : UiFixture {
    GUIComponent* container = new GUIComponent(root);
    DragComponent* panel = new DragComponent(container, "TestPanel");
    // These count calls to the callbacks the constructor installs. They start at zero in each test
    // because gtest builds a fresh fixture per test.
    int moves = 0, ends = 0;
    DragTest() {
        container->set_geometry(Rect(100, 100, 500, 400));
        panel->set_geometry(Rect(50, 50, 250, 150));
        panel->func_drag_move.set([this](DragComponent*) { ++moves; });
        panel->func_drag_end.set([this](DragComponent*) { ++ends; });
    }
    // Window pixels of a point of the panel as it is now.
    Point at(int x, int y) const { return panel->component_to_window_coords(Point(x, y)); }
    // Hands the event to the panel alone, bypassing the manager's routing, and returns whether the
    // panel consumed it. Points given here are therefore in the panel's own coordinates.
    bool send(const InputEvent& e) {
        GUIMessage msg;
        msg.type = GUIMessage::input;
        msg.target = panel;
        msg.input_event = e;
        panel->process_message(msg);
        return msg.is_consumed();
    }
};

TEST_F(DragTest, DragAreaIsTheTopThirtyPixels) {
    // The strip covers rows 0 to 29. A press at y 30 is consumed but starts no drag, while one at
    // y 29 starts it and takes the capture.
    EXPECT_TRUE(send(mouse(InputEvent::pressed, {10, 30})));
    EXPECT_FALSE(panel->is_dragging());
    EXPECT_TRUE(send(key(InputEvent::pressed, keycode_a))); // keys are consumed too
    EXPECT_TRUE(send(mouse(InputEvent::pressed, {10, 29})));
    EXPECT_TRUE(panel->is_dragging());
    EXPECT_EQ(manager.get_capture_component(), panel);
}

TEST_F(DragTest, FollowsThePointerInsideTheParent) {
    // Grabbing at panel point (20, 10) and moving to (35, 6) shifts the panel by (15, -4), from
    // (50, 50) to (65, 46). Its 200 x 100 size is kept.
    manager.deliver_input(mouse(InputEvent::pressed, at(20, 10)));
    ASSERT_TRUE(panel->is_dragging());
    manager.deliver_input(mouse(InputEvent::pointer_moved, at(35, 6)));
    EXPECT_EQ(panel->get_geometry(), Rect(65, 46, 265, 146));
    EXPECT_EQ(moves, 1);
    // Outside the container's rectangle: ignored and not consumed.
    EXPECT_FALSE(send(mouse(InputEvent::pointer_moved, panel->window_to_component_coords(Point(90, 90)))));
    EXPECT_EQ(panel->get_geometry(), Rect(65, 46, 265, 146));
    // The release ends the drag, fires the end callback once and frees the capture.
    manager.deliver_input(mouse(InputEvent::released, at(20, 10)));
    EXPECT_FALSE(panel->is_dragging());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(manager.get_capture_component(), nullptr);
}

TEST_F(DragTest, AnyReleaseOrLosingFocusEndsTheDrag) {
    send(mouse(InputEvent::pressed, {10, 10}));
    // The first drag ends on a release of the right button.
    send(mouse(InputEvent::released, {10, 10}, mouse_right));
    EXPECT_EQ(ends, 1);
    panel->set_focus_policy(focus_local);
    panel->set_focus();
    send(mouse(InputEvent::pressed, {10, 10}));
    // Taking the focus away ends the second drag with no release at all.
    manager.set_focus_component(nullptr);
    EXPECT_FALSE(panel->is_dragging());
    EXPECT_EQ(ends, 2);
}

TEST_F(DragTest, HiddenOrDisabledPanelLetsGoAndLeavesMessagesAlone) {
    const struct {
        const char* what;
        void (*off)(DragComponent*);
    } cases[] = {
        {"hidden", [](DragComponent* p) { p->set_visible(false); }},
        {"disabled", [](DragComponent* p) { p->set_enabled(false); }},
    };
    // Each pass restores visibility, enablement and geometry so one case does not leak into the
    // next. The panel is grabbed before it is switched off.
    for (const auto& c : cases) {
        panel->set_visible(true);
        panel->set_enabled(true);
        panel->set_geometry(Rect(50, 50, 250, 150));
        ASSERT_TRUE(send(mouse(InputEvent::pressed, {10, 10}))) << c.what;
        ASSERT_EQ(manager.get_capture_component(), panel) << c.what;
        c.off(panel);
        // Once off, a move is not consumed, the panel stays where it was and the capture has
        // already been released.
        EXPECT_FALSE(send(mouse(InputEvent::pointer_moved, {40, 40}))) << c.what;
        EXPECT_EQ(panel->get_geometry(), Rect(50, 50, 250, 150)) << c.what;
        EXPECT_EQ(manager.get_capture_component(), nullptr) << c.what;
    }
}

TEST_F(DragTest, PlainPanelIsFlatGray) {
    // The plain panel paints a single fill over its whole 200 x 100 area, in its own coordinates.
    panel->render(canvas);
    auto fills = canvas.records_of_kind(DrawRecord::fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].dest, Rectf(0, 0, 200, 100));
    EXPECT_EQ(Color(fills[0].color), Color(128, 128, 128));
}

} // namespace
