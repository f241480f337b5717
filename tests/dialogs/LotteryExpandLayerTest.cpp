/*
 * Tests the lottery expand panel, a panel that slides in and out, counts score thresholds into
 * grades, shows fish counts and, when clicked with enough fish, opens the lottery at a grade. The
 * fixture builds it the way the view does, handing it an expand button, a back component and a
 * highlight view, then steps the actions 640 ms so the first collapse is over. Tests drive it
 * through SetScore, SetFishCount, Update for its own timers and Step for the global slide actions.
 * Results are read from draw records, child widgets and the grades passed to func_open_lottery.
 */
#include "dialogs/LotteryExpandLayer.h"

#include "DialogTestSupport.h"
#include "dialogs/LotteryTables.h"

namespace {

using dialogs_test::DialogTest;

// The panel as the view sets it up, expanded at (300, 100), with the view's
// expand, back and highlight buttons beside it.
class LotteryExpandTest : public DialogTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so resources and the click filter are ready before the panel
        // loads its layout.
        DialogTest::SetUp();
        expand_ = new ImageButton(root_);
        expand_->set_geometry(clan::Rect(0, 600, 40, 640));
        back_ = new clan::GUIComponent(root_, "back");
        highLight_ = new clan::ImageView(root_);
        // The highlight gets a real picture so its alpha can be read later.
        highLight_->set_image(dialogs_test::NamedImage("lottery_fish_text"));
        panel_ = Make<LotteryExpandLayer>(clan::Point(300, 100));
        panel_->Init();
        panel_->SetExpandButton(expand_);
        panel_->SetBackButton(back_);
        panel_->SetBackHighLight(highLight_);
        panel_->SetGrade(1);
        // Five fish are needed before a click opens the lottery.
        panel_->SetNeedFishCount(5);
        panel_->func_open_lottery.set([this](int g) { opened_.push_back(g); });
        Step(16, 40);  // the first collapse ends
    }

    // Clicks at a point of the panel, wherever it stands now.
    void ClickPanel(const clan::Point& p) { Click(panel_->component_to_window_coords(p)); }

    ImageButton* expand_ = nullptr;
    clan::GUIComponent* back_ = nullptr;
    clan::ImageView* highLight_ = nullptr;
    LotteryExpandLayer* panel_ = nullptr;
    // Each grade passed to func_open_lottery, in order.
    std::vector<int> opened_;
};

TEST_F(LotteryExpandTest, ScoresCountGradesUpAndTheClickOpensTheHighestReached)
{
    struct Case {
        const char* what;
        int start;             // SetGrade, or -1 for a Reset
        std::vector<int> scores;
        int counter;
        int opens;
    } cases[] = {
        {"nothing reached past the view's start", 1, {5000}, 1, 0},
        {"exactly a threshold", 1, {10000}, 2, 1},
        {"250000 from a fresh counter", -1, {250000}, 4, 3},
        {"a million stops the counter at 5", -1, {1000000}, 5, 5},
        {"far above stays at 5", 1, {2000000000}, 5, 5},
        {"a lower score keeps the counter", -1, {250000, 20000}, 4, 3},
        {"just under the top opens grade 4", -1, {999999}, 5, 4},
        {"a zero score after a reset reaches grade 0", -1, {0}, 1, 0},
        {"a fresh counter below every grade", -1, {-5}, 0, 0},
    };
    // Each case resets the panel, may restart it at a grade, feeds the scores and then gives the
    // five needed fish. The counter and the opened grade are checked separately because they can
    // differ: 999999 leaves the counter at 5 but opens grade 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel_->Reset();
        if (c.start >= 0) panel_->SetGrade(c.start);
        for (int s : c.scores) panel_->SetScore(s);
        panel_->SetFishCount(5);
        EXPECT_EQ(panel_->GetGradeCounter(), c.counter);
        opened_.clear();
        // A point inside the panel's click area.
        ClickPanel(clan::Point(150, 40));
        EXPECT_EQ(opened_, std::vector<int>{c.opens});
        EXPECT_FALSE(panel_->IsExpanded()) << "the click slides the panel in";
    }
}

