/*
 * Checks the bytes GameClient writes for each request: RecordingLink keeps every sent game frame
 * in games, and Last takes the only one sent since its previous call. It also covers cannon
 * multiples clamped by their value against the table limits, and a hit list trimmed to a limit.
 * Expected bodies are built field by field with Body and compared as byte strings.
 */
#include "net/GameClient.h"

#include "GameLinkSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct GameClientRequests : ::testing::Test {
    RecordingLink link;
    GameClient client{link, nullptr};

    // The one request sent since the last call, as (sub id, body).
    std::pair<uint16_t, std::string> Last()
    {
        // Exactly one frame must have been sent; clearing afterwards gives the next case a fresh
        // start.
        EXPECT_EQ(link.games.size(), 1u);
        if (link.games.empty())
            return {0, ""};
        auto s = link.games.back();
        link.games.clear();
        EXPECT_EQ(s.mainId, GameFrame::kGameMainId);
        return {s.subId, s.body};
    }
    // Drives the limits through a scene record given to DispatchTableMessage, as the real table
    // would.
    void SetMaxMultiple(uint16_t value)
    {
        // A scene record cut after the multiple limits sets them.
        Body b;
        // The zeros cover the fixed-size seat arrays and the fields after them, so the next u16
        // values land on the multiple limits.
        b.u32(0).u16(0).u16(0).u16(0).u32(1).u32(1).zeros(48 + 12 + 12 + 6 + 8).u32(0).u32(0).u16(0);
        // Hit limit 5, highest multiple value, then lowest and default both 1.
        b.u16(5).u16(value).u8(0).u16(1).u16(1);
        ClientPacket p = b.packet(GameFrame::kTableMainId, GameFrame::kTableScene);
        client.DispatchTableMessage(p);
    }
};
} // namespace

TEST_F(GameClientRequests, EachRequestIsWrittenFieldByField)
{
    struct Case {
        const char* name;
        std::function<void(GameClient&)> send;
        uint16_t sub;
        std::function<void(Body&)> body;
    } cases[] = {
        {"wealth", [](GameClient& c) { c.SendWealth(5000); }, 1, [](Body& b) { b.u32(5000); }},
        {"multiple", [](GameClient& c) { c.SendCannonMultiple(3); }, 2, [](Body& b) { b.u16(3); }},
        {"fire", [](GameClient& c) { c.SendFire(0x02000001, 0xFFD3); }, 3,
         [](Body& b) { b.u32(0x02000001).u16(0xFFD3); }},
        {"lock", [](GameClient& c) { c.SendLockFish(0); }, 5, [](Body& b) { b.u32(0); }},
        {"match notify", [](GameClient& c) { c.SendMatchNotify(); }, 6, [](Body&) {}},
        {"match value", [](GameClient& c) { c.SendMatchValue(0); }, 7, [](Body& b) { b.u32(0); }},
        {"unlock", [](GameClient& c) { c.SendUnlockCannon(21); }, 10, [](Body& b) { b.u16(21); }},
        {"item", [](GameClient& c) { c.SendUseItem(1003); }, 13, [](Body& b) { b.u32(1003); }},
        {"mission", [](GameClient& c) { c.SendMissionRequest(2); }, 14, [](Body& b) { b.u16(2); }},
        {"lottery", [](GameClient& c) { c.SendLotteryDraw(3); }, 120, [](Body& b) { b.u8(3); }},
    };
    for (const auto& c : cases) {
        c.send(client);
        Body want;
        c.body(want);
        auto [sub, body] = Last();
        EXPECT_EQ(sub, c.sub) << c.name;
        EXPECT_EQ(body, want.bytes()) << c.name;
    }
    // A wealth of 0 sends no request at all.
    client.SendWealth(0);
    EXPECT_TRUE(link.games.empty());
}

TEST_F(GameClientRequests, MultipleIsClampedByValueNotIndex)
{
    struct Case {
        uint16_t asked, sent;
    } cases[] = {
        {22, 22}, // 800 under the 1000 limit, though its index is higher
        {14, 13}, // 2000 above the limit
        {20, 13},
        {0, 0},
    };
    // Index 22 is 800 and passes under the 1000 limit despite its higher index; 14 and 20 exceed
    // it and are cut to 13.
    for (const auto& c : cases) {
        client.SendCannonMultiple(c.asked);
        Body want;
        want.u16(c.sent);
        EXPECT_EQ(Last().second, want.bytes()) << c.asked;
    }
    // Index 23 sends nothing.
    client.SendCannonMultiple(23);
    EXPECT_TRUE(link.games.empty());

    // Lowest multiple 300 (index 21) lifts anything cheaper.
    Body low;
    low.u16(300);
    ClientPacket p = low.packet(GameFrame::kGameMainId, GameClient::kMsgLowestMultiple);
    client.OnGameMessage(p);
    // Index 11 is below the lowest, so index 21 goes out instead.
    client.SendCannonMultiple(11);
    Body want;
    want.u16(21);
    EXPECT_EQ(Last().second, want.bytes());

    // With a highest of 9999, index 20 goes out unchanged.
    SetMaxMultiple(9999);
    client.SendCannonMultiple(20);
    Body top;
    top.u16(20);
    EXPECT_EQ(Last().second, top.bytes());
}

TEST_F(GameClientRequests, HitListIsCutToTheLimit)
{
    // Seven ids go out as a count of 5 and the first five.
    client.SendHitFish(0x01000002, 12, 45, {1, 2, 3, 4, 5, 6, 7}, 9, {100, 200}, {});
    Body want;
    // The trailing u16 is the length of the last list, empty here.
    want.u32(0x01000002).u16(12).u16(5).u32(1).u32(2).u32(3).u32(4).u32(5).u32(9).u16(0);
    auto [sub, body] = Last();
    EXPECT_EQ(sub, 4);
    EXPECT_EQ(body, want.bytes());

    client.SendHitFish(7, 0, 0, {}, 0, {}, {31, 32});
    Body want2;
    // The last list is written as its count 2 followed by both ids.
    want2.u32(7).u16(0).u16(0).u32(0).u16(2).u32(31).u32(32);
    EXPECT_EQ(Last().second, want2.bytes());
}
