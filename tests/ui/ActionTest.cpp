/*
 * Tests that step single actions directly, with no ActionManager, on a 20x10 box at (100,100).
 * run() steps an action with a fixed dt until it is done or a step cap is reached, and returns the
 * whole-pixel move of each step. The cases fix that the first step of an action is dropped, that
 * fractional moves are carried from step to step, and how ends, reverses, repeats and sequences
 * behave.
 */
#include "ui/ActionInterval.h"
#include "ui/Action_JumpBy.h"
#include "ui/Action_MoveBy.h"
#include "ui/Action_MoveTo.h"
#include "ui/Action_Repeat.h"
#include "ui/Action_Scale.h"
#include "ui/Action_Sequence.h"

#include "clan/ImageView.h"

#include "UiTestSupport.h"
#include "../clan/Printers.h"

#include <memory>
#include <vector>

using namespace clan;

namespace {

struct ActionTest : UiFixture {
    GUIComponent* box = new GUIComponent(root);
    ActionTest() { box->set_geometry(Rect(100, 100, 120, 110)); }
    Point pos() const { return box->get_geometry().get_top_left(); }

    // Steps until done (or a cap), recording the x and y moves of each step.
    std::vector<Point> run(Action& a, int dt, int cap = 100) {
        std::vector<Point> moves;
        for (int i = 0; i < cap && !a.is_done(); ++i) {
            const Point before = pos();
            a.step(dt);
            moves.push_back(pos() - before);
        }
        return moves;
    }
};

// The expected moves follow the rounded running total: 1 px over 400 ms at dt 100 gives totals
// 0.25, 0.5, 0.75, 1, which round to 0, 1, 1, 1, so the moves are 0, 0, 1, 0, 0 after the dropped
// 0. For -2 px over 300 ms the totals -0.67, -1.33, -2 round to -1, -1, -2.
TEST_F(ActionTest, MoveByDropsTheFirstFrameAndCarriesRemainders) {
    struct Case {
        const char* what;
        uint32_t ms;
        Pointf delta;
        int dt;
        std::vector<int> x_moves;
    } cases[] = {
        {"ten pixels in ten steps", 1000, {10, 0}, 100, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"one pixel in quarters", 400, {1, 0}, 100, {0, 0, 1, 0, 0}},
        {"negative thirds", 300, {-2, 0}, 100, {0, -1, 0, -1}},
        {"one step covers it all", 100, {7, 0}, 500, {0, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box->set_geometry(Rect(100, 100, 120, 110));
        Action_MoveBy move;
        move.init(c.ms, c.delta);
        move.start_with_target(box);
        std::vector<int> xs;
        for (const Point& m : run(move, c.dt)) xs.push_back(m.x);
        EXPECT_EQ(xs, c.x_moves);
        EXPECT_EQ(pos(), Point(100 + int(c.delta.x), 100));
        // The size must stay 20x10: a move shifts the box and never resizes it.
        EXPECT_EQ(box->get_size(), Size(20, 10));
    }
}

// A duration of 0 counts as done as soon as the action starts, and a later step does not apply the
// 50 px delta.
TEST_F(ActionTest, ZeroDurationNeverMovesAndIsDoneAtOnce) {
    Action_MoveBy move;
    move.init(0, Pointf(50, 50));
    move.start_with_target(box);
    EXPECT_TRUE(move.is_done());
    move.step(100);
    EXPECT_EQ(pos(), Point(100, 100));
}

// The reverse is a MoveBy from the end point back to the start, (100 - 40, 100 - 160) = (60, -60),
// and it keeps the 500 ms duration.
TEST_F(ActionTest, MoveToEndsOnThePointAndReversesAsAMoveBy) {
    Action_MoveTo move;
    move.init(500, Pointf(40, 160));
    move.start_with_target(box);
    run(move, 100);
    EXPECT_EQ(pos(), Point(40, 160));
    auto back = std::dynamic_pointer_cast<Action_MoveBy>(move.reverse());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_delta(), Pointf(60, -60));
    EXPECT_EQ(back->get_duration(), 500u);
}

// A negative height bows the arc upward on screen: at half time x is 150 and y is 100 - 20 = 80.
TEST_F(ActionTest, JumpHopsAboveTheLineAndLandsOnIt) {
    Action_JumpBy jump;
    jump.init(1000, Pointf(100, 0), -20, 1);
    jump.start_with_target(box);
    jump.step(0);   // dropped
    jump.step(500); // t = 0.5: the top of the arc
    EXPECT_EQ(pos(), Point(150, 80));
    jump.step(500);
    EXPECT_EQ(pos(), Point(200, 100));
    EXPECT_TRUE(jump.is_done());
}

// Each 200 ms cycle starts again from x 100, so x drops back from 110 to 100 twice between the
// three cycles and never leaves the 100..110 range.
TEST_F(ActionTest, RepeatRestartsEachCycleFromTheSavedPosition) {
    auto inner = std::make_shared<Action_MoveBy>();
    inner->init(200, Pointf(10, 0));
    Action_Repeat repeat;
    repeat.init(inner, 3);
    repeat.start_with_target(box);
    int steps = 0, snaps = 0;
    while (!repeat.is_done() && steps < 100) {
        const Point before = pos();
        repeat.step(100);
        ++steps;
        if (pos().x < before.x) ++snaps;
        EXPECT_GE(pos().x, 100);
        EXPECT_LE(pos().x, 110);
    }
    EXPECT_EQ(repeat.get_count(), 3);
    EXPECT_EQ(snaps, 2);
    EXPECT_EQ(pos(), Point(110, 100));

    // A count of -1 repeats forever, and a count of 0 is done before it has a target.
    Action_Repeat forever;
    forever.init(inner, -1);
    forever.start_with_target(box);
    for (int i = 0; i < 50; ++i) forever.step(100);
    EXPECT_FALSE(forever.is_done());

    Action_Repeat none;
    none.init(inner, 0);
    EXPECT_TRUE(none.is_done());
}

TEST_F(ActionTest, SequenceRunsItsActionsOneAfterAnother) {
    auto first = std::make_shared<Action_MoveBy>();
    first->init(200, Pointf(10, 0));
    auto wait = std::make_shared<ActionInterval>();
    wait->init_with_duration(100);
    auto second = std::make_shared<Action_MoveBy>();
    second->init(200, Pointf(0, 10));
    std::vector<std::string> log;
    first->func_done.set([&]() { log.push_back("first " + std::to_string(pos().x) + "," + std::to_string(pos().y)); });
    wait->func_done.set([&]() { log.push_back("wait"); });
    Action_Sequence seq;
    // The null entry ends the argument list, so the trailing `first` is not added and size() is 3.
    seq.init(first, wait, second, std::shared_ptr<Action>(), first); // the empty entry ends the list
    EXPECT_EQ(seq.size(), 3u);
    seq.start_with_target(box);
    std::vector<Point> moves = run(seq, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"first 110,100", "wait"}));
    // 3 steps of the first move, 2 of the wait, 3 of the second: each starts on the next frame.
    EXPECT_EQ(moves.size(), 8u);
    // moves[3] is the wait's dropped first step.
    EXPECT_EQ(moves[3], Point(0, 0));
    EXPECT_EQ(pos(), Point(110, 110));
    EXPECT_TRUE(seq.is_done());
}

