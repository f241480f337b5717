/*
 * Tests what follows a hit: one hit for stacked fish, nets, catch payouts with a remainder,
 * pop-ups, sounds and banners, coin and item flights, the score pop-up's timeline, and the grid
 * hit test. The tests spawn fish by id and kind through the fixture and drive the layer, and
 * separate CoinGroup and ScaleScore objects, with Update in milliseconds. They then read back the
 * layer's lists, the fixture's sound and canvas records, and the values handed to the layer's
 * callbacks. Several handlers call back into the layer, to show that a clear or a reload in the
 * middle of a walk leaves it consistent.
 */
#include "TableFixture.h"
#include "scene/Bullet.h"
#include "ui/ActionManager.h"
#include "scene/CoinGroup.h"
#include "scene/Fishnet.h"
#include "scene/ScaleScore.h"

#include <set>

using table::TableTest;

namespace {

// Builds one catch record: a fish id, a score and, unless given, no items.
tagCatchFish Caught(uint32_t id, uint32_t score, std::map<uint32_t, uint32_t> items = {})
{
    tagCatchFish c;
    c.fishId = id;
    c.score = score;
    c.items = std::move(items);
    return c;
}

TEST_F(TableTest, TwoFishUnderOneBulletMakeOneHitAndTheNetTakesBoth)
{
    auto high = Spawn(1, 17);  // multiplier 50
    auto low = Spawn(2, 4);    // multiplier 10, same place
    ASSERT_TRUE(high && low);
    std::vector<FishLayer::BulletPtr> hits;
    layer_->FuncBulletHit().set([&](FishLayer::BulletPtr b) { hits.push_back(b); });
    layer_->SetSelfSeat(0);
    layer_->Render(canvas_, layer_->get_size_rect());  // sorts: lower multiplier first
    EXPECT_EQ(layer_->GetFish().front(), low);
    auto bullet = layer_->AddBullet(0x00000001, 1, 0, 3, 0, 0, high->GetPosition(), -1, true);
    EXPECT_EQ(layer_->GetSeatBulletCount(0), 1);
    // The bullet stands on the spot both fish share. One 1 ms frame must report exactly one hit,
    // remove the bullet and bring seat 0's count back to 0.
    layer_->Update(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], bullet);
    EXPECT_TRUE(layer_->GetFreeBullets().empty());
    EXPECT_EQ(layer_->GetSeatBulletCount(0), 0);

    auto net = layer_->AddFishnet(bullet->GetNetKind(), clan::Point(bullet->GetPosition()));
    std::vector<uint32_t> ids;
    FishLayer::FishPtr marked;
    // The net takes both fish in the sorted order, 2 before 1, and marks neither of them.
    layer_->CollectFishInNet(net, ids, marked);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 1}));
    EXPECT_FALSE(marked);

    ids.clear();
    layer_->CollectFishById(1, ids, marked);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1}));
    ids.clear();
    // Only fish of the low fish's kind are collected, so fish 1, of kind 17, is left out.
    layer_->CollectFishOfKind(low, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2}));

    // The net lives as long as its animation (five 100 ms frames).
    for (int i = 0; i < 6; ++i) layer_->Update(100);
    EXPECT_TRUE(layer_->GetNets().empty());
}

TEST_F(TableTest, LockedBulletPassesThroughOtherFish)
{
    auto near = Spawn(1, 4);                // on the bullet's way
    auto target = Spawn(2, 4, table::kDown); // far below
    ASSERT_TRUE(near && target);
    Run(2);  // both on their way
    int hits = 0;
    layer_->FuncBulletHit().set([&](FishLayer::BulletPtr) { ++hits; });
    // The bullet starts on the near fish but is locked on id 2, so the frame passes it through:
    // there is no hit and it stays locked.
    layer_->AddLockedBullet(1, 1, 0, 0, 0, 0, near->GetPosition(), true, 2, -1, false);
    layer_->Update(1);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(layer_->GetLockedBullets().size(), 1u);
    // A second locked bullet placed on the target itself hits at once.
    layer_->AddLockedBullet(2, 1, 0, 0, 0, 0, target->GetPosition(), true, 2, -1, false);
    layer_->Update(1);
    EXPECT_EQ(hits, 1);
}

