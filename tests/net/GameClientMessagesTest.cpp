/*
 * Checks that GameClient::OnGameMessage turns each game-main message body into the signal that
 * GameSignalLog records as text. It also checks that per-chair state is stored only for chairs in
 * bounds, and that a short body throws ByteArchiveException without raising anything. Feed builds
 * a packet from a Body under the game main id and hands it straight to the client. Each check
 * compares the log's joined text, so the log must be cleared before every message.
 */
#include "net/GameClient.h"

#include "GameLinkSupport.h"
#include "GameSignalLog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct Fixture : ::testing::Test {
    RecordingLink link;
    GameClient client{link, nullptr};
    GameSignalLog log{client};

    // Only the sub id varies; the main id is always GameFrame::kGameMainId, so the sub id alone
    // picks the client's handler.
    void Feed(uint16_t id, const Body& b)
    {
        ClientPacket p = b.packet(GameFrame::kGameMainId, id);
        client.OnGameMessage(p);
    }
};
using GameClientMessages = Fixture;

// An empty signals string means the message must raise nothing, as for chair 7 in a catch, chair 6
// in 106 or the unhandled sub id 6.
struct MsgCase {
    const char* name;
    uint16_t id;
    std::function<void(Body&)> body;
    const char* signals;
};

// One fish record for the tide and summon cases; the tide's FishAdded line ends in 7000 and 65535,
// two values this body does not carry, and 0xFFF6 is logged as 65526.
void Fish(Body& b) { b.u32(77).u16(3).u32(12).u16(1).u16(0xFFF6).u16(20); }
} // namespace

TEST_F(GameClientMessages, EachMessageRaisesItsSignalWithDecodedValues)
{
    // Values show how fields decode: 0x01000005 logs as 16777221, uint64_t(-5) comes back as -5 so
    // the score is signed, and mission start's 0x10078 is logged as 120, the value of its low 16
    // bits.
    const MsgCase cases[] = {
        {"score add", 1, [](Body& b) { b.u16(2).u64(123456789012ull).u32(50); }, "SeatScoreAdd(2,123456789012,50)"},
        {"cannon", 2, [](Body& b) { b.u16(7).u16(22); }, "CannonChanged(7,22)"},
        {"fire", 3, [](Body& b) { b.u16(1).u32(0x01000005).u16(90).u64(999).u32(4); },
         "UserFire(1,90,16777221,999,4)"},
        {"catch", 4,
         [](Body& b) {
             // Chair 3, then three u32 values (11, 700, 10) that appear in the log as the second,
             // fourth and fifth arguments, then a count of two catch records.
             b.u16(3).u32(11).u32(700).u32(10).u16(2);
             // First record: two u32 values, two u16 values, then a one-entry list of the pair 9
             // and 2, logged as 9x2.
             b.u32(501).u32(300).u16(1).u16(2).u16(1).u32(9).u32(2);
             // Second record ends with an empty list, so nothing follows 65535 in its logged
             // entry.
             b.u32(502).u32(400).u16(0xFFFF).u16(0xFFFF).u16(0);
         },
         "CatchFish(3,11,[501/300/1/2/9x2;502/400/65535/65535],700,10)"},
        {"catch chair 6", 4, [](Body& b) { b.u16(6).u32(0).u32(1).u32(1).u16(0); }, "CatchFish(6,0,[],1,1)"},
        {"catch chair 7 dropped", 4, [](Body& b) { b.u16(7).u32(0).u32(1).u32(1); }, ""},
        {"lock", 5, [](Body& b) { b.u16(4).u32(88); }, "LockTarget(4,88)"},
        {"balance", 7, [](Body& b) { b.u32(1).u32(200).u64(5000); }, "OwnBalance(1,200,5000)"},
        {"version", 8, [](Body& b) { b.u8(1); }, "VersionCheck(true)"},
        {"cannon state", 9, [](Body& b) { b.u16(5).u16(7); }, "SeatCannonState(5,7)"},
        {"unlock", 10, [](Body& b) { b.u16(3).u16(14); }, "CannonUnlocked(3,14)"},
        {"unlock chair 4", 10, [](Body& b) { b.u16(4).u16(14); }, ""},
        {"unlock level 23", 10, [](Body& b) { b.u16(0).u16(23); }, ""},
        {"rune", 13, [](Body& b) { b.u16(0).u32(1003); }, "RuneUsed(0,1003)"},
        {"unknown 6", 6, [](Body& b) { b.u32(1); }, ""},
        {"scene switch", 101, [](Body& b) { b.u16(2); }, "SceneSwitch(2)"},
        {"fish batch", 102,
         [](Body& b) { b.u16(2).fish(1, 2, 3, 4, 5, 6, 7, 8).fish(9, 10, 11, 12, 13, 14, 15, 16); },
         "FishAdded(1,2,3,4,5,6,7,8) FishAdded(9,10,11,12,13,14,15,16)"},
        {"103", 103, [](Body& b) { b.u16(42); }, "Msg103(42)"},
        {"match info", 104, [](Body& b) { b.u32(1).u32(2); }, "MatchInfo(1,2)"},
        {"score set", 105, [](Body& b) { b.u16(9).u64(uint64_t(-5)); }, "SeatScoreSet(9,-5)"},
        {"106", 106, [](Body& b) { b.u16(1).u32(8); }, "Msg106(1,8)"},
        {"106 chair 6", 106, [](Body& b) { b.u16(6).u32(8); }, ""},
        {"mission start", 107, [](Body& b) { b.u32(0x10078).u16(1).u16(5).u16(1).u16(3).u16(9); },
         "MissionStart(120,[5/1/3/9])"},
        {"mission progress", 108, [](Body& b) { b.u16(2).u16(0); }, "MissionProgress(2,[])"},
        {"mission end", 109, [](Body& b) { b.u16(3); }, "MissionEnd(3)"},
        {"mission ranks", 110, [](Body& b) { b.u16(1).u16(2).u16(3).u16(4).u16(5).u16(6); },
         "MissionRanks([1,2,3,4,5,6])"},
        {"patches", 111, [](Body& b) { b.u16(5).u32(30); }, "SeatPatches(5,30)"},
        {"numbers add", 113, [](Body& b) { b.u16(1).u32(2).u32(3); }, "SeatNumbersAdd(1,2,3)"},
        {"mission reward", 114, [](Body& b) { b.u16(3); }, "MissionReward(3)"},
        {"mission expand", 115, [](Body& b) { b.u32(77); }, "MissionExpandUpdate(77)"},
        {"lottery result", 120, [](Body& b) { b.u8(4); }, "LotteryResult(4)"},
        {"lottery points", 121, [](Body& b) { b.u32(1500).u32(300); }, "LotteryPoints(1500,44)"},
        {"tide", 130, Fish, "FishAdded(77,3,12,1,65526,20,7000,65535) FishTideWarning()"},
        {"summon", 131, [](Body& b) { b.u16(2); Fish(b); }, "SummonFish(2,77,3,12,1,65526,20)"},
    };
    // The log is cleared before each case so the expectation sees only that message's signals; the
    // case name labels any failure.
    for (const auto& c : cases) {
        log.Clear();
        Body b;
        c.body(b);
        Feed(c.id, b);
        EXPECT_EQ(log.Joined(), c.signals) << c.name;
    }
}

