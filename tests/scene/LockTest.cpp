/*
 * Exercises seat targeting on the fish layer: lock mode picking targets and reporting them to a
 * listener, clicks, catches that end a target, seats 4 and 5, which keep no per-seat tables, the
 * chain of lock marks drawn from a seat to its target, and finding the layer by name. The listener
 * is expected to hear a fish id, or 0 for none, when the target changes, and not on every frame.
 */
#include "TableFixture.h"
#include "scene/CoinGroup.h"

using table::TableTest;

namespace {

TEST_F(TableTest, LockModePicksTheBiggestFishInsideAndTellsTheListener)
{
    std::vector<uint32_t> told;
    layer_->SetLockListener([&](uint32_t id) { told.push_back(id); });
    layer_->SetSelfSeat(7);
    // Seat 7 is out of range, so the layer is left with no self seat, reported as -1.
    EXPECT_EQ(layer_->GetSelfSeat(), -1);
    layer_->SetSelfSeat(0);
    layer_->SetLockMode(true);
    layer_->Update(16);
    layer_->Update(16);
    EXPECT_TRUE(told.empty()) << "no fish and no target before: nothing new to tell, frame after frame";

    told.clear();
    // Lock mode is off while the fish are added, so the pick happens on the first Update after it
    // is switched back on.
    layer_->SetLockMode(false);
    Spawn(1, 4);   // multiplier 10
    Spawn(2, 22);  // multiplier 200
    Spawn(3, 23, table::kAcross, {-1000, 0});  // multiplier 100, outside
    layer_->SetLockMode(true);
    // Of the fish on screen, fish 2 has the highest multiplier (200 against 10); fish 3 lies 1000
    // px to the left and is passed over despite its 100.
    layer_->Update(16);
    EXPECT_EQ(layer_->GetSeatTargetId(0), 2u);
    EXPECT_EQ(told.back(), 2u);
    EXPECT_EQ(layer_->GetSeatTargetPosition(0), clan::Point(layer_->GetFishById(2)->GetPosition()));

    // A click picks the fish under the pointer.
    clan::GUIMessage click;
    click.type = clan::GUIMessage::input;
    click.input_event.type = clan::InputEvent::pressed;
    click.input_event.device = clan::InputEvent::pointer;
    click.input_event.id = clan::mouse_left;
    click.input_event.mouse_pos = clan::Point(layer_->GetFishById(1)->GetPosition());
    layer_->process_message(click);
    EXPECT_EQ(layer_->GetSeatTargetId(0), 2u) << "both fish lie under the point: the last in list order wins";

    // A caught target is replaced by the next pick.
    tagCatchFish c;
    c.fishId = 2;
    // Catching the target makes the next Update pick again among the fish that remain, which
    // leaves fish 1.
    layer_->OnCatchFish(0, {}, {}, {c}, 0, 1);
    layer_->Update(16);
    EXPECT_EQ(layer_->GetSeatTargetId(0), 1u);
    // The last one caught: "none" is told once.
    c.fishId = 1;
    layer_->OnCatchFish(0, {}, {}, {c}, 0, 1);
    told.clear();
    // Three frames with no fish left must produce exactly one 0, not one per frame.
    for (int i = 0; i < 3; ++i)
        layer_->Update(16);
    EXPECT_EQ(told, (std::vector<uint32_t>{0}));
    Spawn(4, 4);
    layer_->Update(16);
    EXPECT_EQ(layer_->GetSeatTargetId(0), 4u) << "a newcomer is locked";

    told.clear();
    layer_->SetLockMode(false);
    EXPECT_FALSE(layer_->HasSeatTarget(0));
    EXPECT_TRUE(told.empty()) << "switching off does not tell the listener";
    layer_->process_message(click);
    EXPECT_FALSE(layer_->HasSeatTarget(0)) << "clicks lock only in lock mode";
}

TEST_F(TableTest, SeatsFourAndFiveKeepNoTables)
{
    auto fish = Spawn(1, 4);
    // Seats 4 and 5 accept these calls but store nothing: they report no target, id 0 and counts
    // of -1.
    layer_->SetSeatTarget(4, fish);
    layer_->SetSeatPoint(5, {10, 10});
    EXPECT_FALSE(layer_->HasSeatTarget(4));
    EXPECT_EQ(layer_->GetSeatTargetId(4), 0u);
    EXPECT_EQ(layer_->GetSeatBulletCount(5), -1);
    EXPECT_EQ(layer_->GetSeatCoinCount(4), -1);
    layer_->SetSelfSeat(4);
    layer_->AddBullet(0x04000001, 1, 0, 0, 100, 0, {200, 150}, -1, true);
    // CountSeatBullets still finds the bullet added for seat 4, although the per-seat count
    // queries return -1.
    EXPECT_EQ(layer_->CountSeatBullets(4), 1);

    // What the seats win still reaches them, at once, without a flight.
    std::vector<std::string> told;
    layer_->FuncCoinsArrived().set([&](uint16_t s, uint32_t n, int32_t k, bool f) {
        told.push_back("coins " + std::to_string(s) + " " + std::to_string(n) + " " + std::to_string(k) + (f ? " y" : " n"));
    });
    layer_->FuncPatchArrived().set([&](uint16_t s, uint32_t n) { told.push_back("patch " + std::to_string(s) + " " + std::to_string(n)); });
    tagCatchFish c;
    c.fishId = 1;
    c.score = 30;
    c.items = {{1, 2}, {0, 7}};
    layer_->OnCatchFish(5, {200, 100}, {0, 0}, {c}, 50, 1);
    auto reward = std::make_shared<CoinGroup>(layer_);
    reward->Start({0, 0}, {10, 10}, 99, 0, 3, 200, 150);
    reward->SetArrivalKind(3);
    layer_->AddCoinGroup(reward, 4);
    // The expected order is the score of 30 first, then the items as 7 coins flagged y and a patch
    // of 2, then 20 more coins, and last the reward group's 99 coins with arrival kind 3 for seat
    // 4.
    EXPECT_EQ(told, (std::vector<std::string>{"coins 5 30 0 n", "coins 5 7 5 y", "patch 5 2", "coins 5 20 0 n",
                                              "coins 4 99 3 n"}));
    EXPECT_TRUE(layer_->GetCoinGroups().empty());
    EXPECT_EQ(layer_->GetItemFlightCount(), 0u);

    // A summon of seat 4 shows no circle but its fish arrives when the circle would have ended.
    layer_->StartSummon(4, 60, 4, table::kAcross, FishData::kNoMirror, 0, 0, 0, -1, {640, 367});
    // 1500 / 16 - 1 = 92 frames is 1472 ms, which is short of 1500; two more frames reach 1504 ms,
    // and the fish appears.
    Run(1500 / 16 - 1);
    EXPECT_FALSE(layer_->GetFishById(60));
    Run(2);
    EXPECT_TRUE(layer_->GetFishById(60));
}

TEST_F(TableTest, LockChainsRunFromTheSeatToTheTarget)
{
    auto fish = Spawn(1, 4, table::kDown, {0, 200});  // at (200, 220)
    Run(2);
    layer_->SetSeatPoint(2, {200, -130});
    layer_->SetSeatTarget(2, fish);
    canvas_.clear_records();
    layer_->Render(canvas_, layer_->get_size_rect());
    const auto small = canvas_.records_of_texture("lockfish_small");
    ASSERT_EQ(small.size(), 3u) << "350 px: marks at 100, 200 and 300";
    EXPECT_EQ(small[0].src.left, 24) << "the seat's frame";
    // The seat is at y -130 and the first mark lies 100 px toward the fish, so the mark's centre
    // is at y -30.
    EXPECT_FLOAT_EQ((small[0].dest.top + small[0].dest.bottom) / 2, -30);
    const auto big = canvas_.records_of_texture("lockfish_big");
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(canvas_.records_of_texture("lockfish_big_other").size(), 0u);
}

TEST_F(TableTest, FindFishLayerByName)
{
    // FindFishLayer searches from the root for an item with the given name; when nothing matches,
    // it throws clan::Exception with a message that names the item requested.
    EXPECT_EQ(FindFishLayer(root_.get(), "fishlayer"), layer_);
    try {
        FindFishLayer(root_.get(), "sea");
        FAIL();
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "Cannot find FishLayer named item: sea");
    }
}

} // namespace
