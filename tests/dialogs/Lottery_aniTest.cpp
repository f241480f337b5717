/*
 * Tests the box-picking lottery animation. Open(grade) shows the boxes. A click picks one box,
 * which glides to kCentre, and only then func_draw_request fires, once. After SetPrize and
 * PlayOpenAnimation, a shake stage and then a burst stage advance on every Update. They lift the
 * box, reveal the prize icon and amount, and after a 3000 ms timer hand the prize to the callback
 * for its type before resetting. Frame runs the shared ActionManager before the dialog's Update,
 * the same order the view uses. The tests also cover closing or reopening mid-draw and deleting
 * the dialog while its actions are still queued.
 */
#include "dialogs/Lottery_ani.h"

#include "DialogTestSupport.h"
#include "ui/NumberComponent.h"

namespace {

using dialogs_test::DialogTest;

const clan::Point kCentre(547, 314);
// At 36 ms per frame, phase ends fall exactly on frames: 144, 180 and 720 ms.
const int kFrame = 36;  // one time unit per frame keeps the phase ends on frames

struct Prize {
    int type;
    uint16_t seat;
    uint32_t amount;
    // Equality lets whole vectors of handed prizes be compared with EXPECT_EQ.
    bool operator==(const Prize& o) const { return type == o.type && seat == o.seat && amount == o.amount; }
};

class LotteryAniTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ani_ = Make<Lottery_ani>();
        ani_->Init();
        // The callbacks are attached after Init. Each records the seat and amount it receives
        // together with the type that callback stands for.
        ani_->func_draw_request.set([this](int g) { requests_.push_back(g); });
        ani_->func_prize_type0.set([this](uint16_t s, uint32_t a) { prizes_.push_back({0, s, a}); });
        ani_->func_prize_type1.set([this](uint16_t s, uint32_t a) { prizes_.push_back({1, s, a}); });
        ani_->func_prize_type2.set([this](uint16_t s, uint32_t a) { prizes_.push_back({2, s, a}); });
        ani_->func_prize_type3.set([this](uint16_t s, uint32_t a) { prizes_.push_back({3, s, a}); });
    }

    // The view's frame: the actions, then the dialog.
    void Frame(int ms = kFrame)
    {
        // Actions advance first, so moves and timers land before the dialog reads its state in
        // Update.
        ActionManager::update(ms);
        ani_->Update(ms);
    }

    // Open at a grade, pick a box and let it reach the centre.
    void PickAndWait(int grade, int box)
    {
        ani_->Open(grade);
        ClickOn(ani_->GetBoxButton(box));
        // 40 frames of 36 ms is 1440 ms, longer than the slowest 1000 ms glide.
        for (int i = 0; i < 40; ++i) Frame();
    }

    Lottery_ani* ani_ = nullptr;
    std::vector<int> requests_;
    std::vector<Prize> prizes_;
};

TEST_F(LotteryAniTest, InitHidesTheDialogAndRemembersTheBoxesHomes)
{
    EXPECT_FALSE(ani_->is_visible());
    EXPECT_EQ(ani_->get_size(), clan::Size(1280, 734));
    EXPECT_EQ(ani_->GetHomePosition(0), clan::Point(297, 100));
    EXPECT_EQ(ani_->GetHomePosition(4), clan::Point(547, 530));
    NumberComponent* amount = ani_->GetAmountNumber();
    EXPECT_FALSE(amount->is_visible());
    // The amount's rectangle is fixed at Init and stays hidden until a prize is revealed.
    EXPECT_EQ(amount->get_geometry(), clan::Rect(720, 250, 1020, 285)) << "300 x 35 centred on (870, 267)";
    EXPECT_EQ(amount->get_align(), 3);
}

TEST_F(LotteryAniTest, OpenShowsEveryBoxInTheGradesLook)
{
    ani_->Open(4);
    EXPECT_TRUE(ani_->is_visible());
    for (int i = 0; i < Lottery_ani::kBoxCount; ++i) {
        ImageButton* box = ani_->GetBoxButton(i);
        EXPECT_TRUE(box->is_visible());
        EXPECT_EQ(box->get_image().get_texture().get_name(), "box_level_4");
        // All boxes share the grade's texture at 185 x 185.
        EXPECT_EQ(box->get_size(), clan::Size(185, 185)) << "one of four cells";
    }
}

