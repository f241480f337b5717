// Match rooms: the room and match script packages, sign-up, stages with
// their scripts and titles, the match panels, round results and challenges.
#include "ViewFixture.h"

#include "model/GameGlobalData.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "ui/ImageButton.h"

#include <algorithm>

namespace viewtest {
namespace {

// Covers how the frame view runs match rooms: Lua packages on attach, sign-up replies,
// matching-stage changes, scores and ranks, the own user's match flags, round results and
// challenges. The fixture writes two scripts. Room12 sets roomRan. Match31 sets matchRan,
// registers a SignSuccess handler that returns signResult, and a stage handler that appends
// "old>new;" to seen and raises on stage 3. MatchRoom fixes the room clock at kNow. Layer calls
// are kept as text; layers.Take returns them and is also called to throw away calls a test does
// not check.
constexpr uint32_t kMatchId = 31;
constexpr int64_t kNow = 1700000000;

struct MatchTest : ViewFixture {
    MatchTest()
    {
        WriteScript("Room12", "roomRan = 'yes'");
        WriteScript("Match31", R"(
matchRan = 'yes'
signResult = false
RegisterCmdFunc('Match', 'SignSuccess', function() return signResult end)
RegisterCmdFunc('Match', 'MatchingStageChanged', function(a, b)
    if b == 3 then error('stage script broke') end
    seen = (seen or '') .. a .. '>' .. b .. ';'
end)
AddConfig('MatchingStageTitle_1', 'final')
)");
    }
    // A match room whose match (type, two instances, four matching stages) is known before the table is attached.
    void MatchRoom(uint32_t type)
    {
        // The match definition is fed before any table is attached, so attaching finds the match
        // and loads its package.
        BuildScreen();
        EnterRoom(GameRoom::kTypeMatch, 0);
        FeedRoom(801, MatchDefinition(kMatchId, type, 2, 4));
        // A fixed clock makes the remaining time exact: an instance ending at kNow + 600 reports
        // 600 seconds.
        session.GetRoom()->SetTimeOverride(kNow);
    }
    Match* TheMatch() { return session.GetRoom()->GetMatch(); }
    // Instance 0 in a stage (3: running) and matching stage; the own user joined.
    void JoinInstance(uint32_t stage, uint8_t matchingStage, uint32_t stageKind = 0)
    {
        FeedRoom(802, InstanceRecord(0, stage, matchingStage, kNow - 100, kNow + 600, stageKind));
        FeedUser(kSelf, {{125, "3"}});
    }
    Lines MatchPrompts()
    {
        Lines out;
        // Every taken line is consumed, but only match-prompt Show calls are returned, with the
        // layer name cut off.
        for (const std::string& l : layers.Take())
            if (l.rfind("matchpromptlayer Show", 0) == 0)
                out.push_back(l.substr(std::string("matchpromptlayer ").size()));
        return out;
    }
    Lines InfoCalls()
    {
        Lines out;
        for (const std::string& l : layers.Take())
            if (l.rfind("matchinfolayer ", 0) == 0)
                out.push_back(l.substr(std::string("matchinfolayer ").size()));
        return out;
    }
};

TEST_F(MatchTest, TheRoomsAndTheMatchsPackagesLoadWhenTheTableIsAttached)
{
    MatchRoom(1);
    // Before AttachFrame neither package has run.
    EXPECT_EQ(Lua("roomRan"), "");
    AttachFrame();
    EXPECT_EQ(Lua("roomRan"), "yes");
    EXPECT_EQ(Lua("matchRan"), "yes");
    EXPECT_EQ(view->GetMatch(), TheMatch());
    EXPECT_EQ(InfoCalls(), (Lines{"SetMatch(match)", "SetMatchName(cup)", "SetMatch(match)"}));
}

TEST_F(MatchTest, AnOrdinaryRoomLoadsOnlyItsOwnPackage)
{
    BuildScreen();
    EnterRoom(1, 0);
    AttachFrame();
    EXPECT_EQ(Lua("roomRan"), "yes");
    EXPECT_EQ(Lua("matchRan"), "");
    EXPECT_EQ(view->GetMatch(), nullptr);
}

TEST_F(MatchTest, SignUpResultsArePromptedUnlessTheScriptTakesThem)
{
    MatchRoom(2);
    AttachFrame();
    const struct {
        int result;
        const char* prompt;
    } cases[] = {
        {1, "报名失败, 还未开始报名, 请稍候!,-1"}, {2, "报名失败, 比赛已经开始!,-1"},
        {3, "报名失败, 您不能报名该场比赛!,-1"},   {4, "报名失败, 金蛋被锁定!,-1"},
        {5, "报名失败, 金蛋不足!,-1"},             {6, "报名失败, 报名条件不足!,-1"},
        {7, "报名失败!错误码:7,-1"},               {8, "报名失败, 比赛已经结束!,-1"},
        {9, "报名失败, 无此比赛!,-1"},             {42, "报名失败!错误码:42,-1"},
        {0, "报名成功,3"},
    };
    for (const auto& c : cases) {
        FeedRoom(807, Bytes().U32(uint32_t(c.result)).Str());
        EXPECT_EQ(MatchPrompts(), (Lines{std::string("Show(") + c.prompt + ")"})) << c.result;
    }
    // The last case, success, leaves the view signed up.
    EXPECT_TRUE(view->IsSignedUp());

    for (const char* id : {"challengelayer", "matchrewardlayer", "btn_exit_match", "btn_next_match"})
        view->get_named_item(id)->set_visible(true);
    // RunLua returns an empty string when the chunk ran without error.
    ASSERT_EQ(RunLua(ScriptHost::Instance(), "signResult = true"), "");
    // Now that SignSuccess returns true, the view shows no prompt of its own, but it still hides
    // the challenge, reward and next/exit controls made visible above.
    FeedRoom(807, Bytes().U32(0).Str());
    EXPECT_TRUE(MatchPrompts().empty()) << "the script showed its own";
    for (const char* id : {"challengelayer", "matchrewardlayer", "btn_exit_match", "btn_next_match"})
        EXPECT_FALSE(Visible(id)) << id;
    // 804 gives the match-ended prompt whether or not the user is signed up.
    FeedRoom(804, "");
    EXPECT_EQ(MatchPrompts(), (Lines{"Show(比赛已经结束!,-1)"}));
}

TEST_F(MatchTest, StageChangesRunTheStageScriptOnceAndTitleTheStage)
{
    MatchRoom(1);
    AttachFrame();
    layers.Take();
    JoinInstance(3, 1, 4);
    // The instance record came before the own user joined it; the next one is seen as the own user's.
    layers.Take();
    FeedRoom(802, InstanceRecord(0, 3, 1, kNow - 100, kNow + 600, 4));
    // The first stage the view sees for the own user is passed to the script with -1 as the old
    // stage.
    EXPECT_EQ(Lua("seen"), "-1>1;");
    EXPECT_EQ(view->GetMatchingStage(), 1);
    EXPECT_EQ(InfoCalls(), (Lines{"SetMatchKind(0)", "SetRemainSeconds(600)", "SetMatchKind(4)"}))
        << "the stage was taken when the record first came";

    // Moving to stage 2 calls the script with 1>2 and retitles the stage; only stage 1 has a
    // configured title, so this title is empty.
    FeedRoom(802, InstanceRecord(0, 3, 2, kNow - 100, kNow + 300, 0));
    EXPECT_EQ(Lua("seen"), "-1>1;1>2;");
    EXPECT_EQ(InfoCalls(), (Lines{"SetStageTitle()", "SetMatchKind(0)", "SetRemainSeconds(300)"}));

    scriptLog.clear();
    // At stage 3 the Lua handler raises, which leaves seen unchanged and logs one line carrying
    // the handler's message.
    FeedRoom(802, InstanceRecord(0, 3, 3, kNow - 100, kNow + 60, 0));
    EXPECT_EQ(Lua("seen"), "-1>1;1>2;") << "the script failed";
    ASSERT_EQ(scriptLog.size(), 1u);
    EXPECT_NE(scriptLog[0].find("lua script func error:"), std::string::npos);
    EXPECT_NE(scriptLog[0].find("stage script broke"), std::string::npos);
    EXPECT_EQ(view->GetMatchingStage(), 3) << "the stage still moves on";
    EXPECT_EQ(InfoCalls(), (Lines{"SetStageTitle()", "SetMatchKind(0)", "SetRemainSeconds(60)"}));
}

TEST_F(MatchTest, TheFirstStageSeenCallsTheScriptFromMinusOne)
{
    MatchRoom(1);
    // Here the record and the own user's join both come before attach, so restoring the match
    // during AttachFrame makes the first stage call, and stage 1 picks up its 'final' title.
    FeedRoom(802, InstanceRecord(0, 3, 1, kNow - 100, kNow + 600, 4));
    FeedUser(kSelf, {{125, "3"}});
    AttachFrame();
    EXPECT_EQ(Lua("seen"), "-1>1;") << "restoring the match on attach";
    const Lines calls = InfoCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetStageTitle(final)"), calls.end());
    // Reporting the stage the view already holds does nothing at all.
    view->OnMatchingStageChanged(1);
    EXPECT_EQ(Lua("seen"), "-1>1;");
    EXPECT_TRUE(InfoCalls().empty()) << "the stored stage: not even the title";
}

TEST_F(MatchTest, TheBestScoreFollowsTheLeaderInARankedMatch)
{
    MatchRoom(1);
    AttachFrame();
    // A match room keeps only users in the match: these join the current instance.
    FeedRoom(802, InstanceRecord(0, 2, 255, 0, 0));
    for (const auto& [id, chair] : std::vector<std::pair<uint32_t, const char*>>{{2001, "1"}, {2002, "2"}})
        FeedUser(id, {{4, "u"}, {100, "0"}, {101, chair}, {103, "5"}, {125, "1"}});
    layers.Take();
    // The 118 update makes 2001 the leader with 500.
    FeedUser(2001, {{118, "1"}, {104, "500"}});
    EXPECT_EQ(InfoCalls(), (Lines{"SetBestScore(500,2001)", "SetBestScore(500,2001)"}))
        << "the new leader, then the holder's score";
    FeedUser(2002, {{104, "900"}});
    EXPECT_TRUE(InfoCalls().empty()) << "not the leader";
    FeedUser(2001, {{104, "650"}});
    EXPECT_EQ(InfoCalls(), (Lines{"SetBestScore(650,2001)"})) << "the best score follows its holder";
    // For the own user the same field is shown as the rank instead.
    FeedUser(kSelf, {{118, "4"}});
    EXPECT_EQ(InfoCalls(), (Lines{"SetRank(4)"}));
}

TEST_F(MatchTest, OwnMatchFlagsAndLeavingTheInstance)
{
    MatchRoom(1);
    AttachFrame();
    JoinInstance(2, 255);
    layers.Take();
    FeedUser(kSelf, {{125, "5"}});  // finished (4) and joined (1)
    // This flag set brings up the match prompt for 3 seconds.
    EXPECT_EQ(MatchPrompts(), (Lines{"Show(您已经完成比赛, 等待最终排名, 请稍候!,3)"}));

    // Signing up first lets the flag change below show the move from signed up to not.
    FeedRoom(807, Bytes().U32(0).Str());
    ASSERT_TRUE(view->IsSignedUp());
    FeedUser(kSelf, {{125, "0"}});  // out of the match: no flags, no instance
    EXPECT_FALSE(view->IsSignedUp());
    EXPECT_TRUE(Visible("btn_next_match")) << "a match preparing its next run offers it";
    EXPECT_TRUE(Visible("btn_exit_match"));

    // The next button hides both buttons and sends the same 807 that sign-up replies use; the exit
    // button closes the window.
    view->GetNextMatchButton()->func_clicked.invoke();
    EXPECT_FALSE(Visible("btn_next_match"));
    EXPECT_FALSE(Visible("btn_exit_match"));
    EXPECT_EQ(session.Requests().back(), "room/807");
    view->GetExitMatchButton()->func_clicked.invoke();
    EXPECT_EQ(window.calls, (Lines{"close"}));
}

TEST_F(MatchTest, RoundResultsFillTheRewardNotice)
{
    MatchRoom(1);
    AttachFrame();
    JoinInstance(3, 1);
    FeedUser(kSelf, {{118, "2"}, {104, "777"}});
    layers.Take();
    // The 805 reward text sits in a fixed 1028-byte field. The 803 result of 2 then prompts and
    // fills the reward notice with the match name, nickname, that text, rank 2 and score 777 from
    // the own user.
    FeedRoom(805, Bytes().U32(12).Fixed("gold x10", 1028).Str());
    FeedRoom(803, Bytes().U32(2).Str());
    EXPECT_EQ(layers.Take(), (Lines{"matchpromptlayer Show(恭喜您成功晋级!,3)", "matchrewardlayer SetMatchName(cup)",
                                    "matchrewardlayer SetNickName(me)", "matchrewardlayer SetRewardText(gold x10)",
                                    "matchrewardlayer SetRank(2)", "matchrewardlayer SetScore(777)"}));
    EXPECT_TRUE(Visible("matchrewardlayer"));

    view->get_named_item("matchrewardlayer")->set_visible(false);
    FeedRoom(803, Bytes().U32(1).Str());  // lost, and no reward text came with it
    EXPECT_EQ(layers.Take(), (Lines{"matchpromptlayer Show(您没有赢得本轮比赛, 下次继续努力!,3)"}));
    EXPECT_FALSE(Visible("matchrewardlayer"));
}

TEST_F(MatchTest, AChallengeShowsItsResultFromTheOwnRecord)
{
    // Naming catalogue item 40900 lets the challenge dialog show the fee item's name.
    GetGameGlobalData().CatalogueItem(40900).name = "ticket";
    MatchRoom(4);
    AttachFrame();
    JoinInstance(3, 0);
    // The 40 sent here is the rank total reported below.
    FeedRoom(806, Bytes().U32(40).Str());
    FeedUser(kSelf, {{104, "321"}, {137, "2"}, {138, "1"}, {139, "2"}, {140, "40900"}, {141, "1"}});
    // The own user's first score record: field 1 is 880, which becomes the challenge best score;
    // field 2 is rank 7; fields 6 to 8 are the three rounds.
    FeedRoom(813, Bytes().U16(1).Record(ScoreRecord(kSelf, {{1, 880}, {2, 7}, {3, 4}, {4, 1}, {5, 0},
                                                             {6, 100}, {7, 200}, {8, 300}}))
                       .Str());
    layers.Take();
    // A changed record of the own user: rank, the three rounds and their sum.
    FeedRoom(813, Bytes().U16(1).Record(ScoreRecord(kSelf, {{2, 6}})).Str());
    // Only field 2 changed, yet the whole panel is refreshed from the merged record: rank 6, then
    // rounds 100 + 200 + 300 = 600 as the best score, paired with the own user's id.
    EXPECT_EQ(InfoCalls(), (Lines{"SetRank(6)", "SetRoundScore(0,100)", "SetRoundScore(1,200)",
                                  "SetRoundScore(2,300)", "SetBestScore(600,1001)", "SetRankTotal(40)"}));
    FeedRoom(813, Bytes().U16(1).Record(ScoreRecord(2002, {{2, 1}})).Str());
    FeedRoom(813, Bytes().U16(1).Record(ScoreRecord(2002, {{2, 2}})).Str());
    EXPECT_TRUE(InfoCalls().empty()) << "another user's record";

    FeedUser(kSelf, {{125, "17"}});  // challenged (16) and joined (1)
    // Becoming challenged fills the challenge dialog from the score record and the user's fields
    // 104 and 137 to 141; the three challenge times are the 2 free ones plus the 1 paid one.
    EXPECT_EQ(layers.Take(), (Lines{
                                 "challengelayer SetBestScore(880)",
                                 "challengelayer SetScore(321)",
                                 "challengelayer SetRankTotal(40)",
                                 "challengelayer SetRank(6)",
                                 "challengelayer SetPassRank(2)",  // score records in the instance
                                 "challengelayer SetFeeValue(40900)",
                                 "challengelayer SetFeeType(2)",
                                 "challengelayer SetFeeCount(1)",
                                 "challengelayer SetFeeItemName(ticket)",
                                 "challengelayer SetFeeItemHeld(0)",
                                 "challengelayer SetChallengeTimes(3)",
                                 "challengelayer SetFreeChallengeTimes(2)",
                                 "challengelayer SetPayChallengeTimes(1)",
                                 "challengelayer SetUsedFreeTimes(1)",
                                 "challengelayer SetUsedPayTimes(0)",
                                 "challengelayer Refresh",
                                 "challengelayer SetLastBestScore(880)",
                             }));
    EXPECT_TRUE(Visible("challengelayer"));

    // Rechallenging hides the dialog and sends 807; exiting also hides it and closes the window.
    Layer<ChallengeStandIn>("challengelayer")->rechallenge();
    EXPECT_FALSE(Visible("challengelayer"));
    EXPECT_EQ(session.Requests().back(), "room/807");
    view->get_named_item("challengelayer")->set_visible(true);
    Layer<ChallengeStandIn>("challengelayer")->exitChallenge();
    EXPECT_FALSE(Visible("challengelayer"));
    EXPECT_EQ(window.calls, (Lines{"close"}));
}

TEST_F(MatchTest, TheBestMatcherIsTheFirstWithTheHighestScore)
{
    MatchRoom(1);
    AttachFrame();
    // Users 2001 and 2003 tie at 50, and 2001 wins because it was added first.
    FeedRoom(802, InstanceRecord(1, 3, 255, 0, 0));
    for (const auto& [id, score] : std::vector<std::pair<uint32_t, const char*>>{{2001, "50"}, {2002, "30"}, {2003, "50"}})
        FeedUser(id, {{4, "u"}, {104, score}, {125, "1"}});
    MatchInstance* instance = TheMatch()->GetInstance(1);
    ASSERT_EQ(instance->GetUsers().size(), 3u);
    EXPECT_EQ(view->FindBestMatcher(instance)->GetId(), 2001u);
    EXPECT_EQ(view->FindBestMatcher(TheMatch()->GetInstance(0)), nullptr) << "nobody in it";
    EXPECT_EQ(view->FindBestMatcher(nullptr), nullptr);
}

} // namespace
} // namespace viewtest
