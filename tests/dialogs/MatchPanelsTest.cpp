// The match information panel (countdown, stage lines, rank rules) and the
// match reward notice.
#include "PopupTestSupport.h"

#include "dialogs/MatchInfoLayer.h"
#include "dialogs/MatchRewardLayer.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "ui/ImageButton.h"

#include <algorithm>
#include <map>
#include <memory>

using popups_test::PopupFixture;

namespace {

// Countdown pieces are picked out by this row's top edge.
const int kCountdownY = 110;

// The type varies per test. Every definition has two matching stages, so stage index 1 exists.
Match::Definition ChallengeDefinition(uint32_t type) {
    Match::Definition d;
    d.id = 3;
    d.name = "深海杯";
    d.matchType = type;
    d.matchingStageCount = 2;
    return d;
}

// A panel in a match room whose own user plays in instance 0.
struct MatchInfoTest : PopupFixture {
    popups_test::FakeApp app;
    GameRoom room{9};
    std::unique_ptr<Match> match = std::make_unique<Match>(ChallengeDefinition(1), &room);
    // User 77 is the panel's own user, and the same id appears later as the best-score holder.
    std::unique_ptr<GameUser> own = std::make_unique<GameUser>(77, &room);
    MatchInfoLayer* panel = Make<MatchInfoLayer>();

    MatchInfoTest() {
        // One instance, so Instance() (instance 0) is always valid.
        match->SetInstanceCount(1);
        app.ownUser = own.get();
        panel->SetMatch(match.get());
        panel->set_visible(true);
    }
    // The app's pointer to the own user is cleared before the user itself is destroyed.
    ~MatchInfoTest() override { app.ownUser = nullptr; }
    MatchInstance* Instance() { return match->GetInstance(0); }
    // The user is added before the status is set, so the panel sees its own instance in that
    // stage.
    void Join(uint32_t stage) {
        Instance()->AddUser(own.get());
        Instance()->SetStatus(stage);
    }