TEST_F(LotteryExpandTest, GradesOutsideTheTableAreIgnored)
{
    panel_->SetGrade(3);
    // 6 and -1 lie outside grades 0 to 5 and leave the counter at 3.
    panel_->SetGrade(6);
    panel_->SetGrade(-1);
    EXPECT_EQ(panel_->GetGradeCounter(), 3);

    // A counter never set counts from the bottom instead of past the table.
    LotteryExpandLayer* fresh = Make<LotteryExpandLayer>();
    fresh->Init();
    EXPECT_EQ(fresh->GetGradeCounter(), LotteryExpandLayer::kNoGrade);
    fresh->SetScore(150000);
    EXPECT_EQ(fresh->GetGradeCounter(), 3);
}

TEST_F(LotteryExpandTest, FishCountIsClampedAndClicksWaitForEnoughFish)
{
    panel_->SetScore(120000);
    panel_->SetFishCount(4);
    ClickPanel(clan::Point(150, 40));
    EXPECT_TRUE(opened_.empty()) << "four of five fish";
    EXPECT_TRUE(panel_->IsExpanded()) << "an ignored click leaves the panel out";

    // 9 is clamped to the 5 needed.
    panel_->SetFishCount(9);
    EXPECT_EQ(panel_->GetFishCount(), 5);
    ClickPanel(clan::Point(150, 40));
    EXPECT_EQ(opened_, std::vector<int>{2});
}

TEST_F(LotteryExpandTest, OnlyTheReleaseInsideTheClickAreaCounts)
{
    panel_->SetFishCount(5);
    const auto at = [this](int x, int y) { return panel_->component_to_window_coords(clan::Point(x, y)); };
    using E = clan::InputEvent;

    // Pressed inside, released outside: nothing, but the press was taken.
    clan::GUIMessage press;
    press.type = clan::GUIMessage::input;
    press.input_event = Mouse(E::pressed, clan::Point(100, 10));
    panel_->process_message(press);
    EXPECT_TRUE(press.is_consumed());
    manager_.deliver_input(Mouse(E::released, at(79, 10)));
    EXPECT_TRUE(opened_.empty());

    // The area's edges: right and bottom lie outside.
    for (const clan::Point& p : {clan::Point(282, 40), clan::Point(150, 84), clan::Point(79, 40)}) {
        clan::GUIMessage m;
        m.type = clan::GUIMessage::input;
        m.input_event = Mouse(E::pressed, p);
        panel_->process_message(m);
        EXPECT_FALSE(m.is_consumed()) << p.x << "," << p.y;
    }

    // Pressed elsewhere, released inside: opens.
    manager_.deliver_input(Mouse(E::pressed, clan::Point(5, 5)));
    manager_.deliver_input(Mouse(E::released, at(281, 83)));
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(LotteryExpandTest, CollapsedPanelIsTransparentButStillTakesClicks)
{
    // Collapsed, the panel sits 200 pixels left of the (300, 100) where it was made.
    EXPECT_EQ(panel_->get_geometry().get_top_left(), clan::Point(100, 100)) << "200 pixels in";
    EXPECT_TRUE(back_->is_visible());
    EXPECT_TRUE(highLight_->is_visible());
    Paint();
    const auto backs = canvas_.records_of_texture("lottery_expand_back");
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_FLOAT_EQ(backs[0].alpha, 0.0f);
    EXPECT_TRUE(canvas_.records_of_texture("lottery_number").empty()) << "no numbers while in";
    EXPECT_TRUE(canvas_.records_of_texture("lottery_draw_text").empty());

    panel_->SetFishCount(5);
    panel_->Collapse();
    Step(16, 40);
    ASSERT_FALSE(panel_->IsExpanded());
    ClickPanel(clan::Point(200, 40));
    EXPECT_EQ(opened_.size(), 1u) << "the transparent panel's area still opens the lottery";
}

TEST_F(LotteryExpandTest, PointsMessagesSlideItOutAndItSlidesBackAfterThreeSeconds)
{
    // New points and fish slide the panel out and hide the view's back component.
    panel_->SetScore(500);
    panel_->SetFishCount(2);
    EXPECT_TRUE(panel_->IsExpanded());
    EXPECT_FALSE(back_->is_visible());
    Step(16, 40);
    EXPECT_EQ(panel_->get_geometry().get_top_left(), clan::Point(300, 100));

    auto records = Drawn("lottery_expand_back");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].alpha, 1.0f);
    // Relative to the panel at (300, 100) this is (85, 10), and the fish sprite's (503, 112) is
    // (203, 12).
    EXPECT_EQ(canvas_.records_of_texture("lottery_fish_text").front().dest.get_top_left(), clan::Pointf(385, 110));
    EXPECT_EQ(canvas_.records_of_texture("sprit_fish").front().dest.get_top_left(), clan::Pointf(503, 112));

    // 2990 ms later a new message restarts the three seconds.
    for (int i = 0; i < 299; ++i) panel_->Update(10);
    EXPECT_TRUE(panel_->IsExpanded());
    EXPECT_EQ(panel_->GetTimeLeft(), 10);
    panel_->SetScore(700);
    panel_->SetFishCount(3);
    for (int i = 0; i < 299; ++i) panel_->Update(10);
    EXPECT_TRUE(panel_->IsExpanded());
    panel_->Update(10);
    EXPECT_FALSE(panel_->IsExpanded()) << "a time left not above the frame collapses";
    Step(16, 40);
    EXPECT_EQ(panel_->get_geometry().get_top_left(), clan::Point(100, 100));
    // Once collapsed, the next Update shows the timer back at the full 3000 ms.
    panel_->Update(16);
    EXPECT_EQ(panel_->GetTimeLeft(), 3000);
}

