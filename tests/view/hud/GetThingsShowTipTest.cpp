/*
 * Tests GetThingsShowTip::Thing, a row of icon, amount digits and picture whose parts are chosen
 * by its two kind numbers, and the GetThingsShowTip list that places tips, runs their wait, fly
 * and pulse steps, and deletes them once finished. The fixture's pictures make icons 30 x 30,
 * pictures 40 x 20 and digit strips of 8 px cells, 10 px high, so each expected rect is a sum of
 * these sizes. Tips are created on the fixture's root, whose child list shows whether the list
 * deleted them.
 */
#include "HudFixture.h"

#include "ui/NumberComponent.h"
#include "view/hud/GetThingsShowTip.h"

namespace {

using Thing = GetThingsShowTip::Thing;
using Step = GetThingsShowTip::Step;

struct ThingTipTest : HudFixture {
    ThingTipTest()
    {
        // Six icon kinds, ten picture kinds and four digit strips; names outside these give empty
        // images.
        for (int a = 0; a < 6; ++a)
            images["Thing_type1_" + std::to_string(a)] = clan::Size(30, 30);
        for (int b = 0; b < 10; ++b)
            images["Thing_type2_" + std::to_string(b)] = clan::Size(40, 20);
        for (int n = 0; n < 4; ++n)
            images["Thing_number_" + std::to_string(n)] = clan::Size(12 * 8, 10);
    }
    static float IconAlpha(const Thing& t) { return t.GetIconView()->get_image().get_alpha(); }
};

TEST_F(ThingTipTest, ATipIsFullyVisibleUntilItsFadeThenFadesAndFinishes)
{
    // Icon 0, picture 1, amount 500.
    auto* tip = new Thing(root, 0, 1, 500);
    tip->SetLifetime(3500);
    tip->SetFadeTime(500);
    // After 3000 ms of a 3500 ms lifetime with a 500 ms fade, the fade has not begun.
    for (int i = 0; i < 3; ++i)
        tip->Update(1000);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 1);
    // 250 of the 500 fade milliseconds give alpha 0.5 on the icon, the picture and the digits
    // alike.
    tip->Update(250);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 0.5f);
    EXPECT_FLOAT_EQ(tip->GetPictureView()->get_image().get_alpha(), 0.5f);
    EXPECT_FLOAT_EQ(tip->GetNumber()->get_image().get_alpha(), 0.5f);
    EXPECT_FALSE(tip->IsFinished());
    // At 3500 ms the lifetime is spent: the tip is finished and hidden.
    tip->Update(250);
    EXPECT_TRUE(tip->IsFinished());
    EXPECT_FALSE(tip->is_visible());
}

TEST_F(ThingTipTest, EachKindCombinationBuildsItsOwnRow)
{
    const struct {
        int icon, picture;
        bool hasIcon, hasPicture, hasNumber;
        int number;
        clan::Rect geometry;
        const char* digits;
    } cases[] = {
        // No icon, pictures 4 to 6: the picture and the signed amount from the left (+, 1, 2, 3 = 4 cells).
        {6, 5, false, true, true, 123, clan::Rect(0, 0, 40 + 32, 20), "Thing_number_2"},
        // No icon and another picture: nothing laid out.
        {6, 7, false, true, true, 0, clan::Rect(), "Thing_number_0"},
        // Icon 4: the icon alone, the amount left unset.
        {4, 0, true, true, true, 0, clan::Rect(0, 0, 30, 30), "Thing_number_0"},
        // Icons 0 to 3 with pictures 0 to 3: icon, amount (3 cells), picture.
        {2, 3, true, true, true, 123, clan::Rect(0, 0, 30 + 24 + 40, 30), "Thing_number_0"},
        // Picture 9 has no digit strip.
        {5, 9, true, true, false, 0, clan::Rect(0, 0, 30 + 40, 30), nullptr},
        // Out-of-range kinds give neither icon nor picture nor digits.
        {-1, 12, false, false, false, 0, clan::Rect(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.icon) + "/" + std::to_string(c.picture));
        // asked is cleared for each case, so Asked reports only this tip's picture lookups.
        asked.clear();
        auto* tip = new Thing(root, c.icon, c.picture, 123);
        EXPECT_EQ(tip->GetIconView() != nullptr, c.hasIcon);
        EXPECT_EQ(tip->GetPictureView() != nullptr, c.hasPicture);
        ASSERT_EQ(tip->GetNumber() != nullptr, c.hasNumber);
        if (c.hasNumber) {
            EXPECT_EQ(tip->GetNumber()->get_number(), c.number);
            EXPECT_TRUE(Asked(c.digits));
        }
        EXPECT_EQ(tip->get_geometry(), c.geometry);
        delete tip;
    }
}

