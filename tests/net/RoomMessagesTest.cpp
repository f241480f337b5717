/*
 * Drives a LobbySessionFixture session with room-relay messages and checks what it does with each
 * one. Some are rewritten into table messages, some become session signals, and some values are
 * stored on the room, a table, the own user or the match. Lines from events.Take() are compared in
 * order, so each expected list fixes both the rewritten body and the sequence of signals. Table
 * messages need EnterRoom first and an own user at a table. The match tests build definition and
 * instance records byte by byte and read the resulting fields back from Match and MatchInstance.
 */
#include "LobbySessionFixture.h"

#include "model/GameGlobalData.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"

using lobbywire::Bytes;
using Lines = std::vector<std::string>;

namespace {
// Uses the event log's own hex formatting, so expected lines are built the same way the log prints
// bodies.
std::string Hex(const std::string& s) { return SessionEventLog::Hex(s); }
}

TEST_F(LobbySessionFixture, RewritesForTheTableDispatcher)
{
    EnterRoom();
    // Each case feeds one room sub-message and expects at most one line, giving the new sub id
    // under 1004 and the rewritten body in hex. For sub 100, the 7 and 0x1234 come out as 07 34 12
    // followed by two zero bytes. Sub 400 swaps its two words, 401 keeps only the second, 2001 and
    // 2004 keep their ids, and 2005 and 999 give nothing.
    struct Case {
        uint16_t sub;
        std::string body;
        std::string expected; // the event line
    } cases[] = {
        {100, Bytes().U8(7).U8(0).U8(3).U8(0).U16(5).U16(0x1234).Str(), "RoomGameMessage 1004/1007 0734120000"},
        {101, "scene", "RoomGameMessage 1004/1001 " + Hex("scene")},
        {102, "", "RoomGameMessage 1004/1004 "},
        {200, Bytes().U16(2).U16(0).U32(0xff).U32(5).U32(6).U32(0).Raw("hi").Str(),
         "RoomGameMessage 1004/1002 " + Hex(Bytes().U32(5).U32(6).U32(0xff).Compact("hi").Str())},
        {201, Bytes().U32(0).U32(0x1ff).Str(), "RoomGameMessage 1004/1008 ff"},
        {300, Bytes().U16(0x0408).U16(3).Raw("abc").Str(),
         "RoomGameMessage 1004/1003 " + Hex(Bytes().U32(2).U32(3).Compact("abc").Str())},
        {300, Bytes().U16(0x0301).U16(0).Str(), "RoomGameMessage 1004/1003 000000000000000000"},
        {400, Bytes().U32(1).U32(2).Str(), "RoomGameMessage 1004/1009 0200000001000000"},
        {401, Bytes().U32(1).U32(2).Str(), "RoomGameMessage 1004/1010 02000000"},
        {402, "\x01", "RoomGameMessage 1004/1011 01"},
        {403, "\x02", "RoomGameMessage 1004/1012 02"},
        {502, "a", "RoomGameMessage 1004/1015 61"},
        {504, "b", "RoomGameMessage 1004/1019 62"},
        {505, "c", "RoomGameMessage 1004/1021 63"},
        {506, "d", "RoomGameMessage 1004/1022 64"},
        {601, Bytes().U16(3).Fixed("\xc4\xe3", 66).Str(),
         "RoomGameMessage 1004/1005 " + Hex(Bytes().U16(3).String("\xc4\xe3").Str())},
        {602, Bytes().U16(7).U8(1).U8(0).Str(), "RoomGameMessage 1004/1006 00"},
        {602, Bytes().U16(7).U8(0).U8(0).Str(), "RoomGameMessage 1004/1006 010700"},
        {604, "e", "RoomGameMessage 1004/1018 65"},
        {2001, "f", "RoomGameMessage 1004/2001 66"},
        {2004, "g", "RoomGameMessage 1004/2004 67"},
        {2005, "h", ""},
        {999, "i", ""},
    };
    // All cases run against one session in order, so later cases see what earlier ones stored.
    for (const auto& c : cases) {
        FeedRoom(c.sub, c.body);
        EXPECT_EQ(events.Take(), c.expected.empty() ? Lines{} : Lines{c.expected}) << c.sub;
    }
    // Besides being forwarded, sub 100's third and fifth fields, 3 and 5, are kept on table 0.
    EXPECT_EQ(Room()->GetTable(0)->GetGameTimes(), 3);
    EXPECT_EQ(Room()->GetTable(0)->GetMinRound(), 5);
    EXPECT_EQ(Room()->GetTable(0)->GetChangedSettings(), 6u);
}

