// Numbers at the ends of their ranges, as a hostile server or web API may send
// them: the table screen holds them in range instead of overflowing.
#include "GameViewFixture.h"

#include "dialogs/Alms.h"
#include "dialogs/MissionExpandLayer.h"
#include "dialogs/MissionLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/TreasureBox.h"

#include <climits>

using namespace viewtest;

namespace {

TEST_F(GameViewFixture, WebApiSecondsBecomeMillisecondsWithoutOverflow)
{
    Play(0, 1);
    auto* box = dynamic_cast<TreasureBox*>(view->get_named_item("treasurebox"));
    auto* alms = dynamic_cast<Alms*>(view->get_named_item("alms"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(alms, nullptr);
    const struct {
        int seconds;
        int32_t shownMs;  // whole seconds plus the 999 ms of the last one
    } cases[] = {{1, 1999}, {2147482, 2147482999}, {2147483, INT32_MAX}, {INT_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        view->OnTreasureBoxTime(true, "", c.seconds);
        EXPECT_EQ(box->GetRemaining(), c.shownMs);
        view->OnTreasureBoxAward(true, "", c.seconds, 0);
        EXPECT_EQ(box->GetRemaining(), c.shownMs);
        view->OnReliefTime(true, "", c.seconds);
        EXPECT_EQ(alms->GetTimeLeft(), c.shownMs);
        EXPECT_FALSE(alms->IsReady());
    }
}

TEST_F(GameViewFixture, ExtremeCountsFromTheTableServerStayInRange)
{
    // The own mission level (extra game data slot 3) at the top of its range.
    Play(0, 1, 1, [this] { FeedUser(kSelf, {{129, "2147483647"}}); });
    auto* panel = dynamic_cast<MissionExpandLayer*>(view->get_named_item("mission_expand_layer"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsSwitchedOff()) << "a level past the last mission switches the panel off";

    auto* freeze = dynamic_cast<RuneItem*>(view->get_named_item("rune_frozen"));
    ASSERT_NE(freeze, nullptr);
    const struct {
        uint32_t add;
        int32_t count;
    } runeCases[] = {{1, 1}, {0x7FFFFFFE, INT32_MAX}, {0xFFFFFFFF, INT32_MAX}};
    freeze->SetCount(0);
    for (const auto& c : runeCases) {
        SCOPED_TRACE(c.add);
        view->OnRuneCountAdd(view->GetOwnViewSeat(), 40810, c.add);
        EXPECT_EQ(freeze->GetCount(), c.count);
    }

    // A fire report's score less the coins still flying: never below 0.
    lobbywire::Bytes catchBody;
    catchBody.U16(1).U32(0).U32(300).U32(3).U16(0);
    Game(GameClient::kMsgCatchFish, catchBody);
    ASSERT_EQ(view->GetPendingGold(1), 300);
    const struct {
        int64_t score;
        int32_t shown;
    } fireCases[] = {{INT64_MIN, 0}, {INT64_MIN + 299, 0}, {1300, 1000}, {INT64_MAX, -301}};
    for (const auto& c : fireCases) {
        SCOPED_TRACE(c.score);
        Game(GameClient::kMsgUserFire, lobbywire::Bytes().U16(1).U32(7).U16(0).U64(uint64_t(c.score)).U32(0));
        EXPECT_EQ(view->GetGoldNumber(1)->get_number(), c.shown) << "the low 32 bits, as the seat shows them";
    }
}

} // namespace
