/*
 * Tests the lottery dialog: a row of grade switches, a strip of prize cells filled from a flat
 * prize table, a progress bar with a "score/target" readout, and a luck-draw button. The fixture
 * places the dialog at kAt, records every grade passed to func_luck_draw in draws_, and then calls
 * Init. Each test drives the dialog through SetScore, SelectGrade, SetFishCount and clicks. It
 * then checks the getters and the canvas records drawn in window coordinates. Which grade is
 * selected decides the prize row, the progress target, the caption frame and whether the button is
 * enabled.
 */
#include "dialogs/LotteryLayer.h"

#include "DialogTestSupport.h"
#include "clan/Font.h"
#include "dialogs/LotteryPrize.h"
#include "dialogs/LotteryTables.h"

namespace {

using dialogs_test::DialogTest;

// Window-space expectations below add this offset. For example, the text x values are 100 + 327
// and the text baseline is 50 + 370.
const clan::Point kAt(100, 50);

class LotteryLayerTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        dialog_ = Make<LotteryLayer>(kAt);
        // The callback is set before Init, so a draw fired at any point is caught. Tests compare
        // draws_ to the exact list of grades requested.
        dialog_->func_luck_draw.set([this](int g) { draws_.push_back(g); });
        dialog_->Init();
    }

    // The prize cells' (type, amount), slot by slot.
    std::vector<std::pair<int, int>> Prizes() const
    {
        std::vector<std::pair<int, int>> out;
        // The pairs come out in slot order, so a whole grade row can be compared with one vector
        // literal.
        for (int i = 0; i < kLotterySlotCount; ++i)
            out.emplace_back(dialog_->GetPrize(i)->GetType(), dialog_->GetPrize(i)->GetAmount());
        return out;
    }

    LotteryLayer* dialog_ = nullptr;
    std::vector<int> draws_;
};

TEST_F(LotteryLayerTest, InitLoadsTheLayoutAndSelectsGradeZero)
{
    EXPECT_EQ(dialog_->get_geometry(), clan::Rect(kAt, clan::Size(666, 440))) << "the background's size";
    EXPECT_EQ(dialog_->GetSelectedGrade(), 0);
    EXPECT_TRUE(dialog_->GetGradeSwitch(0)->get_state());
    // These six pairs are grade 0's row, the first kLotterySlotCount entries of LotteryPrizeTable.
    EXPECT_EQ(Prizes(), (std::vector<std::pair<int, int>>{{3, 10}, {1, 5}, {1, 10}, {0, 500}, {0, 2000}, {0, 1000}}));
    // The target is the next grade's threshold: grade 1 unlocks at 10000, which is the target
    // shown while grade 0 is selected.
    EXPECT_EQ(dialog_->GetProgressTarget(), 10000);
    EXPECT_EQ(dialog_->GetCaption().get_current_frame(), 1);
    EXPECT_TRUE(dialog_->GetLuckDrawButton()->is_enabled()) << "a score of 0 reaches grade 0";
}