TEST_F(LobbySessionFixture, TableMessagesNeedTheOwnUserOrTable)
{
    FeedRoom(101, "x"); // before the room record: ignored
    // With no seat for the own user, the lock message 901 is dropped along with the table
    // messages.
    EnterRoom(1, -1);   // own user free
    FeedRoom(102, "x");
    FeedRoom(100, std::string(8, '\0'));
    FeedRoom(901, "\x01");
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(LobbySessionFixture, TextsAreCutToTheirBuffer)
{
    EnterRoom();
    const std::string text(2000, 'y');
    // The text is 2000 bytes, declared and sent, yet only 1031 bytes are forwarded; the 1500-byte
    // text of sub 300 gets the same cut.
    FeedRoom(200, Bytes().U16(2000).U16(0).U32(1).U32(2).U32(3).U32(0).Raw(text).Str());
    FeedRoom(300, Bytes().U16(0x100).U16(1500).Raw(std::string(1500, 'z')).Str());
    // This message forwards nothing, which is why two lines are expected rather than three.
    FeedRoom(200, Bytes().U16(10).U16(0).U32(1).U32(2).U32(3).U32(0).Raw("short").Str()); // n past the end
    auto lines = events.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RoomGameMessage 1004/1002 " +
                            Hex(Bytes().U32(2).U32(3).U32(1).Compact(std::string(1031, 'y')).Str()));
    EXPECT_EQ(lines[1], "RoomGameMessage 1004/1003 " +
                            Hex(Bytes().U32(0).U32(0).Compact(std::string(1031, 'z')).Str()));
}

TEST_F(LobbySessionFixture, RoomSignals)
{
    EnterRoom();
    // Makes 2002 a known user, so the 603 notice for it is raised while the one for unknown 3003
    // is not.
    FeedUser(2002, {});
    events.Take();
    // The sender's name and the text are fixed-width fields; the expected line shows them cut at
    // their ends and converted.
    FeedRoom(301, Bytes().Fixed("\xc4\xe3\xba\xc3", 1024).U32(9).U32(1).Fixed("\xd0\xa1", 32).Str());
    // Each flag entry is a record. The first entry carries 0x80, and the second message's second
    // entry carries an extra byte 9, which is skipped.
    FeedRoom(508, Bytes().U16(1).Record(Bytes().U32(4).U32(40).U8(0x80)).Str());
    FeedRoom(508, Bytes().U16(2).Record(Bytes().U32(5).U32(50).U8(1)).Record(Bytes().U32(6).U32(60).U8(1).U8(9)).Str());
    FeedRoom(510, Bytes().U32(uint32_t(-3)).Str());
    FeedRoom(603, Bytes().U32(2002).U32(8).Str());
    FeedRoom(603, Bytes().U32(3003).U32(8).Str());
    FeedRoom(701, Bytes().U32(uint32_t(-1)).U32(77).Str());
    FeedRoom(702, Bytes().U32(4).U32(0).Str());
    FeedRoom(703, Bytes().U32(5).U32(0).Str());
    FeedRoom(807, Bytes().U32(6).Str());
    FeedRoom(814, Bytes().U32(7).Str());
    // 0x01 gives locked=1 and 0x80 gives locked=0.
    FeedRoom(901, "\x01");
    FeedRoom(901, "\x80");
    FeedRoom(1001, Bytes().U32(8).Str());
    FeedRoom(1002, Bytes().U32(9).U8(10).U32(11).Str());
    FeedRoom(804, "");
    EXPECT_EQ(events.Take(), (Lines{
                                 "UserMessage 9 小: 你好",
                                 "UserFlagValuesChanged 4",
                                 "UserFlagValuesChanged 0",
                                 "MallResult -3",
                                 "UserNotice 2002 8",
                                 "BankPasswordResult -1 77",
                                 "BankWithdrawResult 4",
                                 "BankNotice 5",
                                 "MatchSignUpResult 6",
                                 "MatchNotice 7",
                                 "TableLockChanged 0 locked=1",
                                 "TableLockChanged 0 locked=0",
                                 "RoomNotice 8",
                                 "RoomEvent 9 10 11",
                                 "MatchOver",
                             }));
    EXPECT_EQ(Room()->FindUser(9u), nullptr); // the sender of 301 is not kept
    const auto& flags = Self()->GetFlagValues();
    // Entries from both 508 messages merge by flag id into 4, 5 and 6. Id 4 stays unflagged with
    // its 0x80 byte, and id 6 holds 60.
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_FALSE(flags.at(4).flag);
    EXPECT_EQ(flags.at(6).value, 60u);
    // An entry shorter than its fields is a short message.
    testing::internal::CaptureStderr();
    // The entry is cut to its first field, so the message is refused with a diagnostic that names
    // the carrying packet, main 1 sub 2.
    FeedRoom(508, Bytes().U16(1).Record(Bytes().U32(4)).Str());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("M:1, S:2"), std::string::npos);
}

