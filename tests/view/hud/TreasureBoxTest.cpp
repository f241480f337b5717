/*
 * Tests for the treasure chest. The fixture registers its chest sprite and two images, builds and
 * inits the box, and counts clicks. The tests run the count-down with SetTime and Update and the
 * hop with Update. The wobble and open animations run through the shared ActionManager, which
 * Actions steps by hand; the fixture's destructor clears its table.
 */
#include "HudFixture.h"

#include "view/hud/TreasureBox.h"

namespace {

struct TreasureBoxTest : HudFixture {
    TreasureBox* box = new TreasureBox(root);
    int clicks = 0;

    TreasureBoxTest()
    {
        sprites["treasure_box"] = clan::Size(60, 50);
        images["treasure_count_down_bg"] = clan::Size(110, 30);
        images["treasure_chinese"] = clan::Size(100, 20);
        // Only the corner matters: Init sizes the box to 110 x 130.
        box->set_geometry(clan::Rect(20, 300, 21, 301));
        box->Init();
        box->func_clicked.set([this] { ++clicks; });
    }
    bool Click()
    {
        // Reports whether the press was taken; the release is sent either way.
        const bool taken = Send(box, Mouse(clan::InputEvent::pressed, {50, 50}));
        Send(box, Mouse(clan::InputEvent::released, {50, 50}));
        return taken;
    }
    // Runs the count-down out with a 1 ms last step, so the hop clock starts near 0.
    void MakeReady()
    {
        box->SetTime(0);
        box->Update(998);
        box->Update(1);
    }
    clan::Pointf ChestScale() const
    {
        const clan::Sprite s = box->GetChestSprite();
        return clan::Pointf(s.get_scale_x(), s.get_scale_y());
    }
};

TEST_F(TreasureBoxTest, TheCountDownShowsWholeSecondsAndEndsAFullSecondLater)
{
    EXPECT_EQ(box->get_geometry(), clan::Rect(20, 300, 130, 430));
    const struct {
        int32_t set;
        const char* shown;
        int32_t readyAfter;
    } cases[] = {{60000, "01:00", 60999}, {500, "00:00", 999}, {754321, "12:34", 754999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        box->SetTime(c.set);
        EXPECT_EQ(box->GetTimeText(), c.shown);
        box->Update(c.readyAfter - 1);
        EXPECT_FALSE(box->IsReady());
        box->Update(1);
        EXPECT_TRUE(box->IsReady());
        EXPECT_EQ(box->GetTimeText(), "00:00");
    }
    box->SetTime(-1);
    EXPECT_TRUE(box->IsReady()) << "a negative time changes nothing";
    // 2147483000 cut to whole seconds plus 999 is 2147483999, above INT32_MAX, so it stops at
    // 2147483647. 2147482999 gives 2147482000 + 999 and fits.
    for (const auto& c : {std::pair<int32_t, int32_t>{2147483000, INT32_MAX}, {INT32_MAX, INT32_MAX},
                          {2147482999, 2147482999}}) {
        box->SetTime(c.first);
        EXPECT_EQ(box->GetRemaining(), c.second) << "the last second saturates at the top: " << c.first;
    }
}

TEST_F(TreasureBoxTest, OnlyAReadyChestTakesClicks)
{
    box->SetTime(2000);
    EXPECT_FALSE(Click());
    EXPECT_EQ(clicks, 0);
    box->Update(3000);
    EXPECT_TRUE(Click());
    EXPECT_EQ(clicks, 1);
    // A right-button press is not taken, even on a ready chest.
    EXPECT_FALSE(Send(box, Mouse(clan::InputEvent::pressed, {50, 50}, clan::mouse_right)));

    // Once opened, the chest refuses clicks until a new count-down runs out.
    box->PlayOpenAnimation();
    EXPECT_FALSE(Click()) << "opened: waiting for the next time";
    EXPECT_EQ(clicks, 1);
    box->SetTime(0);
    box->Update(999);
    EXPECT_TRUE(Click());
    box->set_visible(false);
    EXPECT_FALSE(Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(TreasureBoxTest, AReadyChestHopsOnceThenWaitsForTheWobblesPause)
{
    MakeReady();  // the hop is armed from the start
    ASSERT_TRUE(box->IsReady());
    // Phase 1 lifts 18.77 px per unit of v (ms x hop speed 5 / 1000).
    box->Update(100);
    // Worked: the 1 ms from MakeReady plus 100 gives 101 ms, so v = 101 * 5 / 1000 = 0.505, and
    // 0.505 * 18.77 is about 9.48 px.
    EXPECT_NEAR(box->GetHopOffset(), 101 * 5 / 1000.0 * 18.77, 1e-3);
    box->Update(100);  // past 180 ms: only the phase changes
    EXPECT_EQ(box->GetHopState(), 2);
    float highest = box->GetHopOffset();
    for (int i = 0; i < 50; ++i) {
        box->Update(20);
        highest = std::max(highest, box->GetHopOffset());
    }
    EXPECT_FLOAT_EQ(box->GetHopOffset(), 0) << "rewound after one hop";
    EXPECT_FALSE(box->IsHopArmed());
    EXPECT_EQ(box->GetHopState(), 1);
    box->Update(1000);
    EXPECT_FLOAT_EQ(box->GetHopOffset(), 0) << "no hop until the pause arms it";

    // The wobble: five scale steps (180 + 180 + 144 + 108 + 108 ms), then the 3600 ms pause.
    Actions(0);
    Actions(180);
    EXPECT_NEAR(ChestScale().x, 0.95f, 1e-5);
    EXPECT_NEAR(ChestScale().y, 1.1f, 1e-5);
    for (int step : {180, 144, 108, 108})
        Actions(0), Actions(step);
    EXPECT_NEAR(ChestScale().x, 1, 1e-5);
    Actions(0);
    // 3599 ms leaves the pause unfinished; the next 1 ms arms the hop.
    Actions(3599);
    EXPECT_FALSE(box->IsHopArmed());
    Actions(1);
    EXPECT_TRUE(box->IsHopArmed());
    box->Update(50);
    EXPECT_GT(box->GetHopOffset(), 0);
}

TEST_F(TreasureBoxTest, TheChestIsDrawnLiftedByItsHop)
{
    MakeReady();
    box->Update(100);
    Paint();
    const auto chest = Draws("treasure_box");
    ASSERT_EQ(chest.size(), 1u);
    // Worked: 45 - 9.48 + 0.5 = 36.02, which truncates to 36.
    const int lifted = int(45 - box->GetHopOffset() + 0.5f);
    EXPECT_EQ(lifted, 45 - 9);
    EXPECT_FLOAT_EQ(chest[0].dest.top, float(300 + lifted));
    EXPECT_FLOAT_EQ(chest[0].dest.left, 20 + 46);
    EXPECT_EQ(Draws("treasure_count_down_bg").at(0).dest.top, 300 + 85);
    EXPECT_EQ(Draws("treasure_chinese").at(0).dest.left, 20 + 3);
    const auto text = canvas.records_of_kind(clan::DrawRecord::text_run);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, "00:00");
}

TEST_F(TreasureBoxTest, TheOpenAnimationSquashesAndSettles)
{
    box->SetTime(0);
    box->Update(999);
    box->PlayOpenAnimation();
    EXPECT_FALSE(box->IsReady());
    // The open animation is one action on the box, and it is gone after its three steps of 180,
    // 180 and 144 ms.
    EXPECT_EQ(ActionManager::action_count(box), 1u);
    Actions(0);
    Actions(180);
    EXPECT_NEAR(ChestScale().x, 1.2f, 1e-5);
    EXPECT_NEAR(ChestScale().y, 0.7f, 1e-5);
    for (int step : {180, 144})
        Actions(0), Actions(step);
    EXPECT_NEAR(ChestScale().x, 1, 1e-5);
    EXPECT_EQ(ActionManager::action_count(box), 0u);
    box->StopAnimations();
}

} // namespace