TEST_F(LotteryLayerTest, SelectingAGradeSetsTargetCaptionButtonAndPrizes)
{
    // The cases show that the target is the threshold of the grade above and that the button needs
    // score >= the selected grade's own threshold. For example, grade 4 with 399999 stays disabled
    // because 400000 is grade 4's threshold and grade 3's target. The caption frame is grade + 1,
    // capped at 5.
    struct Case {
        int grade, score, target, frame;
        bool enabled;
    } cases[] = {
        {1, 10000, 100000, 2, true},     // exactly the grade's threshold
        {1, 9999, 100000, 2, false},
        {3, 250000, 400000, 4, true},
        {4, 399999, 1000000, 5, false},
        {5, 1200000, 1000000, 5, true},  // the top grade aims at its own threshold
        {5, 999999, 1000000, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        // The score is set first because SelectGrade is what evaluates the button; a later
        // SetScore does not.
        dialog_->SetScore(c.score);
        dialog_->SelectGrade(c.grade);
        EXPECT_EQ(dialog_->GetSelectedGrade(), c.grade);
        EXPECT_EQ(dialog_->GetProgressTarget(), c.target);
        EXPECT_EQ(dialog_->GetCaption().get_current_frame(), c.frame);
        EXPECT_EQ(dialog_->GetLuckDrawButton()->is_enabled(), c.enabled);
        for (int g = 0; g < kLotteryGradeCount; ++g) EXPECT_EQ(dialog_->GetGradeSwitch(g)->get_state(), g == c.grade);
        for (int i = 0; i < kLotterySlotCount; ++i) {
            // The table is flat, grade-major. For grade 5, slot 1, the index is 5 * 6 + 1 = 31.
            const LotteryPrizeEntry& e = LotteryPrizeTable[c.grade * kLotterySlotCount + i];
            EXPECT_EQ(dialog_->GetPrize(i)->GetType(), e.type);
            EXPECT_EQ(dialog_->GetPrize(i)->GetAmount(), e.amount);
        }
    }
    // The loop ends on grade 5, so Prizes() now holds that row.
    EXPECT_EQ(Prizes()[1], (std::pair<int, int>{2, 30})) << "grade 5's second prize";

    // Both calls fall outside 0..kLotteryGradeCount-1 and leave the last selection in place.
    dialog_->SelectGrade(6);
    dialog_->SelectGrade(-1);
    EXPECT_EQ(dialog_->GetSelectedGrade(), 5) << "grades outside the tables are ignored";
}

TEST_F(LotteryLayerTest, GradeSwitchesSelectTheirGrade)
{
    dialog_->SetScore(150000);
    ClickOn(dialog_->GetGradeSwitch(2));
    EXPECT_EQ(dialog_->GetSelectedGrade(), 2);
    for (int g = 0; g < kLotteryGradeCount; ++g) EXPECT_EQ(dialog_->GetGradeSwitch(g)->get_state(), g == 2);
    // Clicking a switch goes through the same selection path, so slot 4 now holds grade 2's entry
    // (table index 16).
    EXPECT_EQ(dialog_->GetPrize(4)->GetAmount(), 150000);
}

TEST_F(LotteryLayerTest, LuckDrawNeedsTheGradesScoreAndFiveFish)
{
    dialog_->SetScore(150000);
    dialog_->SelectGrade(2);
    // With four fish, the button is enabled by the score but the click emits nothing. Five fish is
    // the minimum.
    dialog_->SetFishCount(4);
    ClickOn(dialog_->GetLuckDrawButton());
    EXPECT_TRUE(draws_.empty()) << "four fish: the enabled button does nothing";
    dialog_->SetFishCount(5);
    ClickOn(dialog_->GetLuckDrawButton());
    EXPECT_EQ(draws_, std::vector<int>{2});

    // The score is checked again at the click; the button is not re-evaluated by a new score.
    draws_.clear();
    // The button stays enabled from the earlier selection, but the click re-checks 50 against
    // grade 2's threshold and emits nothing.
    dialog_->SetScore(50);
    ClickOn(dialog_->GetLuckDrawButton());
    EXPECT_TRUE(draws_.empty());
    // Selecting grade 3 with a score of 50 disables the button. Raising the score afterwards does
    // not enable it again until the grade is selected once more.
    dialog_->SelectGrade(3);
    dialog_->SetScore(300000);
    EXPECT_FALSE(dialog_->GetLuckDrawButton()->is_enabled());
    ClickOn(dialog_->GetLuckDrawButton());
    EXPECT_TRUE(draws_.empty()) << "a disabled button takes no click";
    dialog_->SelectGrade(3);
    ClickOn(dialog_->GetLuckDrawButton());
    EXPECT_EQ(draws_, std::vector<int>{3});
}

TEST_F(LotteryLayerTest, CloseButtonHidesTheDialog)
{
    // The close button is found by its layout name.
    ClickOn(ImageButton::get_named_item(dialog_, "btn_close"));
    EXPECT_FALSE(dialog_->is_visible());
}

TEST_F(LotteryLayerTest, ProgressBarAndScoreSlashTargetCentredOnTheSlash)
{
    struct Case {
        int grade, score;
        // The bar is 184 px at full width and scales as score / target, clamped to 0..184. For
        // example, 10000 / 100000 gives 18.4, 5000 / 10000 gives 92, and 1500000 / 1000000 clamps
        // to 184.
        float width;
    } cases[] = {
        {1, 10000, 18.4f},     // a tenth of the bar
        {5, 1500000, 184.0f},  // full, never more
        {0, 5000, 92.0f},
        {2, -20, 0.0f},        // nothing drawn for a negative score
    };
    // This font matches the one the dialog uses, so the expected text sizes line up with what is
    // drawn.
    const clan::Font font(clan::FontDescription{"黑体", 20, 2000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        dialog_->SetScore(c.score);
        dialog_->SelectGrade(c.grade);
        const auto bars = Drawn("lottery_progress");
        if (c.width == 0) {
            EXPECT_TRUE(bars.empty());
        } else {
            ASSERT_EQ(bars.size(), 1u);
            // The source width equals the drawn width, so the bar picture is cropped rather than
            // stretched.
            EXPECT_EQ(bars[0].dest, clan::Rectf(335, 382, 335 + c.width, 408));
            EXPECT_FLOAT_EQ(bars[0].src.get_width(), c.width);
        }
        const auto texts = canvas_.records_of_kind(clan::DrawRecord::text_run);
        // Exactly three text runs: the slash, the score and the target.
        ASSERT_EQ(texts.size(), 3u);
        const std::string target = std::to_string(dialog_->GetProgressTarget());
        const std::string score = std::to_string(c.score);
        const clan::Size s0 = font.get_text_size("/"), s1 = font.get_text_size(score), s2 = font.get_text_size(target);
        const float ascent = float(font.get_ascent());
        const struct {
            const std::string& text;
            float x;
            // The slash is centred on x = 427. The score is right-aligned to the slash's left edge
            // and the target starts at its right edge. Each run's baseline (top + ascent) sits at
            // 420 minus the text's height.
            int h;
        } expected[] = {{"/", 100 + 327.f - s0.width / 2, s0.height},
                        {score, 100 + 327.f - s0.width / 2 - s1.width, s1.height},
                        {target, 100 + 327.f + s0.width / 2, s2.height}};
        for (const auto& e : expected) {
            auto it = std::find_if(texts.begin(), texts.end(), [&](const clan::DrawRecord& r) { return r.text == e.text; });
            ASSERT_NE(it, texts.end()) << e.text;
            EXPECT_FLOAT_EQ(it->dest.left, e.x) << e.text;
            EXPECT_FLOAT_EQ(it->dest.top + ascent, 50 + 370.f - e.h) << e.text;
            EXPECT_EQ(it->color, clan::Colorf::white());
        }
    }
    // The caption picture is checked once, after the last case.
    const auto captions = canvas_.records_of_texture("lottery_chinese");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].dest.get_top_left(), clan::Pointf(262, 392));
}