namespace {
// Builds a match definition from the id, a 64-byte name, the type, fixed fields, the instance
// count, the id list and its count, the team mode and stage count, plus an extra value and two
// strings when tail is set. The id count sits at offset 112: 4 + 64 + 2 + 2 + 4 + 2 + 2 + 4 + 1 +
// 3 = 88 bytes, then six 32-bit words.
std::string MatchDefinition(uint32_t type, uint8_t teamMode, uint32_t instances, uint16_t stages,
                            const std::vector<uint32_t>& ids, bool tail)
{
    Bytes b;
    b.U32(31).Fixed("\xb1\xc8\xc8\xfc", 64).U16(type).U16(2).U32(3).U16(4).U16(0).U32(5).U8(1).Fixed("", 3);
    b.U32(6).U32(0).U32(instances).U32(0).U32(7).U32(8).U32(uint32_t(ids.size())).U32(0);
    for (uint32_t id : ids)
        b.U32(id);
    b.U8(teamMode).U16(stages);
    if (tail)
        b.U32(99).String("t1").String("t2");
    return b.Str();
}

// The end time comes before the begin time. The words 10 to 15 are laid out as 10, 11, 12, 13,
// then 15 before 14, and the stage check reads them back in order 10 to 15.
std::string InstanceRecord(uint16_t index, uint32_t status, uint8_t stageIndex, int64_t begin, int64_t end)
{
    Bytes b;
    b.U16(index).U16(0).U32(status).U32(10).U32(0).U64(uint64_t(end)).U32(11).U32(12).U32(13);
    b.U64(uint64_t(begin)).U32(15).U32(14).U8(stageIndex).Fixed("", 3);
    return b.Str();
}

Bytes ScoreRecord(uint32_t userId, int32_t value1)
{
    // Field 1 only: mask word with bit 1.
    return Bytes().U32(userId).U16(1).U32(0x2).U16(4).U32(uint32_t(value1));
}
} // namespace

