/*
 * Checks from Lua the script view of the lobby model: the own user, the room, its tables, a match
 * and the match's instances. Each getter result is compared as text against a value the fixture
 * set up. Other tests change the C++ objects and check that Lua reads follow. They also check that
 * a missing link reads as nil, and that an object the lobby removed raises a script error
 * mentioning removal. Wrong arguments and constructor calls are script errors too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/script/ScriptApiTestSupport.h"

namespace {

// The own user with a distinct value in every field the lobby can set, a
// match of three instances with the own user in the second, and a user who
// sits nowhere.
struct ScriptModel : ScriptApiFixture {
    // The room's match, taken after SetMatch; the room keeps ownership.
    Match* match = nullptr;
    // Instance 1 of that match, which holds both the own user and the other user.
    MatchInstance* instance = nullptr;

    ScriptModel()
    {
        // Key and value pairs applied as text; every pair must be accepted, or the failing key is
        // reported.
        const struct {
            uint16_t key;
            const char* value;
        } record[] = {
            {2, "me_account"}, {3, "-100"},    {4, "Me"},        {5, "1"},       {6, "12"},     {8, "555"},
            {9, "me@x"},       {10, "Road 1"}, {11, "ID9"},      {12, "12345"},  {13, "f.png"}, {14, "-1"},
            {15, "hi"},        {16, "300"},    {17, "40"},       {19, "9"},      {21, "-5"},    {23, "88"},
            {29, "2"},         {30, "sk"},     {111, "6"},       {112, "7"},     {113, "8"},    {114, "21"},
            {115, "22"},       {118, "23"},    {119, "-24"},     {120, "25"},    {121, "26"},   {122, "Sharks"},
            {123, "9"},        {126, "100"},   {133, "107"},     {134, "3"},     {135, "4"},    {136, "1234567890123"},
            {137, "2"},        {138, "1"},     {139, "2"},       {140, "300"},   {141, "5"},
        };
        for (const auto& r : record) {
            EXPECT_TRUE(me->ApplyRecordValue(r.key, r.value)) << r.key;
        }
        // Score 500 and five round counts; the play count reads 15, the sum 1+2+3+4+5.
        me->SetRoundStatistics(500, 1, 2, 3, 4, 5);
        // 0x6 shares the bit 0x4 with 5 and no bit with 1, so HasMatchFlags(5) reads true and
        // HasMatchFlags(1) reads false: one common bit is enough.
        me->SetMatchFlags(0x6);
        me->UpdateStatus(GameUser::kPlay | GameUser::kStatusMatchingTable);
        // GetAuditionId reads the 44 set here.
        room.SetAudition(44, 1);
        // User 1003 joins the room without a table or a match instance.
        room.AddUser(std::make_unique<GameUser>(1003, &room));

        Match::Definition def;
        def.id = 5;
        def.matchType = 2; // instance 0 is the prepare instance
        room.SetMatch(std::make_unique<Match>(def, &room));
        match = room.GetMatch();
        // Instance indices run from 0 to 2, so GetInstance(3) reads nil.
        match->SetInstanceCount(3);
        instance = match->GetInstance(1);
        // GetMatchStatus reads 1283, which is 0x503, and GetMatchStage reads 3.
        instance->SetStatus(MatchInstance::kStageRunning | 0x500);
        instance->SetMatchingStageIndex(2);
        // The expected readings put the current time at 1000000. The stage began 1000 seconds
        // earlier and ends 100 seconds later, and the matching-stage times below give 10 and 30
        // the same way.
        instance->SetMatchStageTimes(999000, 1000100);
        instance->SetMatchingStageTimes(999990, 1000030);
        instance->SetLoseScore(-40);
        instance->AddUser(me); // counted: its match flags hold 0x2
        // The other user is a matcher but is not counted as matching, which gives two matchers and
        // one matching user.
        instance->AddUser(other);
    }
};

// Runs every case against the fixture, then requires an empty stack once all cases have run.
void ExpectAll(ScriptApiFixture& f, const std::vector<LuaCase>& cases)
{
    for (const LuaCase& c : cases) {
        EXPECT_EQ(f.Eval(c.expression), c.expected) << c.expression;
    }
    EXPECT_EQ(lua_gettop(f.L()), 0);
}

TEST_F(ScriptModel, EveryUserGetter)
{
    // The expected values trace back to the fixture. The round counts come from
    // SetRoundStatistics, and the flags from SetMatchFlags. 65535 is what the table and chair
    // getters read when there is none, as UserAtNoTable also shows for the table id.
    ExpectAll(*this, {
        {"GetMyself():GetId()", "1001"},
        {"GetMyself():GetNumber()", "88"},
        {"GetMyRoom():FindUser(1003):GetNumber()", "1003"},
        {"GetMyself():GetName()", "me_account"},
        {"GetMyself():GetNickName()", "Me"},
        {"GetMyself():GetUserType() == UserType.UT_GUEST", "true"},
        {"GetMyself():GetVipGrade()", "3"},
        {"GetMyself():GetGender()", "1"},
        {"GetMyself():GetFaceId()", "12"},
        {"GetMyself():GetWealth()", "4294967295"}, // -1 read as unsigned
        {"GetMyself():GetHB()", "40"},
        {"GetMyself():GetTicket()", "0"},
        {"GetMyself():GetExperience()", "300"},
        {"GetMyself():GetLevel()", "9"},
        {"GetMyself():GetAreaId()", "0"},
        {"GetMyself():GetGroupId()", "0"},
        {"GetMyself():GetCharm()", "-5"},
        {"GetMyself():GetBirthday()", "0"},
        {"GetMyself():GetTelephone()", "555"},
        {"GetMyself():GetEmail()", "me@x"},
        {"GetMyself():GetAddress()", "Road 1"},
        {"GetMyself():GetIdCard()", "ID9"},
        {"GetMyself():GetQQ()", "12345"},
        {"GetMyself():GetCustomFace()", "f.png"},
        {"GetMyself():GetSignature()", "hi"},
        {"GetMyself():GetTodayWealthDiff()", "0"},
        {"GetMyself():GetGameExtData(0)", "100"},
        {"GetMyself():GetGameExtData(7)", "107"},
        {"GetMyself():GetGameExtData(8)", "0"},
        {"GetMyself():GetContactType()", "2"},
        {"GetMyself():GetBankVerifyType()", "4"},
        {"GetMyself():GetSessionKey()", "sk"},
        {"GetMyself():InFree()", "false"},
        {"GetMyself():InSit()", "false"},
        {"GetMyself():InReady()", "false"},
        {"GetMyself():InLookon()", "false"},
        {"GetMyself():InPlay()", "true"},
        {"GetMyRoom():FindUser(1002):InLookon()", "true"},
        {"GetMyRoom():FindUser(1003):InFree()", "true"},
        {"GetMyself():IsOffLine()", "false"},
        {"GetMyself():IsMatchingTable()", "true"},
        {"GetMyself():GetStatus()", "516"},
        {"GetMyself():GetLastStatus()", "1"},
        {"GetMyself():GetLastGameStatus()", "1"},
        {"GetMyself():GetClientStatus()", "37"}, // 4 + (0x204 >> 4) + 1
        {"GetMyself():GetScore()", "500"},
        {"GetMyself():GetWinRound()", "1"},
        {"GetMyself():GetLostRound()", "2"},
        {"GetMyself():GetDrawRound()", "3"},
        {"GetMyself():GetFleeRound()", "4"},
        {"GetMyself():GetBreakRound()", "5"},
        {"GetMyself():GetPlayRound()", "15"},
        {"GetMyself():GetYestodayScore()", "-24"},
        {"GetMyself():GeDaliyScoreRank()", "25"},
        {"GetMyself():GetIdentity()", "7"},
        {"GetMyself():HasRoomRight(0xFFFFFFFF)", "false"},
        {"GetMyself():GetGameRight()", "8"},
        {"GetMyself():GetRoom():GetId()", "7"},
        {"GetMyself():GetTable():GetId()", "2"},
        {"GetMyself():GetTableId()", "2"},
        {"GetMyself():GetChairId()", "3"},
        {"GetMyself():GetLastTableId()", "65535"},
        {"GetMyself():GetLastChairId()", "65535"},
        {"GetMyself():GetSitDownTime() >= 0", "true"},
        {"GetMyself():GetAuditionCityId()", "21"},
        {"GetMyself():GetAuditionRank()", "6"},
        {"GetMyself():GetAuditionCityRank()", "22"},
        {"GetMyself():GetGameTeamId()", "26"},
        {"GetMyself():GetGameTeamJob() == GameTeamJob.GAMETEAM_JOB_CAPTAIN", "true"},
        {"GetMyself():GetGameTeamName()", "Sharks"},
        {"GetMyself():GetMatchFlags()", "6"},
        {"GetMyself():HasMatchFlags(1)", "false"},
        {"GetMyself():HasMatchFlags(5)", "true"},
        {"GetMyself():GetMatchRank()", "23"},
        {"GetMyself():GetMatchInstIndex()", "65535"},
        {"GetMyself():GetMatchChallengeEndTime()", "1234567890123"},
        {"GetMyself():GetValidFreeChallengeTimes()", "2"},
        {"GetMyself():GetValidPayChallengeTimes()", "1"},
        {"GetMyself():GetMatchFeeType() == MatchFeeType.MATCH_FEE_TYPE_ITEM", "true"},
        {"GetMyself():GetMatchFeeValue()", "300"},
        {"GetMyself():GetMatchFeeCount()", "5"},
        {"GetMyself():GetMatchInstance():GetIndex()", "1"},
        {"GetMyself():GetLastMatchInstance()", "nil"},
    });
}

// The getters whose fixture values above are their defaults, read again with
// values that differ from them.
TEST_F(ScriptModel, StatusGettersFollowTheLobbyAndTheLastInstanceIsKept)
{
    // User 1003 sits nowhere, so only its status changes between cases.
    GameUser* free = room.FindUser(1003);
    const struct {
        uint32_t status;
        const char *sit, *ready, *offline;
    } cases[] = {{GameUser::kSit, "true", "false", "false"},
                 {GameUser::kReady, "false", "true", "false"},
                 {GameUser::kReady | GameUser::kStatusOffline, "false", "true", "true"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // GetStatus echoes the raw value set here, and the three predicates follow its flags,
        // offline included.
        free->UpdateStatus(c.status);
        ExpectAll(*this, {{"GetMyRoom():FindUser(1003):InSit()", c.sit},
                          {"GetMyRoom():FindUser(1003):InReady()", c.ready},
                          {"GetMyRoom():FindUser(1003):IsOffLine()", c.offline},
                          {"GetMyRoom():FindUser(1003):GetStatus()", std::to_string(c.status)}});
    }
    // The own user sits at a table, so its sit-down time is set, and Lua must report the same
    // number.
    ASSERT_NE(me->GetSitDownTime(), 0);
    EXPECT_EQ(Eval("GetMyself():GetSitDownTime()"), std::to_string(me->GetSitDownTime()));
    // Removing the other user clears its current instance, while its last instance, index 1, is
    // kept.
    instance->RemoveUser(other);
    ExpectAll(*this, {{"GetMyRoom():FindUser(1002):GetMatchInstance()", "nil"},
                      {"GetMyRoom():FindUser(1002):GetLastMatchInstance():GetIndex()", "1"}});
}

TEST_F(ScriptModel, UserAtNoTable)
{
    ExpectAll(*this, {
        {"GetMyRoom():FindUser(1003):GetTableId()", "65535"},
        {"GetMyRoom():FindUser(1003):GetTable()", "nil"},
        {"GetMyRoom():FindUser(1003):GetMatchInstance()", "nil"},
        {"GetMyRoom():FindUser(1003):GetMatchFeeType() == MatchFeeType.MATCH_FEE_TYPE_INVALID", "true"},
    });
}

TEST_F(ScriptModel, MatchAndInstances)
{
    // The prepare instance is index 0 because of the match type. Instance 0's matching-stage
    // countdown reads 0.
    ExpectAll(*this, {
        {"GetMatch():GetInstanceCount()", "3"},
        {"GetMatch():GetInstance(2):GetIndex()", "2"},
        {"GetMatch():GetInstance(3)", "nil"},
        {"GetMatch():GetInstance(65535)", "nil"},
        {"GetMatch():GetPrepareInstance():GetIndex()", "0"},
        {"GetMyRoom():GetMatch():GetInstanceCount()", "3"},
        {"GetMatch():GetInstance(1):GetLoseScore()", "-40"},
        {"GetMatch():GetInstance(1):GetMatchStatus()", "1283"},
        {"GetMatch():GetInstance(1):GetMatchStage()", "3"},
        {"GetMatch():GetInstance(1):GetMatchingStageIndex()", "2"},
        {"GetMatch():GetInstance(1):GetMatchStageElapseSeconds()", "1000"},
        {"GetMatch():GetInstance(1):GetMatchStageRemainSeconds()", "100"},
        {"GetMatch():GetInstance(1):GetMatchStageEndTime()", "1000100"},
        {"GetMatch():GetInstance(1):GetMatchingStageElapseSeconds()", "10"},
        {"GetMatch():GetInstance(1):GetMatchingStageRemainSeconds()", "30"},
        {"GetMatch():GetInstance(1):GetMatchingStageEndTime()", "1000030"},
        {"GetMatch():GetInstance(1):GetBeginTime()", "0"},
        {"GetMatch():GetInstance(1):GetMatchStageBeginTime()", "999000"},
        {"GetMatch():GetInstance(1):GetMatchingStageBeginTime()", "999990"},
        {"GetMatch():GetInstance(1):GetMatch():GetInstanceCount()", "3"},
        {"GetMatch():GetInstance(1):GetMatcherCount()", "2"},
        {"GetMatch():GetInstance(1):GetMatchingUserCount()", "1"}, // one of the two is counted out
        {"GetMatch():GetInstance(0):GetMatchingStageRemainSeconds()", "0"},
    });
}

TEST_F(ScriptModel, MatchingStageRemainsZeroOutsideStageThree)
{
    // Status 2 is outside stage three: the matching-stage countdown reads 0, while the match-stage
    // one still reads 100.
    instance->SetStatus(2);
    EXPECT_EQ(Eval("GetMatch():GetInstance(1):GetMatchingStageRemainSeconds()"), "0");
    EXPECT_EQ(Eval("GetMatch():GetInstance(1):GetMatchStageRemainSeconds()"), "100");
}

TEST_F(ScriptModel, RoomAndTableLookups)
{
    // FindUserByNickname matches nicknames only, so the account name 'me_account' finds nobody.
    ExpectAll(*this, {
        {"GetMyRoom():GetId()", "7"},
        {"GetMyRoom():GetAuditionId()", "44"},
        // The argument's kind picks the lookup: a number is an id, a text an account name.
        {"GetMyRoom():FindUser(1002):GetNickName()", "Other"},
        {"GetMyRoom():FindUser('other_account'):GetId()", "1002"},
        {"GetMyRoom():FindUser('1002')", "nil"},
        {"GetMyRoom():FindUser(9)", "nil"},
        {"GetMyRoom():FindUserByNickname('Me'):GetId()", "1001"},
        {"GetMyRoom():FindUserByNickname('me_account')", "nil"},
        {"GetMyTable():GetId()", "2"},
        {"GetMyTable():GetName()", ""},
        {"GetMyTable():GetMinRound()", "1"},
        {"GetMyTable():GetGameTimes()", "1"},
        {"GetMyTable():GetStatus()", "0"},
        {"GetMyTable():GetRoom():GetId()", "7"},
        {"GetMyTable():InPlaying()", "false"},
        {"GetMyTable():IsLocked()", "false"},
        {"GetMyTable():HasPassword()", "false"},
        {"GetMyTable():FindUser(1001):GetId()", "1001"},
        {"GetMyTable():FindUser(1002):GetId()", "1002"}, // an onlooker
        {"GetMyTable():FindUser(1003)", "nil"},
    });
    GameTable* table = room.GetTable(2);
    table->SetLocked(true);
    // SetRoundSettings(4, 9) reads back as game times 4 and minimum round 9, so the joined string
    // is "9/4". After these calls the table status reads 4.
    table->SetRoundSettings(4, 9);
    EXPECT_EQ(Eval("GetMyTable():IsLocked()"), "true");
    EXPECT_EQ(Eval("GetMyTable():GetStatus()"), "4");
    EXPECT_EQ(Eval("GetMyTable():GetMinRound() .. '/' .. GetMyTable():GetGameTimes()"), "9/4");
}

TEST_F(ScriptModel, MissingLinksGiveNil)
{
    room.SetMatch(nullptr);
    EXPECT_EQ(Eval("GetMatch()"), "nil");
    EXPECT_EQ(Eval("GetMyRoom():GetMatch()"), "nil");
    me->LeaveTable();
    EXPECT_EQ(Eval("GetMyTable()"), "nil");
    withOwnUser = false;
    ExpectAll(*this, {{"GetMyself()", "nil"}, {"GetMyRoom()", "nil"}, {"GetMyTable()", "nil"}, {"GetMatch()", "nil"}});
}

TEST_F(ScriptModel, ObjectsTheLobbyRemovedAreScriptErrorsWhileTheRestStillRead)
{
    // The globals keep the four objects across the removals below.
    ASSERT_EQ(Run("user = GetMyRoom():FindUser(1002)\nmatch = GetMatch()\ninstance = match:GetInstance(1)\n"
                  "table = GetMyTable()"),
              "");
    ExpectAll(*this, {{"user:GetNickName()", "Other"}, {"match:GetInstanceCount()", "3"},
                      {"instance:GetLoseScore()", "-40"}, {"table:GetId()", "2"}});
    // Each object goes a different way: the user and the match are removed from the room, the own
    // user leaves the table, and the room's tables are reset with SetTables.
    room.RemoveUser(1002);
    room.SetMatch(nullptr);
    me->LeaveTable();
    room.SetTables(4, 6);
    // Every stale call, whether a getter, a lookup or a link, must raise a script error that
    // mentions removal.
    for (const char* stale : {"user:GetNickName()", "user:GetGameExtData(1)", "user:HasMatchFlags(2)", "user:GetRoom()",
                              "match:GetInstanceCount()", "match:GetInstance(0)", "instance:GetLoseScore()",
                              "instance:GetMatch()", "table:GetId()", "table:FindUser(1001)"}) {
        const std::string result = Eval(stale);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << stale << " gave " << result;
        EXPECT_NE(result.find("removed"), std::string::npos) << result;
    }
    // Objects still in the lobby read normally.
    ExpectAll(*this, {{"GetMyself():GetNickName()", "Me"}, {"GetMyRoom():FindUser(1003):GetId()", "1003"},
                      {"GetMyTable()", "nil"}, {"GetMatch()", "nil"}});
}

TEST_F(ScriptModel, WrongArgumentsAreScriptErrors)
{
    // A wrong argument type, a missing argument and a call with a dot instead of a colon must each
    // raise a script error.
    for (const char* call : {"GetMyRoom():FindUser(true)", "GetMyRoom():FindUser()", "GetMyself():GetGameExtData('x')",
                             "GetMyself().GetId()", "GetMyself():HasRoomRight()"}) {
        EXPECT_EQ(Eval(call).rfind("error: ", 0), 0u) << call;
    }
    // The errors must not leave values on the stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptModel, NoScriptConstructors)
{
    // These classes can only come from the program; calling them from Lua fails.
    for (const char* cls : {"GameUser", "GameRoom", "GameTable", "Match", "MatchInstance"}) {
        EXPECT_EQ(Eval(std::string(cls) + "()").rfind("error: ", 0), 0u) << cls;
    }
}

} // namespace
