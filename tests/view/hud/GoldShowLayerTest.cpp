/*
 * Tests GoldShowLayer, a strip of up to three coin piles on one side of a seat. A pile grows one
 * coin layer for each 10 ms interval that is passed, and then shows its amount. A fourth pile
 * pushes out the oldest, and four seconds after the last pile the oldest leaves while the rest
 * slide into its slot at 300 px/s. The 40 x 6 coin and the 14 px digit height make the expected
 * positions sums of these sizes within the 400 x 200 strip.
 */
#include "HudFixture.h"

#include "view/hud/GoldShowLayer.h"

namespace {

constexpr int kCoinW = 40, kCoinH = 6, kDigitsH = 14;

struct GoldShowLayerTest : HudFixture {
    // The strip is a child of the fixture's root, placed at (100, 500) with a size of 400 x 200,
    // so pile positions are local and draw positions add 100 and 500.
    GoldShowLayer* strip = new GoldShowLayer(root);

    GoldShowLayerTest()
    {
        images["JinbiShow"] = clan::Size(kCoinW, kCoinH);
        images["JinbiShowNum"] = clan::Size(12 * 10, kDigitsH);
        strip->set_geometry(clan::Rect(100, 500, 500, 700));  // 400 x 200
    }
    void Ready(int seat)
    {
        // Init comes before SetSeat; piles added before Init are dropped.
        strip->Init();
        strip->SetSeat(seat);
    }
    std::vector<int> PileXs() const
    {
        std::vector<int> xs;
        for (auto& p : strip->GetPiles())
            xs.push_back(p->GetPosition().x);
        return xs;
    }
};

TEST(GoldShowLayers, LayersGrowWithTheMultipleInThreeBands)
{
    const struct {
        int32_t multiple;
        uint16_t layers;
    } cases[] = {{-5, 0}, {0, 1}, {1, 1}, {5, 5}, {10, 10}, {11, 10}, {15, 11}, {99, 27},
                 {100, 30}, {149, 30}, {150, 31}, {2000000000, 65535}};
    for (const auto& c : cases)
        EXPECT_EQ(GoldShowLayer::LayersOfMultiple(c.multiple), c.layers) << c.multiple;
}

TEST_F(GoldShowLayerTest, SlotsRunFromTheLeftAtTheTopAndFromTheRightAtTheBottom)
{
    Ready(2);  // a seat at the top
    EXPECT_EQ(strip->GetSide(), GoldShowLayer::kTop);
    // At the top, slots run left to right 40 px apart (the coin width) from x 30. An index past
    // the third slot gives (0, 0).
    EXPECT_EQ(strip->PilePosition(0), clan::Point(30, 0));
    EXPECT_EQ(strip->PilePosition(1), clan::Point(70, 0));
    EXPECT_EQ(strip->PilePosition(2), clan::Point(110, 0));
    EXPECT_EQ(strip->PilePosition(3), clan::Point(0, 0));

    strip->SetSeat(4);  // at the bottom
    // At the bottom, the first slot is at 400 − 30 − 40 = 330 and the slots run leftward, with y
    // at the bottom edge minus one coin height.
    EXPECT_EQ(strip->PilePosition(0), clan::Point(330, 200 - kCoinH));
    EXPECT_EQ(strip->PilePosition(1), clan::Point(290, 200 - kCoinH));
    EXPECT_EQ(strip->PilePosition(2), clan::Point(250, 200 - kCoinH));

    // Seats -1, 6 and 9 give no side.
    for (int seat : {-1, 6, 9}) {
        strip->SetSeat(seat);
        EXPECT_EQ(strip->GetSide(), GoldShowLayer::kNoSide) << seat;
    }
}

TEST_F(GoldShowLayerTest, APileGrowsALayerEveryTenMillisecondsThenShowsItsAmount)
{
    Ready(0);
    strip->AddPile(0, 5, 250);
    const GoldShow& pile = *strip->GetPiles().front();
    EXPECT_EQ(pile.GetLayers(), 5);
    // The amount sits above the top layer: p.y - (h * 4 + digit height).
    EXPECT_EQ(pile.GetAmountPosition(), clan::Point(330 + kCoinW / 2, 200 - kCoinH - (kCoinH * 4 + kDigitsH)));

    // 10 ms only reaches the interval. The 11th ms passes it, and the spare millisecond carries
    // over, so each further 10 ms adds a layer.
    strip->Update(10);
    EXPECT_EQ(pile.GetLayersShown(), 0) << "only time past the interval adds a layer";
    strip->Update(1);
    EXPECT_EQ(pile.GetLayersShown(), 1);
    for (int i = 2; i <= 4; ++i) {
        strip->Update(10);
        EXPECT_EQ(pile.GetLayersShown(), i);
        EXPECT_FALSE(pile.IsComplete());
    }
    strip->Update(10);
    EXPECT_EQ(pile.GetLayersShown(), 5);
    EXPECT_TRUE(pile.IsComplete());

    Paint();
    const auto coins = Draws("JinbiShow");
    ASSERT_EQ(coins.size(), 5u);
    for (size_t i = 0; i < coins.size(); ++i)
        EXPECT_FLOAT_EQ(coins[i].dest.top, float(500 + 200 - kCoinH - int(i) * kCoinH)) << "layers stack upward";
    EXPECT_EQ(Draws("JinbiShowNum").size(), 3u) << "250: three digits, no sign";
}

TEST_F(GoldShowLayerTest, NoAmountIsDrawnBeforeThePileIsComplete)
{
    Ready(3);
    // A multiple of 0 still gives one layer. Until the pile is complete, neither its coins nor its
    // amount are drawn.
    strip->AddPile(3, 0, 7);
    Paint();
    EXPECT_TRUE(Draws("JinbiShow").empty());
    EXPECT_TRUE(Draws("JinbiShowNum").empty());
    strip->Update(11);
    strip->Update(11);
    Paint();
    EXPECT_EQ(Draws("JinbiShow").size(), 1u);
    EXPECT_EQ(Draws("JinbiShowNum").size(), 1u);
}

TEST_F(GoldShowLayerTest, AFourthPilePushesTheOldestOutAndTheOthersMoveUp)
{
    Ready(5);
    strip->AddPile(5, 1, 1);
    strip->AddPile(5, 2, 2);
    strip->AddPile(5, 3, 3);
    EXPECT_EQ(PileXs(), (std::vector<int>{30, 70, 110}));
    // The pile with amount 1 is dropped, and the remaining two shift down a slot, so the slots
    // stay 30, 70 and 110.
    strip->AddPile(5, 4, 4);
    ASSERT_EQ(strip->GetPiles().size(), 3u);
    EXPECT_EQ(strip->GetPiles().front()->GetAmount(), 2);
    EXPECT_EQ(PileXs(), (std::vector<int>{30, 70, 110}));
    EXPECT_EQ(strip->GetPiles().front()->GetAmountPosition().x, 30 + kCoinW / 2) << "the amount moves with its pile";
}

TEST_F(GoldShowLayerTest, FourSecondsAfterTheLastPileTheOldestGoesAndTheRestSlideOntoItsPlace)
{
    Ready(1);
    strip->AddPile(1, 1, 1);
    strip->AddPile(1, 1, 2);
    // Seat 1 is on the bottom, so the second pile takes the slot left of 330.
    EXPECT_EQ(PileXs(), (std::vector<int>{330, 290}));
    strip->Update(3990);
    EXPECT_EQ(strip->GetPiles().size(), 2u);
    strip->Update(10);  // the countdown runs out: the pile at 330 goes
    ASSERT_EQ(strip->GetPiles().size(), 1u);
    EXPECT_TRUE(strip->IsSliding());
    // 300 px/s: the 10 ms of that update already moved it 3 px, then 9 px per 30 ms.
    EXPECT_EQ(PileXs(), (std::vector<int>{293}));
    // 30 ms at 300 px/s is 9 px: 293 becomes 302, and three more updates make 329.
    strip->Update(30);
    EXPECT_EQ(PileXs(), (std::vector<int>{302}));
    EXPECT_EQ(strip->GetCountdown(), GoldShowLayer::kLifetimeMs) << "the countdown stands while sliding";
    for (int i = 0; i < 3; ++i)
        strip->Update(30);
    EXPECT_EQ(PileXs(), (std::vector<int>{329}));
    // The next 9 px would reach 338, but the slide stops at the slot.
    strip->Update(30);
    EXPECT_EQ(PileXs(), (std::vector<int>{330})) << "it stops exactly on the slot";
    EXPECT_FALSE(strip->IsSliding());
    strip->Update(30);
    EXPECT_EQ(PileXs(), (std::vector<int>{330}));
    // The countdown only runs again once the slide has ended.
    EXPECT_EQ(strip->GetCountdown(), GoldShowLayer::kLifetimeMs - 30);
}

TEST_F(GoldShowLayerTest, NothingIsAddedForABadSeatOrBeforeInit)
{
    // Before Init the strip has no pictures, so AddPile adds nothing.
    strip->SetSeat(0);
    strip->AddPile(0, 5, 5);  // no pictures yet
    EXPECT_TRUE(strip->GetPiles().empty());
    strip->Init();
    // AddPile's seat is checked against 0 to 5 as well: 6 and -1 are refused even after Init.
    strip->AddPile(6, 5, 5);
    strip->AddPile(-1, 5, 5);
    EXPECT_TRUE(strip->GetPiles().empty());
    strip->AddPile(0, 5, 5);
    EXPECT_EQ(strip->GetPiles().size(), 1u);
}

TEST_F(GoldShowLayerTest, AStripWithoutSeatDrawsNothingAndStopsAtTheSlide)
{
    // With no seat the side is -1. Piles are still kept but never drawn, and the countdown still
    // ends in a slide.
    strip->Init();  // side -1
    strip->AddPile(0, 3, 3);
    strip->AddPile(0, 3, 3);
    strip->Update(30);
    Paint();
    EXPECT_TRUE(Draws("JinbiShow").empty());
    strip->Update(GoldShowLayer::kLifetimeMs);
    EXPECT_TRUE(strip->IsSliding());
    EXPECT_FALSE(strip->GetPiles().front()->IsComplete()) << "the update ended before the piles grew";
}

TEST_F(GoldShowLayerTest, ClearDropsThePilesAndHidesTheStrip)
{
    Ready(0);
    strip->AddPile(0, 1, 1);
    strip->Update(1);
    EXPECT_TRUE(strip->is_visible());
    // Clear empties the strip and hides it. Adding a pile and updating shows it again.
    strip->Clear();
    EXPECT_TRUE(strip->GetPiles().empty());
    EXPECT_FALSE(strip->is_visible());
    strip->AddPile(0, 1, 1);
    strip->Update(1);
    EXPECT_TRUE(strip->is_visible());
}

} // namespace