TEST_F(LotteryLayerTest, PrizeCellsDrawCaptionBackingAndPictureByType)
{
    LotteryPrize* cell = dialog_->GetPrize(0);
    EXPECT_EQ(cell->get_size(), clan::Size(105, 135));
    // Types 5 and -1 and amount -3 are rejected, so the cell keeps grade 0's {3, 10}.
    cell->SetType(5);
    cell->SetType(-1);
    cell->SetAmount(-3);
    EXPECT_EQ(cell->GetType(), 3) << "types outside 0..4 leave the cell";
    EXPECT_EQ(cell->GetAmount(), 10);
    cell->SetType(4);
    // Zero is a valid amount and reaches the cell's number component.
    cell->SetAmount(0);
    EXPECT_EQ(cell->GetType(), 4);
    EXPECT_EQ(cell->GetAmountNumber()->get_number(), 0);

    // Draw records are in window coordinates, so the cell's origin is converted before matching.
    const clan::Point tl = cell->component_to_window_coords(clan::Point());
    Paint();
    // The lambda finds the record of the given texture whose left edge equals the cell's and whose
    // top lies within the cell's 135 px height. It returns an empty record when none matches.
    auto at = [&](const char* texture) {
        for (const auto& r : canvas_.records_of_texture(texture))
            if (r.dest.left == float(tl.x) && r.dest.top >= float(tl.y) && r.dest.top < float(tl.y + 135)) return r;
        return clan::DrawRecord();
    };
    EXPECT_EQ(at("prize_chinese").dest.get_top_left(), clan::Pointf(tl));
    // Each type is one 105 px frame of the strip, so type 4 starts at x = 420.
    EXPECT_EQ(at("prize_chinese").src.left, 4 * 105.f) << "the frame of the type";
    // The backing and the picture share the lower area, 65 px below the caption.
    EXPECT_EQ(at("prize_bg").dest.get_top_left(), clan::Pointf(clan::Point(tl.x, tl.y + 65)));
    EXPECT_EQ(at("prize").dest.get_top_left(), clan::Pointf(clan::Point(tl.x, tl.y + 65)));
    EXPECT_EQ(at("prize").src.left, 4 * 105.f);
    // The amount sits across the cell's middle, at 120.
    const clan::Rect amount = cell->GetAmountNumber()->get_geometry();
    EXPECT_EQ(amount.get_size(), clan::Size(91, 18));
    // The centre is in cell-local coordinates: x = 52 is about half of 105.
    EXPECT_EQ(amount.get_center(), clan::Point(52, 120));
}

TEST(LotteryTables, ServerResultsOutsideThePrizeTableFindNothing)
{
    struct Case {
        int index;
        bool found;
        int type, amount;
    } cases[] = {{-1, false, 0, 0}, {0, true, 3, 10}, {25, true, 2, 10}, {35, true, 0, 800000}, {36, false, 0, 0},
                 {255, false, 0, 0}};
    for (const Case& c : cases) {
        const LotteryPrizeEntry* e = FindLotteryPrize(c.index);
        ASSERT_EQ(e != nullptr, c.found) << c.index;
        if (!e) continue;
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->amount, c.amount);
    }
}

} // namespace
