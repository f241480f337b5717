/*
 * Feeds raw lobby packets, built with lobbywire helpers, into the fixture's recording lobby
 * session. It checks the events logged, the room and users built, the requests written byte for
 * byte and the stderr line printed for a message too short to read. Feed hands one packet, named
 * by main and sub id, to the session; events.Take returns and clears the logged lines; sent holds
 * each packet the session would write.
 */
#include "LobbySessionFixture.h"

#include "base/ByteArchive.h"

using lobbywire::Bytes;
using Lines = std::vector<std::string>;

// Only main 1, sub 2 relays from server 100 with a full header become a GameMessage, printed as
// 1005/7 and the payload in hex; the short, unknown-server and wrong-sub relays produce nothing.
TEST_F(LobbySessionFixture, RelayFromServers)
{
    EnterRoom();
    Feed(1, 2, std::string("\x64\x00\x07", 3)); // too short for the relay header
    Feed(1, 2, lobbywire::Relay(100, 7, ""));
    Feed(1, 2, lobbywire::Relay(100, 7, "abc"));
    Feed(1, 2, lobbywire::Relay(102, 7, "abc")); // no such server
    Feed(1, 1, lobbywire::Relay(100, 7, "abc")); // wrong direction
    EXPECT_EQ(events.Take(), (Lines{"GameMessage 1005/7 ", "GameMessage 1005/7 616263"}));
}

TEST_F(LobbySessionFixture, RoomRecord)
{
    lobbywire::RoomRecord r;
    r.selfId = kSelf;
    r.table = 0x20003; // only the low 16 bits name the table
    r.roomValue = 9;
    r.roomId = 12;
    r.roomType = 4;
    r.chairs = 6;
    r.name = std::string("\xc4\xcf\xb3\xc7", 4); // GBK
    r.rule = 0x1000;
    // Main 2, sub 1 carries the room record, which creates the room, the table it names and the
    // own user.
    Feed(2, 1, r.Body());
    ASSERT_NE(Room(), nullptr);
    ASSERT_NE(Self(), nullptr);
    EXPECT_EQ(Room()->GetId(), 12u);
    // The GBK name bytes are stored converted to UTF-8.
    EXPECT_EQ(Room()->GetName(), "南城");
    EXPECT_EQ(Room()->GetRoomType(), 4u);
    EXPECT_EQ(Room()->GetRoomValue(), 9);
    EXPECT_TRUE(Room()->HasRoomRule(0x1000));
    EXPECT_EQ(Self()->GetId(), kSelf);
    EXPECT_EQ(Room()->FindUser(kSelf), Self());
    ASSERT_NE(Room()->GetTable(3), nullptr);
    EXPECT_EQ(Room()->GetTable(3)->GetChairCount(), 6);
    EXPECT_FALSE(session.IsNewLobby());

    // A second record renames and adds a table; users stay.
    FeedUser(2002, {});
    r.name = "second";
    r.table = 5;
    r.roomId = 99;
    Feed(2, 1, r.Body());
    // The room id stays 12 although the second record says 99.
    EXPECT_EQ(Room()->GetId(), 12u);
    EXPECT_EQ(Room()->GetName(), "second");
    EXPECT_NE(Room()->GetTable(5), nullptr);
    EXPECT_NE(Room()->FindUser(2002), nullptr);
    EXPECT_EQ(Room()->FindUser(kSelf), Self());

    // Too short: dropped before anything is made.
    RecordingLobbySession fresh;
    // Cut to 343 bytes the record is too short, so the session prints main, sub and size to stderr
    // and builds no room.
    ClientPacket cut = lobbywire::Packet(2, 1, r.Body().substr(0, 343));
    testing::internal::CaptureStderr();
    fresh.HandlePacket(cut);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "M:2, S:1; size:343\n");
    EXPECT_EQ(fresh.GetRoom(), nullptr);
}

// Per these cases, versions 258 and 257 give a new lobby, while 258 with 256 and 257 with 300 do
// not; audition fields are read either way.
TEST_F(LobbySessionFixture, LobbyVersionsAndAudition)
{
    struct Case {
        uint32_t v1, v2;
        bool isNew;
    } cases[] = {{258, 257, true}, {258, 256, false}, {257, 300, false}};
    for (const auto& c : cases) {
        RecordingLobbySession s;
        lobbywire::RoomRecord r;
        r.roomType = 5;
        r.versions = true;
        r.version1 = c.v1;
        r.version2 = c.v2;
        r.auditionId = 77;
        r.auditionFlag = 1;
        ClientPacket p = lobbywire::Packet(2, 1, r.Body());
        s.HandlePacket(p);
        EXPECT_EQ(s.IsNewLobby(), c.isNew);
        ASSERT_NE(s.GetRoom(), nullptr);
        EXPECT_EQ(s.GetRoom()->GetAuditionId(), 77u);
        EXPECT_EQ(s.GetRoom()->GetAuditionFlag(), 1);
        s.SendBankWithdraw("pw", 5, 1);
        ASSERT_EQ(s.sent.size(), 1u);
        // A bank withdraw request ends with a byte that is 1 for a new lobby and 0 otherwise.
        EXPECT_EQ(s.sent[0].GetPayload().back(), c.isNew ? 1 : 0);
    }
}

