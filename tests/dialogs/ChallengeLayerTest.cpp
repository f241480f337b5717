// The challenge result window: which picture a result shows, the rank rules,
// the rechallenge text and numbers, and leaving it.
#include "PopupTestSupport.h"

#include "clan/ImageView.h"
#include "dialogs/ChallengeLayer.h"
#include "ui/ImageButton.h"

#include <algorithm>

using popups_test::PopupFixture;

namespace {

// The four result pictures. Shown() joins the visible ones in this order.
const char* const kPictures[] = {"challenge_break_record", "first_challenge_success", "first_challenge_fail",
                                 "challenge_failed"};

struct ChallengeTest : PopupFixture {
    ChallengeLayer* window = Make<ChallengeLayer>();
    int rechallenges = 0, exits = 0;

    ChallengeTest() {
        window->set_geometry(clan::Rect(clan::Point(300, 150), clan::Size(540, 370)));
        window->SigRechallenge.set([this] { ++rechallenges; });
        window->SigExitChallenge.set([this] { ++exits; });
    }
    // As the frame view fills it for a result.
    void Result(int32_t score, int32_t last_best, int32_t rank, int32_t pass_rank, int32_t used_free,
                int32_t used_pay, int32_t times_left, int32_t fee_type) {
        window->SetBestScore(std::max(score, last_best));
        window->SetScore(score);
        window->SetRankTotal(50);
        window->SetRank(rank);
        window->SetPassRank(pass_rank);
        window->SetFeeValue(20);
        window->SetFeeType(fee_type);
        window->SetFeeCount(2);
        window->SetFeeItemName("挑战券"); // the system code page, UTF-8 here
        window->SetChallengeTimes(times_left);
        window->SetUsedFreeTimes(used_free);
        window->SetUsedPayTimes(used_pay);
        window->SetLastBestScore(last_best);
        window->Refresh();
        window->set_visible(true);
    }
    // Comma-joined ids of the visible pictures, or an empty string when none is shown.
    std::string Shown() {
        std::string shown;
        for (const char* id : kPictures)
            if (clan::ImageView::get_named_item(window, id)->is_visible()) shown += shown.empty() ? id : std::string(",") + id;
        return shown;
    }
    ImageButton* Button(const char* id) { return ImageButton::get_named_item(window, id); }
    // True only if some drawn text run equals the whole text.
    bool Drew(const std::string& text) {
        const std::vector<std::string> texts = Texts(Draw(window));
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(ChallengeTest, InitHidesThePicturesAndTheCloseButton) {
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Button("challenge_btn_close")->is_visible());
    EXPECT_EQ(window->get_type_name(), "window");
}

TEST_F(ChallengeTest, TheResultPicture) {
    struct Case {
        const char* story;
        int32_t score, last_best, rank, pass_rank, used_free, used_pay;
        // A first challenge is one where used free plus used paid is 1. It succeeds when the rank
        // is at or above the pass rank (3 passes, 4 fails), and a negative pass rank fails every
        // rank. Later challenges ignore the rank: only a score above the last best breaks the
        // record, while an equal or lower score fails.
        const char* shown;
    } cases[] = {
        {"first challenge at the pass rank", 100, 0, 3, 3, 1, 0, "first_challenge_success"},
        {"first challenge one rank too low", 100, 0, 4, 3, 0, 1, "first_challenge_fail"},
        {"a negative pass rank lets nobody pass", 100, 0, 1, -1, 1, 0, "first_challenge_fail"},
        {"a later one equal to the best", 300, 300, 9, 3, 2, 0, "challenge_failed"},
        {"a later one a point better", 301, 300, 9, 3, 1, 1, "challenge_break_record"},
        {"a later one worse", 10, 300, 1, 3, 3, 2, "challenge_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        Result(c.score, c.last_best, c.rank, c.pass_rank, c.used_free, c.used_pay, 2, 1);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ChallengeTest, RankIsKeptWithinItsTotal) {
    // A rank above the total is refused, so the rank stays 0 and shows "0/4".
    window->SetRankTotal(4);
    window->SetRank(5);
    EXPECT_EQ(window->GetRankText(), "0/4") << "a rank above the total is ignored";
    window->SetRank(4);
    // Totals of 0, or below the current rank 4, are refused, so 4/4 stays until a total of 9 is
    // accepted.
    window->SetRankTotal(0);
    window->SetRankTotal(3);
    EXPECT_EQ(window->GetRankText(), "4/4") << "a total of 0 or below the rank is ignored";
    window->SetRankTotal(9);
    EXPECT_EQ(window->GetRankText(), "4/9");
    window->set_visible(true);
    EXPECT_TRUE(Drew("4/9"));
}

TEST_F(ChallengeTest, RechallengeTextsAndNumbers) {
    Result(100, 0, 3, 3, 1, 0, 2, 1);
    EXPECT_TRUE(Button("btn_rechallenge")->is_enabled());
    // Blank runs in the text leave room where the fee and the count left are drawn as separate
    // texts.
    EXPECT_EQ(window->GetRechallengeText(), "重新挑战需要缴纳       金蛋\n您剩余挑战次数     次(最高挑战记录将被保留)");
    EXPECT_TRUE(Drew("20")) << "the fee in gold eggs";
    EXPECT_TRUE(Drew("2")) << "challenges left";

    Result(100, 0, 3, 3, 1, 0, 2, ChallengeLayer::kFeeItem);
    EXPECT_EQ(window->GetRechallengeText(), "重新挑战需要消耗       个\n您剩余挑战次数     次(最高挑战记录将被保留)");
    EXPECT_TRUE(Drew("挑战券")) << "the item's name";
    EXPECT_FALSE(Drew("20")) << "no gold eggs for an item fee";

    window->SetFeeItemName("\xcc\xf4 bad");
    EXPECT_TRUE(Drew("?? bad")) << "bytes that are not text are drawn as the default character";

    // When the fee is not accepted there is no rechallenge text, but the count left is still
    // drawn.
    Result(100, 0, 3, 3, 1, 0, 2, ChallengeLayer::kFeeNotAccepted);
    EXPECT_EQ(window->GetRechallengeText(), "");
    EXPECT_TRUE(Drew("2")) << "the count left is drawn for every fee type";

    // With no challenges left, the button is disabled and a thanks text is drawn one line at a
    // time, with neither the fee nor a zero count.
    Result(100, 0, 3, 3, 1, 0, 0, 1);
    EXPECT_FALSE(Button("btn_rechallenge")->is_enabled());
    EXPECT_EQ(window->GetRechallengeText(),
              "感谢您的参与，您已用完所有挑战次数\n等待倒计时结束之后再点击\"系统消息\"或\"赛事助手\"查看");
    EXPECT_FALSE(Drew("20"));
    EXPECT_TRUE(Drew("感谢您的参与，您已用完所有挑战次数")) << "one line at a time";
    EXPECT_FALSE(Drew("0")) << "no count when nothing is left";
}

TEST_F(ChallengeTest, NegativeCountsCountAsZero) {
    // −4 free plus 1 paid counts as 0 + 1 = 1, a first challenge. −2 left counts as 0, which
    // disables rechallenge.
    Result(100, 0, 3, 3, -4, 1, -2, 1);
    EXPECT_EQ(Shown(), "first_challenge_success") << "-4 free + 1 paid reads as the first challenge";
    EXPECT_FALSE(Button("btn_rechallenge")->is_enabled());
}

// Both buttons only call the view's signals and leave the window open. Esc hides it on release and
// hides its pictures too.
TEST_F(ChallengeTest, ButtonsAskTheViewAndEscCloses) {
    Result(100, 0, 3, 3, 1, 0, 2, 1);
    Button("btn_rechallenge")->func_clicked.invoke();
    Button("btn_exit_challenge")->func_clicked.invoke();
    EXPECT_EQ(rechallenges, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(window->is_visible()) << "the view hides it";

    Button("btn_exit_challenge")->set_focus();
    Key(clan::InputEvent::pressed, clan::keycode_escape);
    EXPECT_TRUE(window->is_visible());
    Key(clan::InputEvent::released, clan::keycode_escape);
    EXPECT_FALSE(window->is_visible());
    EXPECT_EQ(Shown(), "");
}

TEST_F(ChallengeTest, DrawsTheWindowThenItsPicturesClippedToItself) {
    window->set_visible(true);
    const std::vector<clan::DrawRecord> records = Draw(window);
    ASSERT_FALSE(records.empty());
    const clan::Size result = popups_test::PictureSize("challenge_result");
    bool result_drawn = false;
    for (const clan::DrawRecord& r : records) {
        // The result background must be drawn at (25, 55) at the picture's full width. Every
        // record, including this one, is clipped.
        if (r.kind == clan::DrawRecord::quad && int(r.dest.left) == 25 && int(r.dest.top) == 55 &&
            int(r.dest.get_width()) == result.width)
            result_drawn = true;
        EXPECT_TRUE(r.clipped);
    }
    EXPECT_TRUE(result_drawn);
}

} // namespace