TEST_F(TableTest, CatchPaysEachFishAndTheRemainder)
{
    auto a = Spawn(1, 23);  // multiplier 100
    auto b = Spawn(2, 4);   // multiplier 10
    ASSERT_TRUE(a && b);
    layer_->SetSelfSeat(1);
    layer_->SetSeatPoint(1, {300, 290});
    // Seat 1 catches fish 1 for 500, fish 2 for 50, and id 99, which is not on the table, for 7,
    // against a total of 600. The expected remainder is 600 - 500 - 50 = 50, so the absent fish's
    // 7 is not subtracted.
    layer_->OnCatchFish(1, {200, 280}, {300, 290}, {Caught(1, 500), Caught(2, 50), Caught(99, 7)}, 600, 1);
    EXPECT_TRUE(layer_->GetFish().empty());
    EXPECT_EQ(layer_->GetDyingFish().size(), 2u);
    ASSERT_EQ(layer_->GetCoinGroups().size(), 3u) << "one per fish and one for the remainder";
    EXPECT_EQ(layer_->GetCoinGroups().back()->GetScore(), 50u);
    EXPECT_EQ(layer_->GetSeatCoinCount(1), 3);
    // There are two pop-ups, as many as the caught fish that were on the table.
    EXPECT_EQ(layer_->GetScorePopups().size(), 2u);
    EXPECT_EQ(sounds_.effects, (std::vector<std::string>{"dead_mid"})) << "multiplier 100 is still mid";
    EXPECT_EQ(layer_->GetShakeStep(), 0);
    ASSERT_EQ(layer_->GetBanners().size(), 2u);
    EXPECT_EQ(layer_->GetBanners().front().type, 7u);
    // Banner type 7 is anchored at (625, 350); the type 6 banner carries the total of 600 and sits
    // 150 px above the catch point (200, 280).
    EXPECT_EQ(layer_->GetBanners().front().anchor, clan::Point(625, 350));
    EXPECT_EQ(layer_->GetBanners().back().type, 6u);
    EXPECT_EQ(layer_->GetBanners().back().anchor, clan::Point(200, 130)) << "150 up for a bottom seat";
    EXPECT_EQ(layer_->GetBanners().back().number, 600);

    // Coins arrive: the view is told once per group with its score.
    std::vector<uint32_t> arrived;
    layer_->FuncCoinsArrived().set([&](uint16_t seat, uint32_t score, int32_t kind, bool flag) {
        EXPECT_EQ(seat, 1);
        EXPECT_EQ(kind, 0);
        EXPECT_FALSE(flag);
        arrived.push_back(score);
    });
    // Steps up to 300 frames of 16 ms (4.8 s) until every group has landed; each landing lowers
    // seat 1's coin count, which ends at 0.
    for (int i = 0; i < 300 && !layer_->GetCoinGroups().empty(); ++i) layer_->Update(16);
    EXPECT_EQ(arrived.size(), 3u);
    EXPECT_EQ(layer_->GetSeatCoinCount(1), 0);
}

TEST_F(TableTest, CatchThatAddsUpSendsNoRemainder)
{
    Spawn(1, 4);
    Spawn(2, 5);
    // 30 + 0 equals the total of 30, so nothing is left for a remainder group, yet fish 2 still
    // gets a flight with a score of 0.
    layer_->OnCatchFish(0, {200, 280}, {100, 290}, {Caught(1, 30), Caught(2, 0)}, 30, 1);
    ASSERT_EQ(layer_->GetCoinGroups().size(), 2u) << "one flight per fish, none for the rest";
    EXPECT_EQ(layer_->GetCoinGroups().front()->GetScore(), 30u);
    EXPECT_EQ(layer_->GetCoinGroups().back()->GetScore(), 0u);
    EXPECT_EQ(layer_->GetScorePopups().size(), 1u) << "no pop-up for a score of 0";
    // A record worth more than what is left only empties the remainder.
    Spawn(3, 4);
    // The only new group is fish 3's own.
    layer_->OnCatchFish(0, {200, 280}, {100, 290}, {Caught(3, 90)}, 40, 1);
    EXPECT_EQ(layer_->GetCoinGroups().size(), 3u);
}

TEST_F(TableTest, CatchWithoutFishSendsTheWholeTotalFromTheCorner)
{
    // Id 42 was never spawned, so no fish is caught: the whole 80 goes out in one group, with no
    // banner and no shake (step -1).
    layer_->OnCatchFish(2, {200, 20}, {100, 10}, {Caught(42, 10)}, 80, 1);
    ASSERT_EQ(layer_->GetCoinGroups().size(), 1u);
    EXPECT_EQ(layer_->GetCoinGroups().front()->GetScore(), 80u);
    EXPECT_TRUE(layer_->GetBanners().empty());
    EXPECT_EQ(layer_->GetShakeStep(), -1);
}

