/*
 * Exercises the Alms countdown widget placed at (800, 10). SetUp gives it an icon, calls Init and
 * then Reset (which hides it), and counts each func_get_relief call as a claim. StartCountDown
 * shows the widget and sets the time left. Update subtracts elapsed milliseconds and shows the
 * whole minutes and seconds left. At zero the widget becomes ready: the digits hide, a sprite
 * replaces the icon, and left clicks on the icon claim. The tests check the rounding, the ready
 * switch, claims, drawing, restarts and waits of zero or less.
 */
#include "dialogs/Alms.h"

#include "DialogTestSupport.h"

namespace {

using dialogs_test::DialogTest;

class AlmsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        alms_ = Make<Alms>(clan::Point(800, 10));
        alms_->SetIcon(dialogs_test::NamedImage("alms_icon"));
        alms_->Init();
        alms_->Reset();
        alms_->func_get_relief.set([this] { ++claims_; });
    }

    void ClickIcon(int button = clan::mouse_left)
    {
        // A point 20 pixels inside the widget's top-left corner lands on the icon. A press and a
        // release make one click.
        const clan::Point p(800 + 20, 10 + 20);
        manager_.deliver_input(Mouse(clan::InputEvent::pressed, p, button));
        manager_.deliver_input(Mouse(clan::InputEvent::released, p, button));
    }
    std::pair<int, int> Shown() const
    {
        return {alms_->GetMinutesNumber()->get_number(), alms_->GetSecondsNumber()->get_number()};
    }

    Alms* alms_ = nullptr;
    int claims_ = 0;
};

TEST_F(AlmsTest, InitPlacesTheDigitsBesideTheMiddle)
{
    EXPECT_EQ(alms_->get_size(), clan::Size(300, 56));
    EXPECT_FALSE(alms_->is_visible()) << "reset hides it";
    // The digits are 13 pixels tall.
    EXPECT_EQ(alms_->GetMinutesNumber()->get_geometry(), clan::Rect(235, 28, 257, 41)) << "middle of the left edge at y 34";
    EXPECT_EQ(alms_->GetSecondsNumber()->get_geometry(), clan::Rect(270, 28, 292, 41));

    alms_->SetIcon(clan::Image());
    // SetIcon with an empty image keeps the size set by the real icon.
    EXPECT_EQ(alms_->get_size(), clan::Size(300, 56)) << "an empty icon changes nothing";
}

TEST_F(AlmsTest, CountdownRoundsToWholeSecondsPlus999)
{
    // The whole seconds are kept and 999 is added: 1500 → 1000 + 999 = 1999, and 3000 → 3999.
    alms_->StartCountDown(1500);
    EXPECT_TRUE(alms_->is_visible());
    EXPECT_EQ(alms_->GetTimeLeft(), 1999);
    struct Step {
        int ms;
        std::pair<int, int> shown;
        bool ready;
    } steps[] = {{16, {0, 1}, false}, {983, {0, 1}, false}, {1, {0, 0}, false}, {998, {0, 0}, false}, {1, {0, 0}, true}};
    for (const Step& s : steps) {
        alms_->Update(s.ms);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(alms_->IsReady(), s.ready);
    }
    EXPECT_FALSE(alms_->GetMinutesNumber()->is_visible());
    EXPECT_FALSE(alms_->GetSecondsNumber()->is_visible());

    alms_->StartCountDown(125000);
    // 125999 − 16 = 125983 ms is 125 whole seconds, shown as 2 minutes 5 seconds.
    alms_->Update(16);
    EXPECT_EQ(Shown(), (std::pair<int, int>{2, 5}));

    // Near the top of the range the last second's 999 ms saturate instead of overflowing.
    for (const auto& c : {std::pair<int, int>{2147483000, 2147483647}, {INT32_MAX, INT32_MAX}, {2147482999, 2147482999}}) {
        alms_->StartCountDown(c.first);
        EXPECT_EQ(alms_->GetTimeLeft(), c.second) << c.first;
    }
}

