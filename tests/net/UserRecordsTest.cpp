/*
 * Feeds user records and user sub-messages to a LobbySessionFixture session and checks the room's
 * users, seats, status and the signals raised. A record is a list of numbered fields. Fields 4 and
 * 14 set the nickname and wealth, 100, 101 and 103 set the table, chair and a status code, and 125
 * sets match membership. Events are compared as lines in emission order, so the tests fix the
 * order of change and status signals and the point where users are dropped from the room. Changed
 * bits can be read by listeners during emission and are clear afterwards.
 */
#include "LobbySessionFixture.h"

#include "model/Match.h"
#include "model/MatchInstance.h"

using lobbywire::Bytes;
using Lines = std::vector<std::string>;

TEST_F(LobbySessionFixture, NewAndKnownUsers)
{
    EnterRoom();
    FeedUser(2002, {});
    // An unknown id creates the user and announces it as an enter, even with no fields.
    EXPECT_EQ(events.Take(), (Lines{"UserEnter 2002 table=-1 chair=-1 status=0x0"}));
    // The nickname arrives as fixed bytes and reads back converted.
    FeedUser(2002, {{4, "\xd0\xa1\xd3\xe3"}, {7, "skipped"}, {14, "900"}});
    EXPECT_EQ(events.Take(), (Lines{"UserChanged 2002 table=-1 chair=-1 status=0x0"}));
    GameUser* u = Room()->FindUser(2002);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GetNickName(), "小鱼");
    EXPECT_EQ(u->GetWealth(), 900);
    // Field 4 set bit 3, so the changed bit is the field number minus one, as field 14 sets bit 13
    // below.
    EXPECT_FALSE(u->IsChanged(3)); // cleared after the announcement

    // Changed bits are visible to listeners during the emission.
    bool sawWealthBit = false;
    auto c = session.SigUserChanged.connect([&](GameUser* x) { sawWealthBit = x->IsChanged(13); });
    FeedUser(2002, {{14, "1000"}});
    c.disconnect();
    EXPECT_TRUE(sawWealthBit);
    events.Take();

    // A record cut short keeps the pairs before the break and announces nothing.
    std::string cut = lobbywire::UserRecord(2002, {{14, "5"}, {4, "abcdef"}});
    Feed(3, 1, cut.substr(0, cut.size() - 3));
    EXPECT_EQ(u->GetWealth(), 5);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(LobbySessionFixture, StatusCodesOfRecords)
{
    EnterRoom();
    // Codes map to status words: 5 to 4, 21 to 0x104, 0 to 0xFFFFFFFF, 2 to 1 and 36 to 0x203. The
    // user is removed after each case, so every case starts from a fresh enter.
    struct Case {
        const char* code;
        uint32_t status;
    } cases[] = {{"5", 4}, {"21", 0x104}, {"0", 0xFFFFFFFF}, {"2", 1}, {"36", 0x203}};
    for (const auto& c : cases) {
        FeedUser(3003, {{103, c.code}});
        GameUser* u = Room()->FindUser(3003);
        ASSERT_NE(u, nullptr) << c.code;
        EXPECT_EQ(u->GetStatus(), c.status) << c.code;
        Room()->RemoveUser(3003);
    }
}