TEST_F(TableTest, BannersFollowTheHighestMark)
{
    // A mark on the first fish decides the banner: mark 0 shows it, and mark 3 holds it back even
    // with a multiplier-60 fish beside it. Without a mark, the multiplier-60 fish brings the
    // banner on its own, and small fish bring none.
    const struct {
        const char* name;
        int firstKind, firstMark, secondKind;
        bool banner;
    } cases[] = {
        {"mark 0", 4, 0, 4, true},
        {"mark 3 then multiplier 60", 4, 3, 18, false},
        {"unmarked multiplier 60", 4, -1, 18, true},
        {"unmarked small fish", 4, -1, 5, false},
    };
    for (const auto& c : cases) {
        // Clears the layer so that each case starts with only its own two fish, ids 1 and 2, and
        // no earlier banner.
        layer_->Clear();
        auto f1 = Spawn(1, c.firstKind);
        auto f2 = Spawn(2, c.secondKind);
        if (c.firstMark >= 0) f1->SetEffectMark(c.firstMark);
        layer_->OnCatchFish(3, {200, 100}, {0, 0}, {Caught(1, 1), Caught(2, 1)}, 2, 1);
        // Only a last banner of type 6 counts, because the catch test above shows a type 7 banner
        // queued before it.
        const bool shown = !layer_->GetBanners().empty() && layer_->GetBanners().back().type == 6;
        EXPECT_EQ(shown, c.banner) << c.name;
        if (shown) {
            EXPECT_EQ(layer_->GetBanners().back().anchor, clan::Point(200, 250)) << "150 down for a top seat";
        }
    }
}

TEST_F(TableTest, CoinCountsByMultiplier)
{
    // Each row registers a new fish kind with its multiplier and starts one flight with a score of
    // 9 from (-5, 100). The coin count follows the multiplier: 45 gives 9 coins, 21 gives 4, 15
    // gives 8 and 50 gives 5. A count of 0 makes no group, and the 9 is reported at once.
    const struct {
        int multiplier, kind, count;
    } cases[] = {{20, 2, 10}, {21, 1, 4}, {45, 1, 9}, {50, 0, 5}, {25, 1, 5}, {15, 2, 8}, {0, 2, 0}};
    // Kinds count up from 1000, one per row, so each registration is a kind no earlier row used.
    int nextKind = 1000;
    std::vector<uint32_t> immediate;
    layer_->FuncCoinsArrived().set([&](uint16_t, uint32_t score, int32_t, bool) { immediate.push_back(score); });
    for (const auto& c : cases) {
        const int kind = nextKind++;
        GetFishData().AddFish(kind, "", c.multiplier);
        immediate.clear();
        const size_t before = layer_->GetCoinGroups().size();
        layer_->StartCoinFlight(0, kind, {-5, 100}, {200, 290}, 9);
        if (c.count == 0) {
            EXPECT_EQ(immediate, (std::vector<uint32_t>{9})) << "reported at once";
            EXPECT_EQ(layer_->GetCoinGroups().size(), before);
            continue;
        }
        ASSERT_EQ(layer_->GetCoinGroups().size(), before + 1);
        const auto& coins = layer_->GetCoinGroups().back()->GetCoins();
        EXPECT_EQ(int(coins.size()), c.count) << c.multiplier;
        EXPECT_GE(coins.front().position.x, -150) << "negative start coordinates become 0";
    }
    immediate.clear();
    // Seat 4 has no coin count (-1), and its score of 1 is reported without a flight.
    layer_->StartCoinFlight(4, 0, {0, 0}, {0, 0}, 1);
    EXPECT_EQ(layer_->GetSeatCoinCount(4), -1);
    EXPECT_EQ(immediate, (std::vector<uint32_t>{1})) << "seat 4's coins are reported at once";
}