TEST_F(LobbySessionFixture, RequestsByteForByte)
{
    EnterRoom();
    const std::string longText(2000, 'x');
    ClientPacket game(0, 0, 0x33);
    game.SetPayload("GM");
    ClientPacket option(0, 0, 0);
    option.SetPayload("OP");

    session.SendGameMessage(game);
    session.SendGameOption(&option, 5);
    session.SendGameOption(nullptr, 0);
    session.SendChat(longText, 0, 0xFFFFFF);
    session.SendChat("你好", 2002, 0x10);
    session.SendBankPassword(std::string(40, 'p'), 2);
    session.SendBankWithdraw("abc", 1000, 2);
    session.SendRequestVerifyCode();
    session.SendRechallenge();
    session.SendBuyItem(0x01020304, 3);
    session.SendExitGame();
    session.SendOpenBank();
    session.SendWebCommand("打开");

    // Room request body: the 101 server prefix, the request sub id, then the request data.
    auto room = [](uint16_t sub, const std::string& body) { return Bytes().U16(101).U16(sub).Raw(body).Str(); };
    // Chat record: text byte length (2000 here, uncut), a u16, colour, sender, receiver, a u32,
    // then the text in a 1024-byte field cut to 1023 bytes so one zero byte remains.
    const std::string chatLong = Bytes().U16(2000).U16(0).U32(0xFFFFFF).U32(kSelf).U32(0).U32(0)
                                     .Fixed(std::string(1023, 'x'), 1024).Str();
    const std::string chatShort = Bytes().U16(4).U16(0).U32(0x10).U32(kSelf).U32(2002).U32(0)
                                      .Fixed("\xc4\xe3\xba\xc3", 1024).Str();
    struct Expect {
        uint16_t main, sub;
        std::string body;
    } expected[] = {
        {1, 1, Bytes().U16(100).U16(0x33).Raw("GM").Str()},
        {1, 1, room(1, "\x01OP")},
        {1, 1, room(1, std::string(1, '\0'))},
        {1, 1, room(200, chatLong)},
        {1, 1, room(200, chatShort)},
        {1, 1, room(701, Bytes().Fixed(std::string(31, 'p'), 32).U8(2).Str())},
        {1, 1, room(702, Bytes().Fixed("abc", 32).U32(1000).U8(2).Str())},
        {1, 1, room(704, "")},
        {1, 1, room(807, "")},
        {1, 1, room(509, Bytes().U32(0x01020304).U16(3).Str())},
        {4, 2, ""},
        {4, 6, ""},
        {4, 14, Bytes().String("\xb4\xf2\xbf\xaa").Str()},
    };
    ASSERT_EQ(session.sent.size(), std::size(expected));
    for (size_t i = 0; i < session.sent.size(); ++i) {
        const ClientPacket& p = session.sent[i];
        EXPECT_EQ(p.GetTag(), 0) << i;
        EXPECT_EQ(p.GetMainId(), expected[i].main) << i;
        EXPECT_EQ(p.GetSubId(), expected[i].sub) << i;
        EXPECT_EQ(SessionEventLog::Hex(p.GetPayload()), SessionEventLog::Hex(expected[i].body)) << i;
    }
    // The long chat packet is the 4-byte relay prefix plus a fixed-size chat record, whatever the
    // text length.
    EXPECT_EQ(session.sent[3].Size(), 4 + GameIpcSession::kChatRecordSize);
}

// Under main 4, sub 1 logs InitFinished, sub 2 Closed, and sub 10 leaves the own table only when
// seated; unknown subs and mains log nothing.
TEST_F(LobbySessionFixture, LobbyControl)
{
    Feed(4, 10, ""); // before the room: nothing to leave
    EnterRoom(1, 2);
    Feed(4, 1, "");
    Feed(4, 2, "");
    Feed(4, 10, "");
    EXPECT_EQ(events.Take(), (Lines{"InitFinished", "Closed", "UserStatusChanged 1001 table=-1 chair=-1 status=0x0"}));
    EXPECT_EQ(Room()->GetTable(0)->GetChairUser(2), nullptr);
    // Leaving remembers the table it left.
    EXPECT_EQ(Self()->GetLastTableId(), 0);
    Feed(4, 10, ""); // free now: nothing
    Feed(4, 99, "");
    Feed(9, 1, "");
    EXPECT_TRUE(events.Take().empty());
}

// Each short body is dropped with a stderr line naming main, sub and whole payload size; relay
// sizes include the 4-byte relay prefix, e.g. 7 + 4 = 11.
TEST_F(LobbySessionFixture, ShortMessagesAreLoggedAndDropped)
{
    EnterRoom();
    struct Case {
        uint16_t main, sub;
        std::string body;
        const char* log;
    } cases[] = {
        {3, 3, std::string(10, '\0'), "M:3, S:3; size:10\n"},
        {3, 2, std::string(7, '\0'), "M:3, S:2; size:7\n"},
        {3, 7, std::string(15, '\0'), "M:3, S:7; size:15\n"},
        {1, 2, lobbywire::Relay(101, 701, std::string(7, '\0')), "M:1, S:2; size:11\n"},
        {1, 2, lobbywire::Relay(101, 801, std::string(119, '\0')), "M:1, S:2; size:123\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        Feed(c.main, c.sub, c.body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    }
    EXPECT_TRUE(events.Take().empty());
}