TEST_F(LotteryExpandTest, ReadyPanelPulsesItsHighlightOverOneSecond)
{
    panel_->SetFishCount(3);
    panel_->Update(250);
    EXPECT_FLOAT_EQ(panel_->GetPulseAlpha(), 0.0f) << "no pulse before enough fish";

    panel_->SetFishCount(5);
    Step(16, 40);
    // Each 250 ms update moves alpha by 0.5, so one second runs 0, 1, 0.
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f};
    for (float a : expected) {
        panel_->Update(250);
        EXPECT_FLOAT_EQ(panel_->GetPulseAlpha(), a);
    }
    auto records = Drawn("lottery_expand_back_high_light");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].alpha, 0.5f);
    // (400, 110) is (100, 10) in the panel; with enough fish the draw caption replaces the fish
    // text.
    EXPECT_EQ(canvas_.records_of_texture("lottery_draw_text").front().dest.get_top_left(), clan::Pointf(400, 110));
    EXPECT_TRUE(canvas_.records_of_texture("lottery_fish_text").empty());

    // Slid in, the view's highlight takes the pulse.
    panel_->Collapse();
    Step(16, 40);
    panel_->Update(250);
    // Once collapsed, the pulse drives the alpha of the view's highlight picture.
    EXPECT_FLOAT_EQ(highLight_->get_image().get_alpha(), panel_->GetPulseAlpha());
    EXPECT_GT(highLight_->get_image().get_alpha(), 0.0f);
}

TEST_F(LotteryExpandTest, TheViewsExpandButtonToggles)
{
    // Clicks go through the manager at the button's centre.
    ClickOn(expand_);
    EXPECT_TRUE(panel_->IsExpanded());
    ClickOn(expand_);
    EXPECT_FALSE(panel_->IsExpanded());

    // The button outlives a deleted panel and clicks into nothing.
    delete panel_;
    panel_ = nullptr;
    // Deleting the panel leaves the button with no click callback, so this click calls nothing.
    ClickOn(expand_);
    EXPECT_TRUE(expand_->func_clicked.is_null());
}

TEST_F(LotteryExpandTest, NumbersShowTheCountsAndTheScoreWhileOut)
{
    panel_->SetScore(123456);
    panel_->SetFishCount(3);
    panel_->Update(16);
    // The first child is the fish count.
    auto* fish = dynamic_cast<NumberComponent*>(panel_->get_first_child());
    ASSERT_NE(fish, nullptr);
    std::vector<int> shown;
    // Every child is expected to be a visible number that takes no input, in the order fish count,
    // needed count, score.
    for (clan::GUIComponent* c : panel_->get_child_components()) {
        auto* n = dynamic_cast<NumberComponent*>(c);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->is_visible());
        EXPECT_FALSE(n->get_accept_input_msg());
        shown.push_back(n->get_number());
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 5, 123456}));
    EXPECT_EQ(fish->get_geometry(), clan::Rect(clan::Point(170, 11), clan::Size(35, 23)));

    panel_->SetFishCount(5);
    // At five fish the counts are hidden.
    EXPECT_FALSE(fish->is_visible()) << "counts give way to the draw caption";
}

} // namespace