TEST_F(TableTest, CoinGroupLayoutAndTimeline)
{
    CoinGroup group(layer_);
    ASSERT_TRUE(group.Start({100, 200}, {100, 600}, 70, 0, 7, 200, 150));
    const auto& coins = group.GetCoins();
    ASSERT_EQ(coins.size(), 7u);
    // Coins sit 50 px apart, six to a row. Coin 0 is at x -50 and coin 5 at -50 + 5 * 50 = 200,
    // and coin 6 wraps to a row 50 px lower, at y 225.
    EXPECT_EQ(coins[0].position, clan::Pointf(-50, 175)) << "rows start 25 px higher";
    EXPECT_EQ(coins[5].position, clan::Pointf(200, 175));
    EXPECT_EQ(coins[6].position, clan::Pointf(-50, 225)) << "the seventh coin starts a second row";

    int arrivals = 0;
    group.funcArrived.set([&](CoinGroup*, uint16_t) { ++arrivals; });
    // The start delay is 1000 ms: at 999 ms no coin has moved, and the next 1 ms ends the delay.
    group.Update(999);
    EXPECT_EQ(coins[0].state, 1) << "nothing moves during the start delay";
    group.Update(1);  // the delay has passed
    // Once the delay is over, 10 ms at 600 px/s raise coin 0 by 6 px, from 175 to 169.
    group.Update(10);
    EXPECT_EQ(coins[0].state, 1);
    EXPECT_FLOAT_EQ(coins[0].position.y, 169) << "600 px/s";
    EXPECT_EQ(coins[1].position.y, 175) << "column 1 waits 30 ms";
    int elapsed = 10;
    // Steps 10 ms at a time, up to 5 s, until funcArrived fires for the whole group.
    while (arrivals == 0 && elapsed < 5000) {
        group.Update(10);
        elapsed += 10;
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(group.IsFinished());
    // Rise 150, fall 200, bounce 50 at 600 px/s (670 ms), wait 200, fly ~400 px at 1000 px/s; 30 ms per column.
    EXPECT_GT(elapsed, 1200);
    EXPECT_LT(elapsed, 1500);
    // One gold sound per coin, seven in all.
    EXPECT_EQ(std::count(sounds_.effects.begin(), sounds_.effects.end(), "gold"), 7);
}

TEST_F(TableTest, ScorePopupDrawsSignedCentredDigitsAndFades)
{
    ScaleScore popup(layer_);
    popup.SetDigitImage(table::NamedImage("digits", 120, 16));
    popup.Show(-5, {100, 100});
    canvas_.clear_records();
    popup.Render(canvas_);
    EXPECT_TRUE(canvas_.records().empty()) << "drawn only after its first update";
    int elapsed = 0;
    // Updates until the pop-up has grown to full scale and left state 1, which takes 200 ms.
    while (popup.GetScale() < 1 || popup.GetState() == 1) {
        popup.Update(10);
        elapsed += 10;
    }
    EXPECT_EQ(elapsed, 200);
    popup.Render(canvas_);
    const auto cells = canvas_.records_of_texture("digits");
    ASSERT_EQ(cells.size(), 2u);
    // The strip is 120 px wide, with the cell for digit 5 at 50 and the minus at 110. The digits
    // are laid out from the right, so the minus is drawn last and lies to the left of the 5.
    EXPECT_EQ(cells[0].src.left, 50) << "the digit 5 first";
    EXPECT_EQ(cells[1].src.left, 110) << "then the minus cell";
    EXPECT_FLOAT_EQ((cells[1].dest.left + cells[0].dest.right) / 2, 100) << "centred on its point";
    while (popup.is_visible() && elapsed < 5000) {
        popup.Update(10);
        elapsed += 10;
    }
    // From Show until it is hidden, the pop-up takes about 1300 ms and ends at alpha 0.
    EXPECT_NEAR(elapsed, 1300, 150);
    EXPECT_EQ(popup.GetAlpha(), 0);
}

TEST_F(TableTest, ScorePopupWithoutItsDigitPictureStillFadesAndGoes)
{
    ScaleScore popup(layer_);  // no digit strip set: the picture is missing
    popup.Show(25, {100, 100});
    int elapsed = 0;
    while (popup.is_visible() && elapsed < 5000) {
        popup.Update(10);
        elapsed += 10;
    }
    EXPECT_FALSE(popup.is_visible());
    EXPECT_NEAR(elapsed, 1300, 150) << "the same timeline as a pop-up that draws";
    EXPECT_EQ(popup.GetAlpha(), 0);
    canvas_.clear_records();
    popup.Render(canvas_);
    EXPECT_TRUE(canvas_.records().empty());
}

TEST_F(TableTest, ItemFlightsReachTheirSeat)
{
    layer_->SetSeatPoint(0, {100, 280});
    std::vector<std::string> told;
    layer_->FuncPatchArrived().set([&](uint16_t s, uint32_t n) { told.push_back("patch " + std::to_string(s) + " " + std::to_string(n)); });
    layer_->FuncCrystalArrived().set([&](uint16_t, uint32_t n) { told.push_back("crystal " + std::to_string(n)); });
    layer_->FuncItemArrived().set([&](uint16_t, uint32_t i, uint32_t n) { told.push_back("item " + std::to_string(i) + " " + std::to_string(n)); });
    layer_->FuncCoinsArrived().set([&](uint16_t, uint32_t n, int32_t k, bool f) { told.push_back("gold " + std::to_string(n) + " " + std::to_string(k) + (f ? " y" : " n")); });
    // Six items fly from (300, 100) to seat 0, and none of them is reported during the call
    // itself.
    for (uint32_t item : {1u, 40805u, 0u, 4u, 40810u, 40807u}) layer_->ShowItemFlight(0, {300, 100}, item, 3);
    EXPECT_TRUE(told.empty());
    layer_->ShowItemFlight(4, {300, 100}, 1, 3);
    EXPECT_EQ(layer_->GetItemFlightCount(), 6u) << "seat 4 has no item flights";
    EXPECT_EQ(told, (std::vector<std::string>{"patch 4 3"})) << "its item is handed over at once";
    told.clear();
    // The six flights add 12 child components to the fish layer, and all of them are gone once the
    // flights land.
    EXPECT_EQ(root_->get_named_item("fishlayer")->get_child_components().size(), 12u);
    // The view steps the actions; one step per phase is spent starting it.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            layer_->Update(16);
            ActionManager::update(16);
        }
    };
    // 331 frames of 16 ms (5296 ms) are not yet enough; 6 more frames (96 ms) land every flight.
    frames(5300 / 16);
    EXPECT_TRUE(told.empty());
    frames(6);
    std::sort(told.begin(), told.end());  // all land in the same frame, in the manager's order
    EXPECT_EQ(told, (std::vector<std::string>{"crystal 3", "gold 3 5 y", "item 40807 3", "item 40810 3", "patch 0 3"}));
    EXPECT_EQ(layer_->GetItemFlightCount(), 0u);
    EXPECT_TRUE(layer_->get_child_components().empty());
}