TEST_F(LotteryAniTest, ChosenBoxGlidesToTheCentreAndOnlyThenAsksForTheDraw)
{
    struct Case {
        int box;
        int ms;
    } cases[] = {{1, 500}, {4, 500}, {0, 1000}, {2, 1000}, {3, 1000}, {5, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        requests_.clear();
        ani_->Open(2);
        ClickOn(ani_->GetBoxButton(c.box));
        EXPECT_EQ(ani_->GetChosenBox(), c.box);
        // Input is switched off at the pick, so no second box can be taken.
        EXPECT_FALSE(ani_->get_accept_input_msg()) << "no second pick";
        for (int i = 0; i < Lottery_ani::kBoxCount; ++i) EXPECT_EQ(ani_->GetBoxButton(i)->is_visible(), i == c.box);

        // The first step of a move starts its clock; then 50 ms frames.
        Step(50);
        // After the clock-starting step, ms / 50 further steps reach the centre. For 500 ms, that
        // is 9 steps in the loop (450 ms) and then one more.
        for (int t = 50; t < c.ms; t += 50) Step(50);
        EXPECT_TRUE(requests_.empty()) << "still on its way";
        EXPECT_NE(ani_->GetBoxButton(c.box)->get_geometry().get_top_left(), kCentre);
        Step(50);
        EXPECT_EQ(ani_->GetBoxButton(c.box)->get_geometry().get_top_left(), kCentre);
        EXPECT_EQ(requests_, std::vector<int>{2});
        // More steps at the centre must not send a second request.
        Step(50, 20);
        EXPECT_EQ(requests_.size(), 1u) << "once";

        // No result: the box waits at the centre, input off, with no time-out.
        for (int i = 0; i < 100; ++i) Frame(100);
        EXPECT_FALSE(ani_->get_accept_input_msg());
        EXPECT_TRUE(ani_->is_visible());

        // Play it out to go back to the start.
        ani_->SetPrize(0, clan::Point(), 0, 1);
        ani_->PlayOpenAnimation();
        // 200 frames of 50 ms gives 10 s, enough for both stages and the 3000 ms hand-over timer.
        for (int i = 0; i < 200; ++i) Frame(50);
        ASSERT_FALSE(ani_->is_visible());
    }
}

TEST_F(LotteryAniTest, ShakeBurstAndRevealFollowTheTimeUnits)
{
    PickAndWait(3, 1);
    // The result is seat 2, type 1, amount 300.
    ani_->SetPrize(2, clan::Point(30, 40), 1, 300);
    ani_->PlayOpenAnimation();
    EXPECT_FALSE(ani_->GetBoxButton(1)->is_visible());
    // PlayOpenAnimation hides the button and starts shake phase 1 at once.
    EXPECT_EQ(ani_->GetShakePhase(), 1);

    // Lift per 36 ms frame: d = 0.36.
    struct Tick {
        int frames;
        int shake, burst;
        float lift;
    } story[] = {
        {4, 1, 0, 4 * 0.36f * 18.77f},                                     // up, 144 ms
        {1, 2, 0, 4 * 0.36f * 18.77f},                                     // 180 ms: the phase ends, no lift
        {4, 2, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f},
        {1, 3, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f},
        {3, 3, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f},
        {1, 4, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f},
        {2, 4, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f - 2 * 3.24f},
        {1, 5, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f - 2 * 3.24f},
        {2, 5, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f - 2 * 3.24f + 2 * 0.72f},
        {1, 7, 0, 4 * 0.36f * 18.77f - 4 * 0.36f * 21.77f + 3 * 3.6f - 2 * 3.24f + 2 * 0.72f},  // 720 ms
        {1, 0, 1, 0},                                                      // the stage ends, the clock restarts
        {1, 0, 1, 18.0f},                                                  // 36 ms up
    };
    int frames = 0;
    for (const Tick& t : story) {
        for (int i = 0; i < t.frames; ++i) Frame();
        frames += t.frames;
        SCOPED_TRACE(frames);
        EXPECT_EQ(ani_->GetShakePhase(), t.shake);
        EXPECT_EQ(ani_->GetBurstPhase(), t.burst);
        EXPECT_NEAR(ani_->GetLift(), t.lift, 1e-3f);
        EXPECT_EQ(ani_->GetPrizeIcon(), nullptr) << "nothing shown yet";
    }
    EXPECT_TRUE(ani_->IsBursting());

    // 72 ms of lift: the prize shows, 720 + 36 + 72 ms after the start.
    Frame();
    // 22 frames have passed. One more makes 23 × 36 = 828 ms, which is 720 + 36 + 72.
    EXPECT_EQ(frames * kFrame + kFrame, 720 + 36 + 72);
    EXPECT_EQ(ani_->GetBurstPhase(), 2);
    clan::ImageView* icon = ani_->GetPrizeIcon();
    ASSERT_NE(icon, nullptr);
    // The icon is a 200 x 200 rectangle drawn 1.2 times larger. Its frame is the prize type, and
    // it takes no input.
    EXPECT_EQ(icon->get_geometry(), clan::Rect(540, 167, 740, 367));
    EXPECT_EQ(icon->get_sprite().get_current_frame(), 1);
    EXPECT_FLOAT_EQ(icon->get_scale_x(), 1.2f);
    EXPECT_FALSE(icon->get_accept_input_msg());
    EXPECT_TRUE(ani_->IsMultiplySignShown());
    EXPECT_TRUE(ani_->GetAmountNumber()->is_visible());
    EXPECT_EQ(ani_->GetAmountNumber()->get_number(), 300);

    // Down until 144 ms into the stage, then the open box rests.
    Frame();
    // The second burst frame after the reveal drops the lift by 21.6 = 0.36 × 60, from 18 to -3.6.
    EXPECT_NEAR(ani_->GetLift(), 18.0f - 21.6f, 1e-3f);
    Frame();
    EXPECT_EQ(ani_->GetBurstPhase(), Lottery_ani::kPhaseDone);
    Frame();
    // Idle follows Done one frame later and puts the lift back to 0.
    EXPECT_EQ(ani_->GetBurstPhase(), Lottery_ani::kPhaseIdle);
    EXPECT_FLOAT_EQ(ani_->GetLift(), 0.0f);
}

TEST_F(LotteryAniTest, BoxIsDrawnSquashedWhileShakingAndStretchedUpWhenOpen)
{
    PickAndWait(5, 0);
    ani_->SetPrize(0, clan::Point(), 0, 1);
    ani_->PlayOpenAnimation();
    // This first frame only starts the scale sequence at 1.0, so the squash timing counts from
    // here.
    Frame();  // the scale sequence starts at 1.0
    for (int i = 0; i < 5; ++i) Frame();  // 180 ms into the first squash
    auto shut = Drawn("box_ani_c_5");
    ASSERT_EQ(shut.size(), 1u);
    // The tolerances allow for frame-sampled interpolation of the squash scale.
    EXPECT_NEAR(shut[0].scale.x, 0.95f, 0.011f);
    EXPECT_NEAR(shut[0].scale.y, 1.1f, 0.021f);
    EXPECT_FLOAT_EQ(shut[0].dest.left, 547.0f);
    // The closed box is drawn at the centre, raised by the lift truncated to int.
    EXPECT_FLOAT_EQ(shut[0].dest.top, 314.0f - float(int(ani_->GetLift())));
    EXPECT_TRUE(canvas_.records_of_texture("box_ani_o_5").empty());

    while (!ani_->IsBursting()) Frame();
    Frame();
    const int lift = int(ani_->GetLift());
    ASSERT_GT(lift, 0);
    const auto open = Drawn("box_ani_o_5");
    ASSERT_EQ(open.size(), 1u);
    // The open picture is drawn uncropped and stretched upward by the lift. Its bottom stays at
    // 314 + 185 = 499.
    EXPECT_EQ(open[0].src, clan::Rectf(0, 0, 185, 185));
    EXPECT_EQ(open[0].dest, clan::Rectf(547, float(314 - lift), 732, 499));
    EXPECT_TRUE(canvas_.records_of_texture("box_ani_c_5").empty());
    EXPECT_FLOAT_EQ(ani_->GetLift(), 18.0f);
}

TEST_F(LotteryAniTest, ThreeSecondsAfterThePrizeShowsItGoesToTheViewByType)
{
    struct Case {
        uint8_t type;
        std::vector<Prize> handed;
    } cases[] = {
        {0, {{0, 3, 5000}}}, {1, {{1, 3, 5000}}}, {2, {{2, 3, 5000}}}, {3, {{3, 3, 5000}}},
        {4, {}},  // outside 0..3: closes without a callback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        prizes_.clear();
        PickAndWait(1, 4);
        ani_->SetPrize(3, clan::Point(10, 10), c.type, 5000);
        ani_->PlayOpenAnimation();
        while (!ani_->GetPrizeIcon()) Frame();
        // A weak pointer shows when the icon is actually destroyed, since it outlives its removal
        // from the dialog.
        std::weak_ptr<void> icon = ani_->GetPrizeIcon()->get_lifetime();

        // The timer's first frame starts its clock: 3000 ms after that.
        Frame(40);
        // The first 40 ms frame starts the timer's clock. 74 more frames give 2960 ms, just short
        // of 3000.
        for (int t = 40; t < 3000; t += 40) Frame(40);
        EXPECT_TRUE(ani_->is_visible());
        EXPECT_TRUE(prizes_.empty());
        Frame(40);
        EXPECT_EQ(prizes_, c.handed);
        EXPECT_FALSE(ani_->is_visible());
        EXPECT_FALSE(ani_->GetAmountNumber()->is_visible());
        EXPECT_EQ(ani_->GetAmountNumber()->get_number(), 0);
        EXPECT_FALSE(ani_->IsMultiplySignShown());
        // Everything resets: grade and chosen box go to -1, input is back on, and the boxes return
        // to their remembered homes.
        EXPECT_EQ(ani_->GetGrade(), -1);
        EXPECT_EQ(ani_->GetChosenBox(), -1);
        EXPECT_TRUE(ani_->get_accept_input_msg());
        for (int i = 0; i < Lottery_ani::kBoxCount; ++i)
            EXPECT_EQ(ani_->GetBoxButton(i)->get_geometry().get_top_left(), ani_->GetHomePosition(i));
        // The icon left the dialog inside its own timer and goes after that step.
        EXPECT_EQ(ani_->GetPrizeIcon(), nullptr);
        EXPECT_FALSE(icon.expired());
        ani_->Open(0);
        // Only the next Open releases the detached icon.
        EXPECT_TRUE(icon.expired());
        // The next case starts from a hidden dialog.
        ani_->set_visible(false);
    }
}

TEST_F(LotteryAniTest, AfterFinishANewOpenShowsAllBoxesAtHome)
{
    PickAndWait(0, 5);
    ani_->SetPrize(0, clan::Point(), 0, 1);
    ani_->PlayOpenAnimation();
    // 150 frames of 40 ms gives 6000 ms, covering both stages and the hand-over.
    for (int i = 0; i < 150; ++i) Frame(40);
    ASSERT_FALSE(ani_->is_visible());
    ani_->Open(2);
    for (int i = 0; i < Lottery_ani::kBoxCount; ++i) {
        EXPECT_TRUE(ani_->GetBoxButton(i)->is_visible());
        EXPECT_TRUE(ani_->GetBoxButton(i)->is_enabled());
        EXPECT_EQ(ani_->GetBoxButton(i)->get_geometry().get_top_left(), ani_->GetHomePosition(i));
    }
    requests_.clear();
    ClickOn(ani_->GetBoxButton(3));
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(requests_, std::vector<int>{2}) << "a second draw works like the first";
}

// A draw the server never answers with a prize: closing it, or opening
// again, leaves no box in the middle and no dialog that ignores the player.
TEST_F(LotteryAniTest, AnUnfinishedDrawClosesOrReopensWithTheInputOn)
{
    // The same reopen is tried both after an explicit Close and straight from the waiting state.
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed" : "opened again");
        PickAndWait(1, 5);
        ASSERT_FALSE(ani_->get_accept_input_msg());
        ASSERT_TRUE(ani_->IsWaitingForResult());
        if (closeFirst) {
            // Close ends the wait for a result as well as hiding the dialog.
            ani_->Close();
            EXPECT_FALSE(ani_->is_visible());
            EXPECT_FALSE(ani_->IsWaitingForResult());
        }
        // Open resets a pending draw: input goes back on and every box is back home.
        ani_->Open(3);
        EXPECT_TRUE(ani_->get_accept_input_msg());
        for (int i = 0; i < Lottery_ani::kBoxCount; ++i) {
            EXPECT_TRUE(ani_->GetBoxButton(i)->is_visible());
            EXPECT_EQ(ani_->GetBoxButton(i)->get_geometry().get_top_left(), ani_->GetHomePosition(i));
        }
        requests_.clear();
        ClickOn(ani_->GetBoxButton(4));
        for (int i = 0; i < 40; ++i) Frame();
        EXPECT_EQ(requests_, std::vector<int>{3});
        ani_->Close();
    }
    // No draw in this test ever reaches a prize callback.
    EXPECT_TRUE(prizes_.empty());
}

TEST_F(LotteryAniTest, AResultWithoutAnOpenBoxDoesNothingHarmful)
{
    ani_->SetPrize(0, clan::Point(), 0, 1);
    // With no grade and no chosen box, the result creates no icon. Painting still works and no
    // callback fires.
    ani_->PlayOpenAnimation();  // no grade, no chosen box
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_EQ(ani_->GetPrizeIcon(), nullptr);
    Paint();
    EXPECT_TRUE(prizes_.empty());
}

TEST_F(LotteryAniTest, DeletingTheDialogMidAnimationStopsItsActions)
{
    PickAndWait(2, 1);
    ani_->SetPrize(0, clan::Point(), 0, 1);
    ani_->PlayOpenAnimation();
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_NE(ani_->GetPrizeIcon(), nullptr);
    // Deleting the dialog removes its actions from the shared table. A 5000 ms update afterwards
    // runs none of them and hands no prize.
    delete ani_;
    ani_ = nullptr;
    ActionManager::update(5000);
    EXPECT_TRUE(prizes_.empty());
    EXPECT_TRUE(ActionManager::GetActionTable().empty());
}

} // namespace