TEST_F(GameClientMessages, PerChairStateFollowsTheChairBounds)
{
    Body s1; s1.u16(2).u64(500).u32(1);
    Feed(1, s1);
    Body s7; s7.u16(7).u64(900).u32(1);
    Feed(1, s7);
    // Chair 7 is out of range, so its score add raises its signal but stores nothing and the seat
    // reads 0.
    EXPECT_EQ(client.GetSeatScore(2), 500);
    EXPECT_EQ(client.GetSeatScore(7), 0);

    // The level is stored after the signal, so a handler still sees the old one.
    uint16_t seenLevel = 0xFFFF;
    // The handler reads the level during the signal, so it sees 0 before 12 is stored.
    client.SigCannonChanged().connect([&](uint16_t chair, uint16_t) { seenLevel = client.GetSeatCannonLevel(chair); });
    Body c1; c1.u16(1).u16(12);
    Feed(2, c1);
    EXPECT_EQ(seenLevel, 0);
    EXPECT_EQ(client.GetSeatCannonLevel(1), 12);

    // Cannon state is kept only for the four lower chairs; the signal fires for all.
    Body st3; st3.u16(3).u16(6);
    Feed(9, st3);
    Body st4; st4.u16(4).u16(6);
    Feed(9, st4);
    EXPECT_EQ(client.GetSeatCannonState(3), 6);
    // Chair 4 keeps no cannon state; the getter reports -1 for it.
    EXPECT_EQ(client.GetSeatCannonState(4), -1);

    Body p; p.u16(5).u32(40);
    Feed(111, p);
    EXPECT_EQ(client.GetSeatPatches(5), 40u);

    Body low; low.u16(300);
    Feed(112, low);
    // Sub id 112 carries a lowest multiple; 300 is the multiple at index 21.
    EXPECT_EQ(client.GetMinMultipleIndex(), 21);
    Body bad; bad.u16(250);
    Feed(112, bad);
    // 250 is not a listed multiple and falls back to index 1.
    EXPECT_EQ(client.GetMinMultipleIndex(), 1);
}

TEST_F(GameClientMessages, ShortMessagesThrowAndCutBatchesSpawnNothing)
{
    Body batch;
    // The count says 3 but only two records follow; the throw comes before any FishAdded, so the
    // batch is read whole before it is signalled.
    batch.u16(3).fish(1, 1, 1, 1, 1, 1, 1, 1).fish(2, 2, 2, 2, 2, 2, 2, 2);
    ClientPacket p = batch.packet(GameFrame::kGameMainId, 102);
    EXPECT_THROW(client.OnGameMessage(p), ByteArchiveException);
    EXPECT_TRUE(log.lines.empty());

    Body fire;
    fire.u16(1).u32(5).u16(0).u64(123).u32(0);
    // Every prefix of the fire body, from 0 bytes to one short of whole, must throw, and none may
    // raise a signal or touch the seat score.
    for (size_t n = 0; n < fire.bytes().size(); ++n) {
        ClientPacket cut = fire.cut(GameFrame::kGameMainId, 3, n);
        EXPECT_THROW(client.OnGameMessage(cut), ByteArchiveException) << n;
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(client.GetSeatScore(1), 0);

    // A catch list whose count runs past the body raises nothing.
    Body catchMsg;
    // Count 60000 with a single partial record after it.
    catchMsg.u16(0).u32(0).u32(10).u32(1).u16(60000).u32(1).u32(2);
    ClientPacket c = catchMsg.packet(GameFrame::kGameMainId, 4);
    EXPECT_THROW(client.OnGameMessage(c), ByteArchiveException);
    EXPECT_TRUE(log.lines.empty());
}