TEST_F(TableTest, HandlersMayClearTheLayerWhileItWalksItsLists)
{
    // The game view answers a hit or an arrival by calling into the layer;
    // a handler that clears it must not pull the list from under the walk.
    auto fish = Spawn(1, 4);
    ASSERT_TRUE(fish);
    int hits = 0;
    layer_->FuncBulletHit().set([&](FishLayer::BulletPtr) {
        ++hits;
        layer_->Clear();
    });
    // Three bullets stand on the one fish. The handler clears the layer on the first hit, so the
    // other two are never tested against it.
    for (uint32_t id : {1u, 2u, 3u}) layer_->AddBullet(id, 1, 0, 3, 0, 0, fish->GetPosition(), -1, true);
    layer_->Update(1);
    EXPECT_EQ(hits, 1) << "nothing is left to hit after the clear";
    EXPECT_TRUE(layer_->GetFreeBullets().empty());

    // Two flights on the same timeline land in the same frame.
    int arrivals = 0;
    layer_->FuncCoinsArrived().set([&](uint16_t, uint32_t, int32_t, bool) {
        ++arrivals;
        layer_->Clear();
    });
    // Two groups with the same start, end and score share one timeline; the first arrival clears
    // the layer, so the second is never reported.
    for (int i = 0; i < 2; ++i) layer_->StartCoinFlight(0, 4, {100, 100}, {200, 290}, 10);
    ASSERT_EQ(layer_->GetCoinGroups().size(), 2u);
    for (int i = 0; i < 300 && arrivals == 0; ++i) layer_->Update(16);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(layer_->GetCoinGroups().empty());

    // Seat 4 has no flights: its coins are paid while the catch walks the fish.
    arrivals = 0;
    Spawn(5, 4);
    Spawn(6, 4);
    // For seat 4, OnCatchFish reports the coins during the call. The handler's clear inside it
    // still leaves both fish lists empty, with one report in all.
    layer_->OnCatchFish(4, {200, 280}, {300, 290}, {Caught(5, 10), Caught(6, 10)}, 20, 1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(layer_->GetFish().empty());
    EXPECT_TRUE(layer_->GetDyingFish().empty());
}

// A handler that empties the layer from inside the layer's own callbacks
// (a player leaving as a hit is reported) leaves the walk of the lists intact.
TEST_F(TableTest, AHandlerThatClearsTheLayerInsideItsCallbacksIsSafe)
{
    for (int round = 0; round < 2; ++round) {
        // Round 0 clears the layer from the handlers and round 1 reloads the scene. The fish ids
        // 11 to 13 in round 1 keep them apart from round 0's.
        const bool reload = round == 1;
        for (uint32_t id = 1; id <= 3; ++id)
            ASSERT_TRUE(Spawn(id + 10 * uint32_t(round), 4));
        const FishLayer::FishPtr fish = layer_->GetFish().front();
        int hits = 0;
        layer_->FuncBulletHit().set([&](FishLayer::BulletPtr) {
            ++hits;
            reload ? layer_->LoadScene() : layer_->Clear();
        });
        layer_->FuncSeatWithoutBullets().set([&](uint16_t) { reload ? layer_->LoadScene() : layer_->Clear(); });
        // Four bullets stand on the front fish, so bullets are still being walked after the first
        // hit's handler has emptied the layer.
        for (uint32_t b = 1; b <= 4; ++b)
            layer_->AddBullet(b, 1, 0, 3, 0, 0, fish->GetPosition(), -1, true);
        layer_->Update(1);
        EXPECT_GE(hits, 1) << reload;
        EXPECT_TRUE(layer_->GetFish().empty()) << reload;
        EXPECT_TRUE(layer_->GetFreeBullets().empty()) << reload;
        // Removes both handlers so that they do not clear the next round's fish and bullets.
        layer_->FuncBulletHit().clear();
        layer_->FuncSeatWithoutBullets().clear();
    }
}

// The hit test files the fish in a coarse grid over the layer; a bullet must
// still find every fish it touches: on cell borders, at the layer's edges and
// outside the layer, where fish swim in and bullets bounce.
TEST_F(TableTest, EveryBulletTouchingAFishHitsWhereverTheyAre)
{
    // Fish from beyond the left edge to beyond the right, rows above, inside and below the layer.
    uint32_t id = 1;
    // Seven rows by eight columns give 56 fish on the across path, offset so that some start
    // outside the layer on every side.
    for (int dy : {-175, -40, -22, 0, 106, 128, 170})
        for (int dx : {-130, -78, 0, 78, 150, 206, 330, 420})
            Spawn(id++, 4, kAcross, {dx, dy});
    ASSERT_EQ(layer_->GetFish().size(), 56u);
    int hits = 0;
    layer_->FuncBulletHit().set([&](FishLayer::BulletPtr) { ++hits; });
    // Standing bullets every 7 pixels over the layer and a margin around it.
    std::vector<FishLayer::BulletPtr> bullets;
    // Bullets on a 7 px grid reach from 120 px left of the layer to 120 px right of it, and from
    // 60 px above to 60 px below.
    for (int y = -60; y <= kHeight + 60; y += 7)
        for (int x = -120; x <= kWidth + 120; x += 7)
            bullets.push_back(layer_->AddBullet(id++, 1, 0, 3, 0, 0, clan::Pointf(float(x), float(y)), -1, false));
    // What testing every fish against every bullet says.
    std::set<FishLayer::BulletPtr> touching;
    // The reference result: every fish tested against every bullet's outline.
    for (const auto& bullet : bullets)
        for (const auto& fish : layer_->GetFish())
            if (fish->Collide(*bullet->GetOutline())) touching.insert(bullet);
    // Keeping the touching count above 200 and below half the bullets gives the check enough hits
    // to exercise the grid and enough misses to catch false hits.
    ASSERT_GT(touching.size(), 200u);
    ASSERT_LT(touching.size(), bullets.size() / 2);

    // A 0 ms update runs the hit test without moving anything, so the positions are the ones the
    // reference used.
    layer_->Update(0);
    EXPECT_EQ(hits, int(touching.size()));
    // Each touching bullet is used up by its hit, so any bullet still free must be one that the
    // reference says touches nothing.
    for (const auto& bullet : layer_->GetFreeBullets()) EXPECT_EQ(touching.count(bullet), 0u);
}

} // namespace