TEST_F(ThingTipTest, ARowPlacesItsPartsSideBySide)
{
    auto* signedRow = new Thing(root, 6, 4, 7);  // picture, then "+7" (2 cells of 8)
    EXPECT_EQ(signedRow->GetPictureView()->get_geometry(), clan::Rect(0, 0, 40, 20));
    // The digits start at x 40, right of the picture. y 5 centres the 10 px digits in the 20 px
    // row, and the width 16 is two 8 px cells.
    EXPECT_EQ(signedRow->GetNumber()->get_geometry(), clan::Rect(40, 5, 56, 15));
    EXPECT_EQ(signedRow->GetNumber()->get_align(), 3);
    EXPECT_TRUE(Asked("Thing_number_1"));

    auto* row = new Thing(root, 1, 2, 45);  // icon, "45", picture
    // Icon 0 to 30, "45" as two cells from 30 to 46 at y 10 (centred in 30), then the 20 px high
    // picture at x 46 and y 5.
    EXPECT_EQ(row->GetIconView()->get_geometry(), clan::Rect(0, 0, 30, 30));
    EXPECT_EQ(row->GetNumber()->get_geometry(), clan::Rect(30, 10, 46, 20));
    EXPECT_EQ(row->GetPictureView()->get_geometry(), clan::Rect(46, 5, 86, 25));
}

TEST_F(ThingTipTest, APulseBlinksTheIconHalfAPeriodUpAndHalfDown)
{
    auto* tip = new Thing(root, 0, 0, 1);
    tip->StartPulse(1000, 4);
    // 1000 ms over 4 blinks gives a 250 ms period.
    EXPECT_EQ(tip->GetPulsePeriod(), 250);
    // In each period the alpha rises from 0 to 1 over the first 125 ms and falls back over the
    // next 125 ms. At 275 ms it is 25 of 125 into the rise, 0.2; at 425 ms it is 50 ms into the
    // fall, 1 − 0.4 = 0.6.
    tip->Update(125);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 1);
    tip->Update(125);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 0);
    tip->Update(25);
    EXPECT_NEAR(IconAlpha(*tip), 0.2f, 1e-6);
    tip->Update(100);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 1);
    tip->Update(50);
    EXPECT_NEAR(IconAlpha(*tip), 0.6f, 1e-6);

    // The pulse time is over with lifetime left: the icon comes back up and stays.
    tip->Update(600);
    EXPECT_FALSE(tip->IsFinished());
    tip->Update(100);
    EXPECT_FLOAT_EQ(IconAlpha(*tip), 1);
    tip->Update(900);
    EXPECT_TRUE(tip->IsFinished()) << "the lifetime ran out during the pulse's tail";
}

