/*
 * Tests ComponentMover. Start shows the panel and places it at the start point, and each Update
 * moves it by velocity times the elapsed time. A move ends, hiding the panel and emitting arrived
 * once, only on the update that would carry it past the target. Further cases cover vertical,
 * backward and diagonal moves, a move whose start is its target, a restart from the arrived
 * handler, and a mover with no component.
 */
#include "HudFixture.h"

#include "view/hud/ComponentMover.h"

namespace {

struct ComponentMoverTest : HudFixture {
    // The panel starts hidden, so the tests can see that Start is what shows it.
    clan::GUIComponent* panel = new clan::GUIComponent(root);
    ComponentMover mover{panel};
    int arrivals = 0;

    ComponentMoverTest()
    {
        panel->set_geometry(clan::Rect(0, 0, 20, 10));
        panel->set_visible(false);
        mover.arrived.connect([this] { ++arrivals; });
    }
    clan::Point At() const { return panel->get_geometry().get_top_left(); }
};

TEST_F(ComponentMoverTest, AMoveArrivesOnTheUpdateThatWouldPassItsEnd)
{
    mover.Start({0, 0}, {100, 0}, 1000);  // 50 px per 50 ms
    EXPECT_TRUE(panel->is_visible());
    EXPECT_EQ(mover.GetVelocity().y, 0);
    mover.Update(50);
    EXPECT_EQ(At(), clan::Point(50, 0));
    mover.Update(50);
    EXPECT_EQ(At(), clan::Point(100, 0)) << "landing exactly on the end is not yet arriving";
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(panel->is_visible());
    // The next 50 px would pass 100: the panel stays at the end, is hidden, and arrived fires.
    mover.Update(50);
    EXPECT_EQ(At(), clan::Point(100, 0));
    EXPECT_FALSE(panel->is_visible());
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(mover.IsMoving());
    mover.Update(50);
    EXPECT_EQ(arrivals, 1);
    // Moving changes only the position, never the panel's size.
    EXPECT_EQ(panel->get_geometry().get_size(), clan::Size(20, 10));
}

TEST_F(ComponentMoverTest, VerticalAndBackwardMovesArriveByTheirOwnTests)
{
    const struct {
        clan::Pointf from, to;
        int updatesBefore;  // 100 ms each at 200 px/s: 20 px per update
    } cases[] = {
        {{30, 10}, {30, 70}, 3},     // straight down: x velocity exactly 0, arrives by y
        {{30, 70}, {30, 10}, 3},     // straight up
        {{100, 100}, {40, 100}, 3},  // left
        {{100, 100}, {60, 70}, 2},   // up and to the left: 16 px left, 12 px up per update
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        arrivals = 0;
        mover.Start(c.from, c.to, 200);
        if (c.from.x == c.to.x) {
            EXPECT_EQ(mover.GetVelocity().x, 0);
        }
        // A 60 px leg at 20 px per update reaches exactly 60 after three updates without arriving;
        // the fourth would pass it.
        for (int i = 0; i < c.updatesBefore; ++i)
            mover.Update(100);
        EXPECT_EQ(arrivals, 0);
        mover.Update(100);
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(At(), clan::Point(int(c.to.x), int(c.to.y)));
    }
}

TEST_F(ComponentMoverTest, AMoveOntoItsOwnStartArrivesAtOnce)
{
    // The start is placed with truncation to whole pixels, and a zero-length move arrives on the
    // next update, even one of 0 ms.
    mover.Start({25.7f, 40.2f}, {25.7f, 40.2f}, 300);
    EXPECT_EQ(At(), clan::Point(25, 40));
    mover.Update(0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(panel->is_visible());
}

TEST_F(ComponentMoverTest, ARestartMovesFromTheNewStartAndWorksWithoutTarget)
{
    mover.Start({0, 0}, {100, 0}, 1000);
    mover.Update(50);
    // This handler runs after the counter's, so the count still goes up when the restart happens.
    mover.arrived.connect([this] { mover.Start({0, 0}, {0, 40}, 400); });
    // From 50, 200 ms would reach 250 and pass 100, so the move arrives and the handler restarts
    // it at (0, 0).
    mover.Update(200);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(mover.IsMoving()) << "the handler started the next leg";
    EXPECT_EQ(At(), clan::Point(0, 0));
    EXPECT_TRUE(panel->is_visible());

    // With no component, the mover still runs out its move and stops.
    ComponentMover bare(nullptr);
    bare.Start({0, 0}, {10, 10}, 100);
    bare.Update(1000);
    EXPECT_FALSE(bare.IsMoving());
}

} // namespace
