/*
 * Drives GameClient through a CapturingSession fake: the fixture seats the own user at table 0,
 * chair 2, builds the client and hooks each client signal into a GameSignalLog, so a test reads
 * what fired as one space-separated string. Tests feed session signals for users entering,
 * changing status and leaving; table messages built with Body; relayed packets through
 * HandlePacket. They then compare the logged signals and the client's getters. Take clears the
 * log, so each expectation covers only what happened since the previous Take.
 */
#include "net/GameClient.h"

#include "GameSessionSupport.h"
#include "GameSignalLog.h"

#include "model/UserChatMsg.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Id of the own user: FeedRoomRecord makes it the session's self user, and message bodies use it
// to name the own user.
constexpr uint32_t kSelf = 100;

// Own user seated at table 0, chair 2; the client built on the session.
struct GameFrameTest : ::testing::Test {
    CapturingSession session;
    // Places, re-statuses and removes users through the same session the client listens to, so
    // each move reaches the client as a session signal.
    TableUsers users{session};
    std::unique_ptr<GameClient> client;
    // Recreated together with the client; every hook below appends through this pointer.
    std::unique_ptr<GameSignalLog> log;
    GameUser* self = nullptr;

    // The room record must create the own user before it can be seated, and the client is built
    // last so its own table is already known when the first test checks it.
    void SetUp() override
    {
        FeedRoomRecord(session, kSelf, 0);
        self = session.GetSelfUser();
        users.Place(self, 0, 2, GameUser::kPlay);
        MakeClient();
    }
    void MakeClient()
    {
        // GameSignalLog is built on *client, so the old log is dropped before the client it refers
        // to is replaced.
        log.reset();
        client = std::make_unique<GameClient>(session);
        log = std::make_unique<GameSignalLog>(*client);
        // Users print as their id, or null when a signal passes none, e.g. a chat to everyone has
        // no receiver.
        auto name = [](GameUser* u) { return u ? std::to_string(u->GetId()) : std::string("null"); };
        // Connects a one-user signal so each emission appends tag(id), e.g. Ready(7).
        auto hook1 = [&](auto& sig, std::string tag) {
            sig.connect([this, tag, name](GameUser* u) { log->lines.push_back(tag + "(" + name(u) + ")"); });
        };
        hook1(client->SigUserEnter(), "UserEnter");
        hook1(client->SigUserLeaveTable(), "UserLeave");
        hook1(client->SigUserReady(), "Ready");
        hook1(client->SigUserPlay(), "Play");
        hook1(client->SigUserSit(), "Sit");
        hook1(client->SigUserLookon(), "Lookon");
        hook1(client->SigUserOffline(), "Offline");
        hook1(client->SigUserReconnect(), "Reconnect");
        hook1(client->SigUserInfoChanged(), "InfoChanged");
        hook1(client->SigGmKickUser(), "GmKick");
        hook1(client->SigUserNotice2004(), "Notice2004");
        // Chat logs sender, receiver, colour in decimal and text, so colour 0xFFFFFF prints as
        // 16777215.
        client->SigUserChat().connect([this, name](UserChatMsg* m) {
            log->lines.push_back("Chat(" + name(m->sender) + "," + name(m->receiver) + "," +
                                 std::to_string(m->colour) + "," + m->text + ")");
        });
        client->SigUserText().connect([this, name](GameUser* u, const std::string& t) {
            log->lines.push_back("Text(" + name(u) + "," + t + ")");
        });
        client->SigTableNotice().connect([this, name](uint8_t k, GameUser* u) {
            log->lines.push_back("Notice(" + std::to_string(k) + "," + name(u) + ")");
        });
        client->SigUserKicked().connect([this, name](GameUser* a, GameUser* b) {
            log->lines.push_back("Kicked(" + name(a) + "," + name(b) + ")");
        });
        client->SigUserPairNotice().connect([this, name](GameUser* a, GameUser* b) {
            log->lines.push_back("Pair(" + name(a) + "," + name(b) + ")");
        });
        client->SigUserPairValue().connect([this, name](GameUser* a, GameUser* b, uint32_t v) {
            log->lines.push_back("PairValue(" + name(a) + "," + name(b) + "," + std::to_string(v) + ")");
        });
    }
    // A table message as the session hands it over.
    void Table(uint16_t sub, const Body& b)
    {
        // Wraps the body under the table main id with the given sub id and pushes it through the
        // session's room-game signal, the path by which table messages reach the client.
        ClientPacket p = b.packet(GameFrame::kTableMainId, sub);
        session.SigRoomGameMessage(p);
    }
    // Tests that only want to skip setup noise call this once and discard the result.
    std::string Take()
    {
        std::string s = log->Joined();
        log->Clear();
        return s;
    }
};
} // namespace