TEST_F(LobbySessionFixture, PositionChanges)
{
    EnterRoom();
    FeedUser(2002, {});
    events.Take();
    // Taking a seat raises the change event first and the status event second.
    FeedUser(2002, {{100, "3"}, {101, "2"}, {103, "2"}});
    GameUser* u = Room()->FindUser(2002);
    ASSERT_NE(Room()->GetTable(3), nullptr);
    EXPECT_EQ(Room()->GetTable(3)->GetChairUser(2), u);
    EXPECT_EQ(u->GetStatus(), 1u);
    EXPECT_EQ(u->GetLastStatus(), 0u);
    EXPECT_EQ(events.Take(), (Lines{"UserChanged 2002 table=3 chair=2 status=0x1",
                                    "UserStatusChanged 2002 table=3 chair=2 status=0x1"}));

    // Same seat: only the status moves.
    FeedUser(2002, {{100, "3"}, {101, "2"}, {103, "5"}});
    // The seat did not move, so the last table stays 0xFFFF and only the status history shifts
    // from 1 to 4.
    EXPECT_EQ(u->GetStatus(), 4u);
    EXPECT_EQ(u->GetLastStatus(), 1u);
    EXPECT_EQ(u->GetLastTableId(), 0xFFFF);

    // Another chair of the same table, then watching.
    FeedUser(2002, {{100, "3"}, {101, "4"}, {103, "5"}});
    EXPECT_EQ(Room()->GetTable(3)->GetChairUser(2), nullptr);
    EXPECT_EQ(Room()->GetTable(3)->GetChairUser(4), u);
    EXPECT_EQ(u->GetLastChairId(), 2);
    // Status code 4 makes the user a watcher of table 3, which also frees chair 4.
    FeedUser(2002, {{100, "3"}, {101, "1"}, {103, "4"}});
    EXPECT_TRUE(u->InLookon());
    EXPECT_EQ(Room()->GetTable(3)->FindUser(2002), u);
    EXPECT_EQ(Room()->GetTable(3)->GetChairUser(4), nullptr);
    events.Take();

    // Leaving: another user is deleted after the status signal.
    FeedUser(2002, {{100, "65535"}});
    // Table 65535 stands the user up, and a user other than the own one is then removed from the
    // room.
    EXPECT_EQ(events.Take(), (Lines{"UserChanged 2002 table=-1 chair=-1 status=0x0",
                                    "UserStatusChanged 2002 table=-1 chair=-1 status=0x0"}));
    EXPECT_EQ(Room()->FindUser(2002), nullptr);
    EXPECT_TRUE(Room()->GetTable(3)->GetWatchers().empty());

    // The own user leaving forgets every other user.
    FeedUser(2002, {{100, "0"}, {101, "1"}, {103, "5"}});
    // The own user stays, while 2002, seated again at table 0 chair 1, is removed along with its
    // seat.
    FeedUser(kSelf, {{100, "65535"}});
    EXPECT_EQ(Room()->FindUser(2002), nullptr);
    EXPECT_EQ(Room()->FindUser(kSelf), Self());
    EXPECT_EQ(Room()->GetTable(0)->GetChairUser(0), nullptr);
    EXPECT_EQ(Room()->GetTable(0)->GetChairUser(1), nullptr);
}

TEST_F(LobbySessionFixture, StatusRoundsItemsAndShortValues)
{
    EnterRoom();
    FeedUser(2002, {{100, "0"}, {101, "1"}, {103, "2"}});
    events.Take();
    // Sub 2 with 0x15 sets status 0x104 and raises only the status event; the sub 3 that follows
    // for the same user raises the change event.
    Feed(3, 2, Bytes().U32(2002).U16(0).U8(0x15).U8(0).Str()); // playing, offline
    Feed(3, 2, Bytes().U32(4004).U16(0).U8(0x15).U8(0).Str()); // unknown: ignored
    Feed(3, 3, Bytes().U32(2002).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).Str());
    Feed(3, 7, Bytes().U32(88).U16(3).U16(0).U32(1).U32(2).Str());
    // Short values come as records. The extra byte 0xEE in the first is skipped, and the second
    // message stores 8 under 7 and 10 under 9.
    Feed(3, 9, Bytes().U16(1).Record(Bytes().U32(5).U16(6).U8(0xEE)).Str());
    Feed(3, 9, Bytes().U16(2).Record(Bytes().U32(7).U16(8)).Record(Bytes().U32(9).U16(10)).Str());
    // A free status for a seated user stands it up and drops it from the room in one step, raising
    // a single status event.
    Feed(3, 2, Bytes().U32(2002).U16(0).U8(0).U8(0).Str()); // free: leaves and is dropped
    EXPECT_EQ(events.Take(), (Lines{
                                 "UserStatusChanged 2002 table=0 chair=1 status=0x104",
                                 "UserChanged 2002 table=0 chair=1 status=0x104",
                                 "ItemChanged 88",
                                 "UserShortValuesChanged 5",
                                 "UserShortValuesChanged 0",
                                 "UserStatusChanged 2002 table=-1 chair=-1 status=0x100",
                             }));
    EXPECT_EQ(Room()->FindUser(2002), nullptr);
    EXPECT_EQ(Room()->GetTable(0)->GetChairUser(1), nullptr);
    ASSERT_NE(Self()->FindItem(88), nullptr);
    EXPECT_EQ(Self()->FindItem(88)->count, 3);
    EXPECT_EQ(Self()->GetShortValues().at(9), 10);
}