    // The countdown's digits, left to right, as the cells of the digit strip
    // drawn on its row; separators are pictures of their own width.
    std::string Countdown() {
        const clan::Size strip = popups_test::PictureSize("match_numbertime");
        // The digit strip holds 12 equal cells. A digit's value is src.left divided by the cell
        // width; for example, src.left = 3 × cell gives '3'.
        const int cell = strip.width / 12;
        std::map<float, std::string> row;
        for (const clan::DrawRecord& r : Draw(panel)) {
            if (r.kind != clan::DrawRecord::quad || int(r.dest.top) != kCountdownY) continue;
            // Quads of one cell's size are digits. Any other quad on the row is a separator: the
            // width of match_dayback gives "d", anything else gives ":".
            if (int(r.dest.get_height()) == strip.height && int(r.dest.get_width()) == cell)
                row[r.dest.left] = std::string(1, char('0' + int(r.src.left) / cell));
            else
                row[r.dest.left] = int(r.dest.get_width()) == popups_test::PictureSize("match_dayback").width ? "d" : ":";
        }
        // The map is keyed by x, so its pieces join left to right.
        std::string text;
        for (const auto& [x, piece] : row) text += piece;
        return text;
    }
    bool Drew(const std::string& text) {
        const std::vector<std::string> texts = Texts(Draw(panel));
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(MatchInfoTest, RemainingSecondsSplitIntoDaysHoursMinutesSeconds) {
    Join(MatchInfoLayer::kStageRunning);
    struct Case {
        int64_t seconds;
        const char* shown;
    } cases[] = {
        {86400 + 3600 + 60 + 1, "01d01:01:01"},
        {3599, "00:59:59"},
        {-5, "00:00:00"},
        {0, "00:00:00"},
        {10 * 86400 + 12 * 3600 + 34 * 60 + 56, "10d12:34:56"},
        {int64_t(1) << 62, ""}, // days beyond any int: no crash; the panel shows what fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        panel->SetRemainSeconds(c.seconds);
        EXPECT_EQ(panel->GetRemainSeconds(), std::max<int64_t>(c.seconds, 0));
        // An empty expectation skips the drawing check for the huge value.
        if (*c.shown) {
            EXPECT_EQ(Countdown(), c.shown);
        }
    }
    // 2^62 s: the days stop at the largest int, the rest of the day is exact.
    EXPECT_EQ(panel->GetDays(), INT32_MAX);
    EXPECT_EQ(panel->GetHours(), 7);
    EXPECT_EQ(panel->GetMinutes(), 45);
    EXPECT_EQ(panel->GetSeconds(), 4);
    panel->SetRemainSeconds(3599);
    EXPECT_EQ(panel->GetHours(), 0);
    EXPECT_EQ(panel->GetMinutes(), 59);
    EXPECT_EQ(panel->GetSeconds(), 59);
}

TEST_F(MatchInfoTest, TheTimerCountsDownAndStopsAtZero) {
    Join(MatchInfoLayer::kStageRunning);
    panel->SetRemainSeconds(2);
    // Each 1000 ms tick takes one second off.
    Tick(1000);
    EXPECT_EQ(panel->GetRemainSeconds(), 1);
    panel->set_visible(false);
    Tick(1000);
    EXPECT_EQ(panel->GetRemainSeconds(), 0) << "it also runs while the panel is hidden";
    panel->set_visible(true);
    Tick(3000);
    EXPECT_EQ(panel->GetRemainSeconds(), 0);
    // Ticks past zero leave the countdown at 00:00:00.
    EXPECT_EQ(Countdown(), "00:00:00");
}

TEST_F(MatchInfoTest, StageTextNamesTypeAndRule) {
    Join(MatchInfoLayer::kStageRunning);
    Instance()->SetMatchingStageIndex(1);
    struct Case {
        uint32_t type, rule;
        const char* text;
    } cases[] = {{1, 0, "淘汰赛:  定时排名"}, {2, 1, "复赛:  打立出局"}, {3, 2, "决赛:  固局排名"},
                 {4, 7, "休息中"},           {9, 0, "比赛中:  定时排名"}, {0, 3, "比赛中"}};
    for (const Case& c : cases) {
        // The stage's type and rule are read from words[0] and words[1] of the current matching
        // stage.
        Match::MatchingStage* stage = match->GetMatchingStage(1);
        stage->words[0] = c.type;
        stage->words[1] = c.rule;
        EXPECT_EQ(MatchInfoLayer::StageText(match.get(), Instance()), c.text);
        EXPECT_TRUE(Drew(c.text)) << c.text;
    }
    Instance()->SetMatchingStageIndex(5);
    EXPECT_EQ(MatchInfoLayer::StageText(match.get(), Instance()), "") << "no such stage";
    // A null instance reads as the round having ended; a null match gives no text.
    EXPECT_EQ(MatchInfoLayer::StageText(match.get(), nullptr), "本轮比赛已结束");
    EXPECT_EQ(MatchInfoLayer::StageText(nullptr, Instance()), "");

    panel->SetStageTitle("第二轮");
    EXPECT_TRUE(Drew("第二轮")) << "a stage title replaces the stage text";
}

TEST_F(MatchInfoTest, RankAndBestScoreOnlyWhileTheOwnInstanceRuns) {
    // Without an instance the rank is dropped.
    panel->SetRank(2);
    EXPECT_EQ(panel->GetRankText(), "") << "no instance yet";
    Join(MatchInfoLayer::kStageSignUp);
    panel->SetRank(2);
    panel->SetRankTotal(30);
    panel->SetBestScore(500, 77);
    // In the sign-up stage, rank, total and best score are ignored.
    EXPECT_EQ(panel->GetRankText(), "") << "ignored in the sign-up stage";
    EXPECT_EQ(panel->GetBestScore(), 0);

    Instance()->SetStatus(MatchInfoLayer::kStageRunning);
    panel->SetRank(2);
    panel->SetRankTotal(30);
    // A negative rank and a negative best score are ignored, so 2 and 500 (held by 77) stay.
    panel->SetRank(-1);
    panel->SetBestScore(500, 77);
    panel->SetBestScore(-3, 12);
    EXPECT_EQ(panel->GetRankText(), "2/30");
    EXPECT_EQ(panel->GetBestScore(), 500);
    EXPECT_EQ(panel->GetBestHolder(), 77u);
    EXPECT_TRUE(Drew("2/30"));
    EXPECT_TRUE(Drew("500"));

    // Setting the match again, even the same one, clears the scores.
    panel->SetMatch(match.get());
    EXPECT_EQ(panel->GetBestScore(), 0) << "a new match clears the scores";
}

TEST_F(MatchInfoTest, RoundScoresJoinedByCommas) {
    // Three rounds, indexed 0..2. Indices 3 and -1 are ignored.
    panel->SetRoundScore(3, 9);
    panel->SetRoundScore(-1, 9);
    EXPECT_EQ(panel->GetRoundText(), "0,0,0");
    panel->SetRoundScore(1, 50);
    EXPECT_EQ(panel->GetRoundText(), "0,50,0");
}

TEST_F(MatchInfoTest, WhatThePanelShowsByState) {
    EXPECT_FALSE(Drew("比赛已经结束"));
    // Flag 1 with no instance shows the match-ended line.
    own->SetMatchFlags(1);
    EXPECT_TRUE(Drew("比赛已经结束")) << "no instance and the match-ended flag";

    Join(MatchInfoLayer::kStageSignUp);
    EXPECT_TRUE(Drew("报名人数:"));
    // The sign-up count is 1, the own user only.
    EXPECT_TRUE(Drew("1"));

    Instance()->SetStatus(MatchInfoLayer::kStageRunning);
    EXPECT_TRUE(Drew("最高分:"));
    EXPECT_TRUE(Drew("排名:"));
}

TEST_F(MatchInfoTest, ChallengeMatchLines) {
    // The replacement match must be handed to the panel again and given its instance before Join.
    match = std::make_unique<Match>(ChallengeDefinition(MatchInfoLayer::kChallengeType), &room);
    match->SetInstanceCount(1);
    panel->SetMatch(match.get());
    Join(MatchInfoLayer::kStageRunning);
    EXPECT_TRUE(Drew("挑战赛"));
    EXPECT_TRUE(Drew("我的最高分:"));
    panel->SetChallengeMatch(true);
    panel->SetRoundScore(2, 7);
    EXPECT_TRUE(Drew("最高成绩:"));
    EXPECT_TRUE(Drew("0,0,7"));
    EXPECT_TRUE(Drew("我的总成绩:"));
}

TEST_F(MatchInfoTest, PanelCoversItsPicturesAndTakesNoInput) {
    // The panel takes no input and is sized to its background picture.
    EXPECT_FALSE(panel->get_accept_input_msg());
    EXPECT_EQ(panel->get_size(), popups_test::PictureSize("match_back"));
    EXPECT_GE(panel->get_height(), kCountdownY + popups_test::PictureSize("match_numbertime").height)
        << "the countdown row lies inside the panel";
}

TEST_F(MatchInfoTest, LookupNamesTheClass) {
    try {
        // An unknown id throws a clan::Exception whose message names the class.
        MatchInfoLayer::get_named_item(root, "matchinfolayer");
        FAIL() << "no throw";
    } catch (const clan::Exception& e) {
        EXPECT_EQ(e.get_message(), "Cannot find MatchInfoLayer named item: matchinfolayer");
    }
    panel->set_id("matchinfolayer");
    EXPECT_EQ(MatchInfoLayer::get_named_item(root, "matchinfolayer"), panel);
}

struct MatchRewardTest : PopupFixture {
    MatchRewardLayer* notice = Make<MatchRewardLayer>(clan::Point(200, 100));
    MatchRewardTest() { notice->set_visible(true); }
};

TEST_F(MatchRewardTest, TextsAndNumbersAreDrawn) {
    notice->SetMatchName("深海杯");
    notice->SetNickName("渔夫");
    notice->SetRewardText("金币 x 5000");
    notice->SetRank(3);
    // A negative rank is ignored, while a negative score is shown as it is.
    notice->SetRank(-1);
    notice->SetScore(-20);
    EXPECT_EQ(notice->GetRank(), 3) << "a negative rank keeps the last one";
    const std::vector<std::string> texts = Texts(Draw(notice));
    // Texts are drawn in this order: nickname, match name, score, rank, reward.
    const std::vector<std::string> expected = {"渔夫", "深海杯", "-20", "3", "金币 x 5000"};
    EXPECT_EQ(texts, expected);
}

TEST_F(MatchRewardTest, CloseButtonSitsTopRightAndHidesWithoutDragging) {
    EXPECT_EQ(notice->get_size(), popups_test::PictureSize("reward_back"));
    ImageButton* close = notice->GetCloseButton();
    // The close button's right edge sits 21 px inside the notice and its top 25 px down.
    EXPECT_EQ(close->get_geometry().right, notice->get_width() - 21);
    EXPECT_EQ(close->get_geometry().top, 25);

    const clan::Point at = notice->get_geometry().get_top_left();
    // The button's geometry is local, so the notice's window top-left is added to get the click
    // point.
    Click(at + close->get_geometry().get_center());
    EXPECT_FALSE(notice->is_visible());
    EXPECT_EQ(notice->get_geometry().get_top_left(), at);
    EXPECT_FALSE(notice->is_dragging());
}

TEST_F(MatchRewardTest, AnyOtherPressDrags) {
    const clan::Point at = notice->get_geometry().get_top_left();
    // A press anywhere but the close button starts a drag, which ends on release.
    Press(at + clan::Point(200, 200));
    EXPECT_TRUE(notice->is_dragging());
    Release(at + clan::Point(200, 200));
    EXPECT_FALSE(notice->is_dragging());
}

} // namespace