TEST_F(GameFrameTest, OwnUserAndTableComeFromTheSession)
{
    EXPECT_EQ(client->GetOwnUser(), self);
    EXPECT_EQ(client->GetOwnTable(), self->GetTable());
    EXPECT_EQ(client->GetMyChairId(), 2);

    // The last multiple is in extra game data slot 2.
    struct Case {
        const char* stored;
        uint16_t index, usable;
    } cases[] = {{"300", 21, 21}, {"250", 11, 11}, {"2000", 14, 13}, {"0", 0, 0}, {"20000", 0, 0}};
    for (const auto& c : cases) {
        self->ApplyRecordValue(128, c.stored);
        EXPECT_EQ(client->GetMyMultipleIndex(), c.index) << c.stored;
        EXPECT_EQ(client->GetUsableMultipleIndex(), c.usable) << c.stored;
    }
}

// Only users at the own table raise signals: user 8 sits at table 1, so no UserEnter(8) appears.
TEST_F(GameFrameTest, StatusChangesOfTableUsers)
{
    GameUser* other = users.Add(7, 0, 1, GameUser::kSit);
    users.Add(8, 1, 1, GameUser::kSit);  // another table
    GameUser* fresh = users.Add(9, 0, 3, GameUser::kSit);
    EXPECT_EQ(Take(), "UserEnter(7) UserEnter(9)");

    struct Step {
        uint32_t status;
        const char* signals;
    } steps[] = {
        {GameUser::kReady, "Ready(7)"},
        {GameUser::kPlay, "Play(7)"},
        {GameUser::kReady | GameUser::kStatusOffline, "Offline(7)"}, // offline wins over the byte change
        {GameUser::kPlay, "Reconnect(7)"},
        {GameUser::kSit, "Sit(7)"},
        {5, ""},
    };
    // Steps run in order on user 7 and each expects exactly the signals listed, so Reconnect is
    // expected only because the previous step left the user offline; status 5 is expected to raise
    // nothing.
    for (const auto& s : steps) {
        users.Status(other, s.status);
        EXPECT_EQ(Take(), s.signals) << s.status;
    }

    // A user of this table leaves; one of another table leaving is not ours.
    users.Leave(fresh);
    EXPECT_EQ(Take(), "UserLeave(9)");
    users.Leave(session.GetRoom()->FindUser(8));
    EXPECT_EQ(Take(), "");

    // InfoChanged fires for users of the own table, the own user included.
    session.SigUserChanged(other);
    session.SigUserChanged(self);
    session.SigUserChanged(session.GetRoom()->FindUser(8)); // at no table now, ours is known
    EXPECT_EQ(Take(), "InfoChanged(7) InfoChanged(100)");
}

// After the own user leaves, the client drops its table and the stored table texts, and ignores
// table activity until a status change shows the own user seated again.
TEST_F(GameFrameTest, OwnUserLeavingForgetsTheTableUntilSeenAgain)
{
    GameUser* other = users.Add(7, 0, 1, GameUser::kSit);
    Body texts;
    texts.str("a").str("b");
    Table(GameFrame::kTableTexts, texts);
    // Discards the TableTexts signal so the next check sees only the leave.
    Take();

    users.Leave(self);
    EXPECT_EQ(Take(), "UserLeave(100)");
    EXPECT_EQ(client->GetOwnTable(), nullptr);
    EXPECT_EQ(client->GetTableText1(), "");

    // With no own table, neither user 7 turning ready nor a GM kick naming user 7 reaches the log.
    users.Status(other, GameUser::kReady);
    Body kick;
    kick.u32(7);
    Table(GameFrame::kTableGmKick, kick);
    EXPECT_EQ(Take(), "");

    // Sitting down again makes the table known, then announces the own user.
    users.Place(self, 0, 4, GameUser::kSit);
    // The user's status is set before the session signal is raised, so the change the client
    // handles already shows the own user sitting.
    self->UpdateStatus(GameUser::kSit);
    session.SigUserStatusChanged(self);
    EXPECT_EQ(client->GetOwnTable(), self->GetTable());
    EXPECT_EQ(Take(), "UserEnter(100)");
}