// Starting the scale puts its from values on the object at once: 0.2 for x. After the dropped
// step, 200 of 400 ms gives x 0.2 + 0.5 x 0.8 = 0.6 and y 1 + 0.5 x 2 = 2.
TEST_F(ActionTest, ScaleSetsTheObjectAndReverses) {
    auto* view = new ImageView(box);
    Action_Scale<ImageView*> scale;
    scale.init(400, view, Pointf(0.2f, 1.0f), Pointf(1.0f, 3.0f));
    scale.start_with_target(box);
    EXPECT_FLOAT_EQ(view->get_scale_x(), 0.2f);
    scale.step(0);
    scale.step(200);
    EXPECT_FLOAT_EQ(view->get_scale_x(), 0.6f);
    EXPECT_FLOAT_EQ(view->get_scale_y(), 2.0f);
    auto back = scale.reverse();
    // The reverse starts from the forward scale's end, so x becomes 1.0 as soon as it starts.
    back->start_with_target(box);
    EXPECT_FLOAT_EQ(view->get_scale_x(), 1.0f);

    Sprite s = sprite(1, 4, 4, 100, show_last_frame);
    Action_Scale<Sprite*> sprite_scale;
    sprite_scale.init(100, &s, Pointf(1, 1), Pointf(2, 2));
    // A null target is enough, since the scale writes only to the object given to init.
    sprite_scale.start_with_target(nullptr);
    sprite_scale.step(0);
    sprite_scale.step(100);
    EXPECT_FLOAT_EQ(s.get_scale_x(), 2.0f);
}

} // namespace