TEST_F(LobbySessionFixture, MatchMessages)
{
    EnterRoom(4);
    FeedRoom(801, MatchDefinition(4, 0, 3, 2, {7, 8}, true));
    Match* match = Room()->GetMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetId(), 31u);
    EXPECT_EQ(match->GetName(), "比赛");
    EXPECT_EQ(match->GetMatchType(), 4u);
    EXPECT_EQ(match->GetValue1(), 1);
    EXPECT_EQ(match->GetValue8(), 8u);
    EXPECT_EQ(match->GetIdList(), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(match->GetInstanceCount(), 3);
    EXPECT_EQ(match->GetMatchingStageCount(), 2u);
    EXPECT_EQ(match->GetExtraValue(), 99u);
    EXPECT_EQ(match->GetText2(), "t2");
    EXPECT_EQ(match->GetFlags(), 0x14u);
    FeedRoom(801, MatchDefinition(1, 0, 1, 0, {}, false)); // a second definition is ignored
    EXPECT_EQ(Room()->GetMatch(), match);

    FeedRoom(802, InstanceRecord(5, 3, 0, 100, 200)); // past the instances: only the index moves
    EXPECT_EQ(session.GetCurrentMatchInstanceIndex(), 5);
    EXPECT_TRUE(events.Take().empty());

    // Stage index 1 stores begin and end as matching-stage times, copies six words into stage 1
    // and makes this the instance being prepared.
    FeedRoom(802, InstanceRecord(1, 3, 1, 100, 200));
    MatchInstance* inst = match->GetInstance(1);
    EXPECT_EQ(inst->GetMatchingStageBeginTime(), 100);
    EXPECT_EQ(inst->GetMatchingStageEndTime(), 200);
    EXPECT_EQ(inst->GetMatchStageEndTime(), 0);
    const uint32_t* w = match->GetMatchingStage(1)->words;
    EXPECT_EQ((std::vector<uint32_t>(w, w + 6)), (std::vector<uint32_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(match->GetPrepareInstance(), inst);
    // Stage index 255 writes the match-stage times instead and leaves the matching-stage ones
    // alone.
    FeedRoom(802, InstanceRecord(1, 3, 255, 300, 400));
    EXPECT_EQ(inst->GetMatchStageBeginTime(), 300);
    EXPECT_EQ(inst->GetMatchingStageBeginTime(), 100);
    EXPECT_EQ(inst->GetMatchingStageIndex(), 255);

    // The own user joins through its match flags.
    FeedUser(kSelf, {{125, "3"}});
    EXPECT_EQ(Self()->GetMatchInstance(), inst);
    EXPECT_EQ(inst->GetFlaggedUserCount(), 1);
    events.Take();

    // The first 803 reports text=12, the id stored here by 805; the second 803 reports text=0.
    FeedRoom(805, Bytes().U32(12).Fixed("\xbd\xb1", 1028).Str());
    FeedRoom(803, Bytes().U32(0x102).Str());
    FeedRoom(803, Bytes().U32(1).Str());
    ASSERT_NE(GetGameGlobalData().FindRewardText(12), nullptr);
    EXPECT_EQ(GetGameGlobalData().FindRewardText(12)->text, "奖");
    FeedRoom(806, Bytes().U32(40).Str());
    FeedRoom(808, Bytes().U32(uint32_t(-6)).Str());
    EXPECT_EQ(inst->GetLoseScore(), -6);
    EXPECT_FALSE(inst->TestFlag(0));

    // The first 813 adds objects for both users, and the second, for the own user only, changes
    // its value1 from 50 to 60.
    FeedRoom(813, Bytes().U16(2).Record(ScoreRecord(kSelf, 50)).Record(ScoreRecord(2002, 5)).Str());
    FeedRoom(813, Bytes().U16(1).Record(ScoreRecord(kSelf, 60)).Str());
    EXPECT_EQ(inst->FindMatchObject(kSelf)->GetValue1(), 60);
    FeedRoom(810, Bytes().U16(1).Record(Bytes().U32(3).U16(1).U32(1).U16(4).U32(9)).Str());
    FeedRoom(810, Bytes().U16(2).Record(Bytes().U32(4).U16(0)).Record(Bytes().U32(3).U16(0)).Str());
    // Removing team 3 twice raises MatchTeamRemoved once; the second message finds no team.
    FeedRoom(811, Bytes().U32(3).Str());
    FeedRoom(811, Bytes().U32(3).Str());
    EXPECT_EQ(inst->FindTeam(3), nullptr);
    EXPECT_EQ(events.Take(), (Lines{
                                 "MatchReward 2 text=12",
                                 "MatchReward 1 text=0",
                                 "MatchingUserCountChanged 1 status=3 flags=01",
                                 "MatchingUserCountChanged 1 status=3 flags=10",
                                 "MatchObjectAdded 1001 v1=50",
                                 "MatchObjectAdded 2002 v1=5",
                                 "MatchObjectChanged 1001 v1=60",
                                 "MatchTeamAdded 3",
                                 "MatchTeamAdded 4",
                                 "MatchTeamChanged 3",
                                 "MatchTeamRemoved 3",
                             }));

    // 809: the own user leaves its instance.
    FeedRoom(809, "");
    // Leaving keeps the instance as the last one, and changed bit 34 is clear again after the
    // announcement.
    EXPECT_EQ(Self()->GetMatchInstance(), nullptr);
    EXPECT_EQ(Self()->GetLastMatchInstance(), inst);
    EXPECT_EQ(events.Take(), (Lines{"UserChanged 1001 table=0 chair=0 status=0x4"}));
    EXPECT_FALSE(Self()->IsChanged(34));

    // Stage 0 resets the instance after the signal.
    FeedRoom(802, InstanceRecord(1, 0x100, 1, 0, 0));
    EXPECT_EQ(events.Take(), (Lines{"MatchInstanceChanged 1 status=256 flags=00"}));
    // After the change event the instance's objects are gone and it is no longer being prepared,
    // while its stage index still reads 255.
    EXPECT_EQ(inst->GetMatchObjectCount(), 0u);
    EXPECT_EQ(inst->GetMatchingStageIndex(), 255);
    EXPECT_EQ(match->GetPrepareInstance(), nullptr);

    // An id list longer than the message is refused before anything is made.
    RecordingLobbySession other;
    SessionEventLog otherEvents(other);
    lobbywire::RoomRecord r;
    ClientPacket room = lobbywire::Packet(2, 1, r.Body());
    other.HandlePacket(room);
    std::string def = MatchDefinition(4, 0, 3, 2, {}, false);
    // A count of 0x3fffffff at offset 112 claims far more ids than the message holds.
    def.replace(112, 4, "\xff\xff\xff\x3f");
    ClientPacket p = lobbywire::Packet(1, 2, lobbywire::Relay(101, 801, def));
    testing::internal::CaptureStderr();
    other.HandlePacket(p);
    // The reported size is the definition plus the 4 bytes of relay kind and message id in front
    // of it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "M:1, S:2; size:" + std::to_string(def.size() + 4) + "\n");
    EXPECT_EQ(other.GetRoom()->GetMatch(), nullptr);
}