TEST_F(LobbySessionFixture, MatchMembership)
{
    EnterRoom(4, -1);
    Bytes def;
    def.U32(1).Fixed("m", 64).U16(1).U16(0).U32(0).U16(0).U16(0).U32(0).U8(0).Fixed("", 3);
    def.U32(0).U32(0).U32(2).U32(0).U32(0).U32(0).U32(0).U32(0).U8(0).U16(0);
    FeedRoom(801, def.Str());
    FeedRoom(802, Bytes().U16(1).U16(0).U32(2).Fixed("", 44).U8(255).Fixed("", 3).Str());
    events.Take();
    MatchInstance* inst = Room()->GetMatch()->GetInstance(1);

    // Field 125 with value 1 puts the user in the current instance.
    FeedUser(2002, {{125, "1"}}); // joins the current instance
    GameUser* u = Room()->FindUser(2002);
    EXPECT_EQ(u->GetMatchInstance(), inst);
    FeedUser(2002, {{125, "3"}});
    EXPECT_EQ(inst->GetFlaggedUserCount(), 1);
    FeedUser(2002, {{100, "65535"}}); // in an instance: kept
    EXPECT_EQ(Room()->FindUser(2002), u);
    events.Take();

    bool sawIndexCleared = false;
    // Bit 34 must be set while the instance change is announced; it is the same bit the match test
    // finds clear after the own user leaves.
    auto c = session.SigUserChanged.connect([&](GameUser* x) { sawIndexCleared = x->IsChanged(34); });
    FeedUser(2002, {{125, "0"}}); // leaves the instance, then a match room drops it
    c.disconnect();
    EXPECT_TRUE(sawIndexCleared);
    // With no instance left, the room drops the user, and both instance counts fall to zero.
    EXPECT_EQ(Room()->FindUser(2002), nullptr);
    EXPECT_EQ(inst->GetMatcherCount(), 0u);
    EXPECT_EQ(inst->GetFlaggedUserCount(), 0);
}

TEST_F(LobbySessionFixture, MatchRoomDropsASeatedUserOnlyAfterStandingItUp)
{
    EnterRoom(4, -1);
    FeedUser(2002, {{100, "0"}, {101, "3"}, {103, "5"}});
    events.Take();
    GameUser* seenAtTable = nullptr;
    // Records whether the user still had a table when the status signal fired.
    auto c = session.SigUserStatusChanged.connect([&](GameUser* u) { seenAtTable = u->GetTable() ? u : nullptr; });
    FeedUser(2002, {{14, "1"}}); // known, in no instance: dropped
    c.disconnect();
    // The change event still shows the old seat. By the status event the user is already standing,
    // so the listener sees no table.
    EXPECT_EQ(events.Take(), (Lines{"UserChanged 2002 table=0 chair=3 status=0x4",
                                    "UserStatusChanged 2002 table=-1 chair=-1 status=0x0"}));
    EXPECT_EQ(seenAtTable, nullptr);
    EXPECT_EQ(Room()->FindUser(2002), nullptr);
    EXPECT_EQ(Room()->GetTable(0)->GetChairUser(3), nullptr);
}