TEST_F(ThingTipTest, APulseOfNoBlinksIsNoPulse)
{
    auto* tip = new Thing(root, 0, 0, 1);
    // Zero or negative blink counts leave the tip without a pulse.
    tip->StartPulse(1000, 0);
    tip->StartPulse(1000, -3);
    EXPECT_FALSE(tip->IsPulsing());
    tip->ExtendPulse(5000);
    EXPECT_EQ(tip->GetLifetime(), Thing::kLifetimeMs) << "only a running pulse is extended";
    // By 1600 ms of the default lifetime the fade has begun, so the alpha is below 1.
    tip->Update(1600);
    EXPECT_LT(IconAlpha(*tip), 1) << "it fades as any tip";

    auto* shortPulse = new Thing(root, 0, 0, 1);
    // 3 / 4 is 0 in integer division. With that period the alpha flips between 1 and 0 on
    // successive updates.
    shortPulse->StartPulse(3, 4);  // a period of 0 ms
    shortPulse->Update(1);
    EXPECT_FLOAT_EQ(IconAlpha(*shortPulse), 1);
    shortPulse->Update(1);
    EXPECT_FLOAT_EQ(IconAlpha(*shortPulse), 0);
}

TEST_F(ThingTipTest, ShownTipsWaitFlyPulseAndAreDeletedWhenDone)
{
    GetThingsShowTip tips;
    auto* tip = new Thing(root, 4, 0, 0);  // 30 x 30
    tip->SetId(10086);
    tip->set_visible(false);
    // The fly moves the tip by (50, −20) over 200 ms. The pulse's 2 blinks over 400 ms give a 200
    // ms period.
    const std::vector<Step> steps = {
        {Step::kWait, 500, 0, 0, 0, 0},
        {Step::kWait, 100, 0, 0, 0, 0},  // a later step of a kind replaces the earlier
        {Step::kFly, 200, 50, -20, 0, 0},
        {Step::kPulse, 0, 0, 0, 2, 400},
        {7, 999, 0, 0, 0, 0},
    };
    // The point is the tip's centre: a 30 x 30 tip at (300, 300) spans (285, 285) to (315, 315).
    // The 4 is the number of steps read.
    tips.ShowThing({tip, clan::Point(300, 300), &steps, 4});
    EXPECT_TRUE(tip->is_visible());
    EXPECT_EQ(tip->get_geometry(), clan::Rect(285, 285, 315, 315));
    EXPECT_EQ(tips.FindThing(10086), tip);
    EXPECT_EQ(tips.FindThing(1), nullptr);

    // Only the 100 ms wait counts. 0 + 99 + 0 ms is still inside it, and the next 1 ms ends it.
    Actions(0);   // the wait's first step
    Actions(99);
    Actions(0);
    EXPECT_EQ(tip->get_geometry().get_top_left(), clan::Point(285, 285)) << "still waiting";
    Actions(1);   // the wait is over; the flight starts
    Actions(0);
    Actions(200);
    // 285 + 50 and 285 − 20 after the full 200 ms flight.
    EXPECT_EQ(tip->get_geometry().get_top_left(), clan::Point(335, 265));
    EXPECT_TRUE(tip->IsPulsing());
    EXPECT_EQ(tip->GetPulsePeriod(), 200);

    // After 2000 ms the tip is finished but still listed. Removal and deletion happen on the next
    // update.
    tips.Update(1000);
    tips.Update(1000);
    EXPECT_TRUE(tip->IsFinished());
    EXPECT_EQ(tips.GetCount(), 1u);
    tips.Update(16);
    EXPECT_EQ(tips.GetCount(), 0u);
    EXPECT_EQ(tips.FindThing(10086), nullptr);
    EXPECT_EQ(root->get_first_child(), nullptr) << "the list deleted the tip";
}

TEST_F(ThingTipTest, TipsDeletedWithTheScreenAreForgotten)
{
    // Deleting the panel deletes the tip with it. The list must then stop referring to it: lookups
    // find nothing, and the next update drops the count to 0.
    auto tips = std::make_unique<GetThingsShowTip>();
    auto* panel = new clan::GUIComponent(root);
    tips->ShowThing({new Thing(panel, 0, 0, 1), clan::Point(0, 0), nullptr, 0});
    delete panel;
    EXPECT_EQ(tips->FindThing(-1), nullptr);
    tips->Update(16);
    EXPECT_EQ(tips->GetCount(), 0u);
    tips.reset();
}

} // namespace