TEST_F(GameFrameTest, TableMessagesFindUsersOfTheOwnTable)
{
    users.Add(7, 0, 1, GameUser::kSit);
    users.Add(8, 1, 0, GameUser::kSit);
    Take();
    // Chair-based messages resolve chairs at the own table: chair 1 is user 7 and chair 2 the own
    // user, while empty chair 5 and chair 60000 raise nothing. Id-based ones drop the message when
    // a named user is at another table, as user 8 is.
    struct Case {
        const char* name;
        uint16_t sub;
        std::function<void(Body&)> body;
        const char* signals;
    } cases[] = {
        {"chat to all", 1002, [](Body& b) { b.u32(7).u32(0).u32(0xFFFFFF).compact("hi"); }, "Chat(7,null,16777215,hi)"},
        {"chat to self", 1002, [](Body& b) { b.u32(7).u32(kSelf).u32(1).compact("yo"); }, "Chat(7,100,1,yo)"},
        {"chat other table", 1002, [](Body& b) { b.u32(8).u32(0).u32(1).compact("x"); }, ""},
        {"user text", 1005, [](Body& b) { b.u16(1).str("gg"); }, "Text(7,gg)"},
        {"user text empty chair", 1005, [](Body& b) { b.u16(5).str("gg"); }, ""},
        {"user text chair 60000", 1005, [](Body& b) { b.u16(60000).str("gg"); }, ""},
        {"notice kind 1", 1006, [](Body& b) { b.u8(1).u16(2); }, "Notice(1,100)"},
        {"notice kind 2", 1006, [](Body& b) { b.u8(2); }, "Notice(2,null)"},
        {"kicked", 1009, [](Body& b) { b.u32(7).u32(kSelf); }, "Kicked(7,100)"},
        {"kicked unknown", 1009, [](Body& b) { b.u32(7).u32(8); }, ""},
        {"gm kick", 1010, [](Body& b) { b.u32(kSelf); }, "GmKick(100)"},
        {"pair value", 1019, [](Body& b) { b.u32(7).u32(55).u32(kSelf); }, "PairValue(7,100,55)"},
        {"pair", 1022, [](Body& b) { b.u16(2).u16(1); }, "Pair(100,7)"},
        {"notice 2004", 2004, [](Body& b) { b.u16(1); }, "Notice2004(7)"},
        {"system", 1003, [](Body& b) { b.u32(2).u32(3).compact("msg"); }, "SystemMessage(2,3,msg)"},
        {"flag", 1018, [](Body& b) { b.u8(1); }, "TableFlag(true)"},
        {"dissolved", 1011, [](Body& b) { b.u8(4); }, "TableDissolved(4)"},
        {"leave reason", 1012, [](Body& b) { b.u8(5); }, "LeaveTableReason(5)"},
        {"value set", 1015, [](Body& b) { b.u32(9); }, "TableValueSet()"},
        {"value", 1021, [](Body& b) { b.u32(10); }, "TableValue(10)"},
        {"complain", 2001, [](Body& b) { b.u32(11); }, "ComplainResult(11)"},
        {"open url", 2002, [](Body& b) { b.str("http://x/").u32(2); }, "OpenUrl(http://x/,2)"},
        {"texts", 2003, [](Body& b) { b.str("t1").str("t2"); }, "TableTexts()"},
        {"enter", 1004, [](Body&) {}, "EnterTable()"},
        {"unknown", 1013, [](Body& b) { b.u32(1); }, ""},
    };
    // Cases share one client and run in order: 1015 stores 9 and 1021 only reports 10 through its
    // signal, so GetTableValue still reads 9 at the end; 2003 leaves "t2" as text 2.
    for (const auto& c : cases) {
        Body b;
        c.body(b);
        Table(c.sub, b);
        EXPECT_EQ(Take(), c.signals) << c.name;
    }
    EXPECT_EQ(client->GetTableValue(), 9u);
    EXPECT_EQ(client->GetTableText2(), "t2");
}