TEST_F(AlmsTest, ClicksClaimOnlyWhileReadyAndEveryTime)
{
    alms_->StartCountDown(5000);
    alms_->Update(100);
    ClickIcon();
    EXPECT_EQ(claims_, 0) << "during the countdown";
    // Sixty updates of 100 ms after the first 100 ms are well past the 5999 ms start.
    for (int i = 0; i < 60; ++i) alms_->Update(100);
    ASSERT_TRUE(alms_->IsReady());
    ClickIcon(clan::mouse_right);
    EXPECT_EQ(claims_, 0) << "left button only";
    ClickIcon();
    // Each click while ready claims. Readiness is not cleared by a claim, only by Reset or a new
    // countdown.
    ClickIcon();
    EXPECT_EQ(claims_, 2);
    EXPECT_TRUE(alms_->IsReady()) << "the view resets it after a claim";
    alms_->Reset();
    ClickIcon();
    EXPECT_EQ(claims_, 2);
}

TEST_F(AlmsTest, ReadyPlaysTheSpriteInsteadOfTheIcon)
{
    alms_->StartCountDown(1000);
    alms_->Update(16);
    Paint();
    EXPECT_EQ(canvas_.records_of_texture("alms_icon").size(), 1u);
    EXPECT_TRUE(canvas_.records_of_texture("ani_enable_get_alms").empty());
    // Two drawings each for the minutes and the seconds number.
    EXPECT_EQ(canvas_.records_of_texture("alms_count_down_num").size(), 4u) << "two digits each";

    alms_->Update(2000);
    ASSERT_TRUE(alms_->IsReady());
    const clan::Sprite sprite = alms_->GetReadySprite();
    // The sprite only advances on updates after the one that reaches zero; the later 250 ms moves
    // it to frame 2.
    EXPECT_EQ(sprite.get_current_frame(), 0) << "the tick that ends the countdown does not play it";
    alms_->Update(250);
    EXPECT_EQ(sprite.get_current_frame(), 2);
    Paint();
    EXPECT_TRUE(canvas_.records_of_texture("alms_icon").empty());
    const auto ready = canvas_.records_of_texture("ani_enable_get_alms");
    ASSERT_EQ(ready.size(), 1u);
    // The ready sprite is drawn at the widget's own position, and the digits are no longer drawn.
    EXPECT_EQ(ready[0].dest.get_top_left(), clan::Pointf(800, 10));
    EXPECT_TRUE(canvas_.records_of_texture("alms_count_down_num").empty());
}

TEST_F(AlmsTest, RestartingWhileReadyLeavesTheReadyState)
{
    alms_->StartCountDown(1000);
    alms_->Update(2000);
    ASSERT_TRUE(alms_->IsReady());
    alms_->StartCountDown(3000);
    EXPECT_FALSE(alms_->IsReady());
    // A restart while ready clears ready and applies the same rounding: 3000 → 3999.
    EXPECT_EQ(alms_->GetTimeLeft(), 3999);
    EXPECT_TRUE(alms_->GetSecondsNumber()->is_visible());
}

TEST_F(AlmsTest, NoWaitingTimeIsReadyAtOnce)
{
    // Zero and negative waits are ready at once with 999 ms left. A click claims immediately, and
    // counting down to 0 leaves it ready, so each pass adds one claim.
    for (int ms : {0, -4000}) {
        SCOPED_TRACE(ms);
        alms_->Reset();
        alms_->StartCountDown(ms);
        EXPECT_TRUE(alms_->IsReady());
        EXPECT_TRUE(alms_->is_visible());
        EXPECT_EQ(alms_->GetTimeLeft(), 999);
        ClickIcon();
        alms_->Update(1000);
        EXPECT_TRUE(alms_->IsReady());
        EXPECT_EQ(alms_->GetTimeLeft(), 0);
    }
    EXPECT_EQ(claims_, 2);
}

} // namespace
