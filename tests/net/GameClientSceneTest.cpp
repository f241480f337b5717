#include "net/GameClient.h"

#include "GameLinkSupport.h"
#include "GameSignalLog.h"

#include <gtest/gtest.h>

namespace {
struct SceneValues {
    uint16_t highest = 1000, lowest = 10, deflt = 20;
    bool mission = true;
    uint16_t missionChair = 2;
};

// A whole scene record; the fields in wire order.
void WriteScene(Body& b, const SceneValues& v)
{
    b.u32(0xABCD).u16(3);                                // first value, scene
    b.u16(1).fish(10, 4, 7, 0, 5, 6, 0, 1);              // fish
    b.u16(2).u32(10).u32(60000);                         // pay mode, price unit, idle interval
    for (int i = 0; i < 6; ++i) b.u64(1000 * (i + 1));   // seat scores
    for (int i = 0; i < 6; ++i) b.u16(i);                // cannon levels
    for (int i = 0; i < 6; ++i) b.u16(i == 1 ? 7 : 0xFFFF); // cannon states
    b.zeros(6).u32(1).u32(2).str("first").str("http://task/");
    b.u16(10000).u16(6).u16(v.highest).u8(0).u16(v.lowest).u16(v.deflt); // hit limit 6
    for (int i = 0; i < 6; ++i) b.u32(i * 10);           // patches
    b.u32(1).u32(2).u32(3).u32(4);                       // skill items
    b.u8(v.mission ? 1 : 0).u16(v.missionChair);
    if (v.mission && v.missionChair < 6)
        b.u32(90).u16(1).u16(8).u16(0).u16(5).u16(0);
    b.u32(300).u32(1200);                                // lottery fish count, points
    b.u16(2).u16(4).u16(9);                              // fish book kinds
}

struct GameClientScene : ::testing::Test {
    RecordingLink link;
    GameClient client{link, nullptr};
    GameSignalLog log{client};

    void Feed(const Body& b, size_t cut = size_t(-1))
    {
        ClientPacket p = b.cut(GameFrame::kTableMainId, GameFrame::kTableScene, cut);
        client.DispatchTableMessage(p);
    }
};
} // namespace

TEST_F(GameClientScene, WholeRecordFillsStateAndEndsWithTheScene)
{
    Body b;
    WriteScene(b, {});
    Feed(b);
    EXPECT_EQ(log.Joined(), "FishAdded(10,4,7,0,5,6,0,1) MissionStart(90,[8/0/5/0]) LotteryPoints(1200,44) "
                            "GameScene(3,[1000,2000,3000,4000,5000,6000],[0,1,2,3,4,5])");
    EXPECT_EQ(client.GetPayMode(), 2);
    EXPECT_EQ(client.GetShotPriceUnit(), 10u);
    EXPECT_EQ(client.GetIdleInterval(), 60000u);
    EXPECT_EQ(client.GetSeatCannonState(1), 7);
    EXPECT_EQ(client.GetSeatCannonState(0), -1);
    EXPECT_EQ(client.GetTaskUrl(), "http://task/");
    EXPECT_EQ(client.GetHitFishLimit(), 6);
    EXPECT_EQ(client.GetMaxMultipleIndex(), 13);
    EXPECT_EQ(client.GetMinMultipleIndex(), 1);
    EXPECT_EQ(client.GetDefaultMultipleIndex(), 2);
    EXPECT_EQ(client.GetSeatPatches(5), 50u);
    EXPECT_EQ(client.GetRuneFreezeCount(), 1u);
    EXPECT_EQ(client.GetRuneSummonCount(), 4u);
    EXPECT_TRUE(client.IsMissionActive());
    EXPECT_EQ(client.GetMissionTime(), 90u);
    EXPECT_EQ(client.GetLotteryFishCount(), 300u);
    EXPECT_EQ(client.GetFishBookKinds(), (std::vector<uint16_t>{4, 9}));
}

TEST_F(GameClientScene, MultipleLimitsAreOrderedThenIndexed)
{
    struct Case {
        uint16_t highest, lowest, deflt;
        uint16_t maxIdx, minIdx, defIdx;
    } cases[] = {
        {1000, 10, 20, 13, 1, 2},
        {100, 500, 800, 10, 10, 10},  // lowest above highest: all become highest
        {800, 300, 1, 22, 21, 21},    // default below lowest
        {800, 300, 9999, 22, 21, 22}, // default above highest
        {777, 1, 1, 1, 0, 0},         // a highest that is no multiple indexes as 1
    };
    for (const auto& c : cases) {
        Body b;
        SceneValues v;
        v.highest = c.highest, v.lowest = c.lowest, v.deflt = c.deflt;
        WriteScene(b, v);
        Feed(b);
        EXPECT_EQ(client.GetMaxMultipleIndex(), c.maxIdx) << c.highest;
        EXPECT_EQ(client.GetMinMultipleIndex(), c.minIdx) << c.highest;
        EXPECT_EQ(client.GetDefaultMultipleIndex(), c.defIdx) << c.highest;
    }
}

TEST_F(GameClientScene, MissionOnlyForAnActiveFlagAndASeatedChair)
{
    for (auto [active, chair] : {std::pair{false, uint16_t(2)}, std::pair{true, uint16_t(6)}}) {
        log.Clear();
        Body b;
        SceneValues v;
        v.mission = active, v.missionChair = chair;
        WriteScene(b, v);
        Feed(b);
        EXPECT_EQ(log.lines.size(), 3u) << log.Joined(); // fish, lottery, scene
        EXPECT_EQ(client.GetFishBookKinds().size(), 2u);
    }
}

TEST_F(GameClientScene, ShortRecordsKeepWhatWasReadAndStillRaiseTheScene)
{
    Body full;
    WriteScene(full, {});
    // Cut right after the scene number and the fish.
    const size_t afterFish = 4 + 2 + 2 + GameClient::kFishRecordSize;
    Feed(full, afterFish);
    EXPECT_EQ(log.Joined(), "FishAdded(10,4,7,0,5,6,0,1) GameScene(3,[0,0,0,0,0,0],[0,0,0,0,0,0])");
    EXPECT_EQ(client.GetPayMode(), 0);

    // A fish count that runs past the record spawns nothing.
    log.Clear();
    Body liar;
    liar.u32(0).u16(4).u16(100).fish(1, 1, 1, 1, 1, 1, 1, 1);
    Feed(liar);
    EXPECT_EQ(log.Joined(), "GameScene(4,[0,0,0,0,0,0],[0,0,0,0,0,0])");

    // Every cut of the record ends in exactly one scene signal, never a throw.
    for (size_t n = 0; n <= full.bytes().size(); ++n) {
        log.Clear();
        EXPECT_NO_THROW(Feed(full, n)) << n;
        ASSERT_FALSE(log.lines.empty()) << n;
        EXPECT_EQ(log.lines.back().rfind("GameScene(", 0), 0u) << n;
    }
}