// Room-server texts relayed through the session arrive as SystemMessage with two numbers taken
// from the kind and the text converted to UTF-8; an empty text still fires the signal.
TEST_F(GameFrameTest, RoomSystemTextsReachTheSystemMessageSignal)
{
    struct Case {
        uint16_t kind;
        std::string text; // GBK, as the room server sends it
        const char* signal;
    } cases[] = {
        {0x0408, "\xc4\xe3\xba\xc3", "SystemMessage(2,3,\xe4\xbd\xa0\xe5\xa5\xbd)"},
        {0x1010, "x", "SystemMessage(4,4,x)"},
        {0x0301, "", "SystemMessage(0,0,)"},
    };
    for (const auto& c : cases) {
        Body relay;
        // Relay body: source server, a second u16, the kind, the text length as u16, then the raw
        // text bytes.
        relay.u16(GameIpcSession::kServerRoom).u16(300).u16(c.kind).u16(c.text.size()).raw(c.text);
        ClientPacket p = relay.packet(GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
        session.HandlePacket(p);
        EXPECT_EQ(Take(), c.signal) << c.kind;
    }
}

// Settings carry a byte and one or two u32 values: the 9-byte body sets both values and the 5-byte
// body only the first, so value2 keeps 50 while value and byte take the later 41 and 4.
TEST_F(GameFrameTest, SettingsTakeTheSecondValueOnlyWhenPresent)
{
    Body nine;
    nine.u8(3).u32(40).u32(50);
    Table(GameFrame::kTableSettings, nine);
    Body five;
    five.u8(4).u32(41);
    Table(GameFrame::kTableSettings, five);
    EXPECT_EQ(client->GetTableByte(), 4);
    EXPECT_EQ(client->GetTableValue(), 41u);
    EXPECT_EQ(client->GetTableValue2(), 50u);

    Body flag;
    flag.u8(0x80); // not true: a byte above 127 reads as false
    Table(GameFrame::kTableGameFlag, flag);
    EXPECT_EQ(client->GetGameFlag(), 0);
}

TEST_F(GameFrameTest, ShortTableMessagesAreLoggedAndDroppedByThePump)
{
    // Through the relay: the session catches the short read and goes on.
    Body relay;
    // The fire message is relayed from the game server with a body shorter than its reader needs.
    relay.u16(GameIpcSession::kServerGame).u16(GameClient::kMsgUserFire).u16(1).u32(5);
    ClientPacket p = relay.packet(GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
    EXPECT_NO_THROW(session.HandlePacket(p));
    EXPECT_EQ(Take(), "");

    Body shortChat;
    // Chat is read as sender, receiver, colour and text; stopping after the receiver leaves the
    // read short, and direct dispatch lets the exception escape.
    shortChat.u32(7).u32(0);
    ClientPacket c = shortChat.packet(GameFrame::kTableMainId, GameFrame::kTableChat);
    EXPECT_THROW(client->DispatchTableMessage(c), ByteArchiveException);
}

// Seat scores are set for chairs 1 and 3 through game messages; a seated player leaving resets its
// seat, a watcher leaving does not.
TEST_F(GameFrameTest, ChairResetOnEnterAndLeave)
{
    GameUser* other = users.Add(7, 0, 1, GameUser::kSit);
    GameUser* watcher = users.Add(9, 0, 3, GameUser::kLookon);
    Take();
    for (uint16_t chair : {1, 3}) {
        Body score;
        // Score message: chair, a u64 score of 900, then a u32.
        score.u16(chair).u64(900).u32(0);
        ClientPacket p = score.packet(GameFrame::kGameMainId, GameClient::kMsgSeatScoreAdd);
        session.SigGameMessage(p);
    }
    // A watcher leaving leaves the seat it watched alone.
    users.Leave(watcher);
    EXPECT_EQ(client->GetSeatScore(3), 900);
    users.Leave(other);
    EXPECT_EQ(client->GetSeatScore(1), 0);
    // A reset seat reads score 0 and cannon state -1.
    EXPECT_EQ(client->GetSeatCannonState(1), -1);
}

// Fire is relayed to the game server, exit becomes a control close packet, and a game option is
// relayed to the room server with its payload after the option byte.
TEST_F(GameFrameTest, RequestsLeaveThroughTheSessionRelay)
{
    client->SendFire(0x02000001, 30);
    client->SendExitGame();
    ClientPacket payload;
    ByteArchive(payload).WriteU8(9);
    client->SendGameOption(1, &payload);
    ASSERT_EQ(session.sent.size(), 3u);

    Body fire;
    fire.u16(GameIpcSession::kServerGame).u16(GameClient::kReqFire).u32(0x02000001).u16(30);
    EXPECT_EQ(session.sent[0].mainId, GameIpcSession::kMainRelay);
    EXPECT_EQ(session.sent[0].subId, GameIpcSession::kSubRelayToServer);
    EXPECT_EQ(session.sent[0].body, fire.bytes());
    EXPECT_EQ(session.sent[1].mainId, GameIpcSession::kMainControl);
    EXPECT_EQ(session.sent[1].subId, GameIpcSession::kSubClose);
    Body option;
    option.u16(GameIpcSession::kServerRoom).u16(GameIpcSession::kReqGameOption).u8(1).u8(9);
    EXPECT_EQ(session.sent[2].body, option.bytes());
}

// The client holds one slot on each of these five session signals and releases all of them when
// destroyed, so the session can outlive it.
TEST_F(GameFrameTest, FrameLetsGoOfTheSessionWhenDestroyed)
{
    const struct {
        const char* name;
        std::function<size_t()> slots;
    } signals[] = {
        {"user enter", [&] { return session.SigUserEnter.num_slots(); }},
        {"user changed", [&] { return session.SigUserChanged.num_slots(); }},
        {"user status", [&] { return session.SigUserStatusChanged.num_slots(); }},
        {"room game message", [&] { return session.SigRoomGameMessage.num_slots(); }},
        {"game message", [&] { return session.SigGameMessage.num_slots(); }},
    };
    for (const auto& s : signals)
        EXPECT_EQ(s.slots(), 1u) << s.name;
    client.reset();
    // The log is reset too, and the counts are checked only after both are gone.
    log.reset();
    for (const auto& s : signals)
        EXPECT_EQ(s.slots(), 0u) << s.name;
}
