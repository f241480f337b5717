/*
 * These tests drive an UnlockCannonLayer on the HUD fixture through its level table, progress bar,
 * highlight blink, slide timing and unlock click. The constructor registers image sizes before
 * Init, so the panel can size itself from them. It also hands the panel the back button,
 * highlight, expand button and hint to control, and records each level the panel passes to
 * func_unlock. Each test sets a level before any progress, advances time with Update or Slide, and
 * then reads the panel's state, its children or the recorded draws.
 */
#include "HudFixture.h"

#include "clan/ImageView.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"
#include "view/hud/UnlockCannonLayer.h"

#include <functional>

namespace {

struct UnlockCannonLayerTest : HudFixture {
    UnlockCannonLayer* panel = nullptr;
    clan::GUIComponent* back = new clan::GUIComponent(root);
    clan::ImageView* backLight = new clan::ImageView(root);
    ImageButton* expand = new ImageButton(root);
    clan::ImageView* hint = new clan::ImageView(root);
    // Levels the panel asked to unlock, in the order it asked.
    std::vector<uint16_t> unlocked;

    UnlockCannonLayerTest()
    {
        // These sizes must be registered before Init runs, because the first test expects the
        // panel to take the 300 x 90 size of the back image.
        images["unlockcannon_back"] = clan::Size(300, 90);
        images["unlockcannon_back_high_light"] = clan::Size(300, 90);
        images["unlockcannon_progress_mask"] = clan::Size(100, 8);
        images["unlockcannon_progress_back"] = clan::Size(110, 12);
        images["sprit_progress"] = clan::Size(6, 6);
        for (const char* n : {"unlockcannon_flag_reward", "unlockcannon_flag_gold", "unlockcannon_cannon_patch_flag"})
            images[n] = clan::Size(20, 20);
        for (const char* n : {"progress_number", "lottery_number", "unlockcannon_number"})
            images[n] = clan::Size(120, 12);
        backLight->set_image(Picture("backlight", 40, 40));
        panel = new UnlockCannonLayer(root);
        // A 1 x 1 rectangle at (900, 400): Init keeps the top-left corner and takes the
        // background's size, which gives (900, 400, 1200, 490).
        panel->set_geometry(clan::Rect(900, 400, 901, 401));
        panel->Init();
        panel->SetBackButton(back);
        panel->SetBackHighlight(backLight);
        panel->SetExpandButton(expand);
        panel->SetClickHint(hint);
        panel->func_unlock.set([this](uint16_t level) { unlocked.push_back(level); });
    }
    // Runs the panel's slide to its end.
    void Slide()
    {
        // One step at zero starts the slide, and a step of the full kSlideMs brings it to its end
        // position.
        Actions(0);
        Actions(UnlockCannonLayer::kSlideMs);
    }
    bool Click(clan::Point p)
    {
        // Only the press's result is returned: it tells whether the panel took the press. The
        // release is still sent, so the next click starts from a released button.
        const bool pressed = Send(panel, Mouse(clan::InputEvent::pressed, p));
        Send(panel, Mouse(clan::InputEvent::released, p));
        return pressed;
    }
};

TEST_F(UnlockCannonLayerTest, InitTakesTheBackgroundsSizeAndSlidesOutOfSight)
{
    EXPECT_EQ(panel->get_geometry(), clan::Rect(900, 400, 1200, 490));
    // The hidden position is on the same row, 200 pixels to the right of the start.
    EXPECT_EQ(panel->GetHiddenPosition(), clan::Point(1100, 400));
    Slide();
    EXPECT_EQ(panel->get_geometry().get_top_left(), clan::Point(1100, 400));
    EXPECT_TRUE(back->is_visible());
    EXPECT_FALSE(panel->GetMultipleNumber()->is_visible());
    // No child takes input messages, so presses inside the panel are handled by the panel itself.
    for (clan::GUIComponent* child : panel->get_child_components())
        EXPECT_FALSE(child->get_accept_input_msg());
}

TEST_F(UnlockCannonLayerTest, LevelsOutsideTheTableOrUnchangedAreIgnored)
{
    // -1 and 23 fall outside the level table, and 0 equals the current level, so all three are
    // ignored. The level stays 0 and IsHigher stays false.
    panel->SetLevel(-1);
    panel->SetLevel(23);
    panel->SetLevel(0);
    EXPECT_EQ(panel->GetLevel(), 0);
    EXPECT_FALSE(panel->IsHigher());
    panel->SetLevel(2);
    // Multiple 20, cost 10 and reward 2000 are the table's values for level 2.
    EXPECT_EQ(panel->GetMultiple(), 20);
    EXPECT_EQ(panel->GetCost(), 10);
    EXPECT_EQ(panel->GetRewardNumber()->get_number(), 2000);
    EXPECT_TRUE(panel->IsHigher()) << "the first level counts as higher than none";
}

TEST_F(UnlockCannonLayerTest, HigherComparesMultiplesNotLevels)
{
    panel->SetPreviousLevel(13);  // 1000
    panel->SetLevel(21);          // 300: a later level, a lower multiple
    // Level 21 comes after 13, but its multiple of 300 is below 1000, so it is not higher.
    EXPECT_FALSE(panel->IsHigher());
    panel->SetLevel(12);          // 500
    EXPECT_FALSE(panel->IsHigher());
    panel->SetPreviousLevel(22);  // 800
    panel->SetLevel(13);          // 1000
    EXPECT_TRUE(panel->IsHigher());
}

TEST_F(UnlockCannonLayerTest, ALevelPastTheLastUnlockableHidesThePanelsContent)
{
    panel->SetLevel(2);
    panel->SetProgress(3);
    // Level 14 comes after levels that could be unlocked. The panel collapses and hides its
    // controls, yet its background is still drawn once, at alpha 0.
    panel->SetLevel(14);  // 2000
    EXPECT_FALSE(panel->IsExpanded());
    EXPECT_FALSE(back->is_visible());
    EXPECT_FALSE(backLight->is_visible());
    EXPECT_FALSE(expand->is_visible());
    EXPECT_FALSE(panel->GetCostNumber()->is_visible());
    EXPECT_FALSE(panel->GetProgressNumber()->is_visible());
    EXPECT_FALSE(panel->GetPatchFlag()->is_visible());
    Paint();
    const auto bg = Draws("unlockcannon_back");
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_FLOAT_EQ(bg[0].alpha, 0);
}

TEST_F(UnlockCannonLayerTest, TheBarShowsTheProgressAgainstTheCost)
{
    panel->SetLevel(2);     // cost 10
    panel->SetProgress(4);
    EXPECT_TRUE(panel->IsExpanded());
    Slide();
    Paint();
    auto fill = Draws("unlockcannon_progress_mask");
    ASSERT_EQ(fill.size(), 1u);
    // Progress 4 of cost 10 fills four tenths of the mask's 100-pixel width, which is 40.
    EXPECT_FLOAT_EQ(fill[0].src.get_width(), 40);
    // The fill is drawn at offset (127, 49) from the panel's top-left corner, at the mask's height
    // of 8.
    EXPECT_EQ(fill[0].dest, clan::Rectf(900 + 127, 400 + 49, 900 + 127 + 40, 400 + 49 + 8));
    EXPECT_EQ(Draws("unlockcannon_progress_back").size(), 1u);
    EXPECT_EQ(Draws("sprit_progress").size(), 1u);
    EXPECT_TRUE(panel->GetProgressNumber()->is_visible());
    EXPECT_FALSE(panel->GetRewardFlag()->is_visible());

    // Once progress equals the cost, the bar and its back are no longer drawn. The reward and gold
    // flags and the reward number replace the progress number.
    panel->SetProgress(10);
    Paint();
    EXPECT_TRUE(Draws("unlockcannon_progress_mask").empty());
    EXPECT_TRUE(Draws("unlockcannon_progress_back").empty());
    EXPECT_TRUE(panel->GetRewardFlag()->is_visible());
    EXPECT_TRUE(panel->GetGoldFlag()->is_visible());
    EXPECT_TRUE(panel->GetRewardNumber()->is_visible());
    EXPECT_FALSE(panel->GetProgressNumber()->is_visible());
    EXPECT_TRUE(hint->is_visible()) << "a low multiple shows where to click";
}

TEST_F(UnlockCannonLayerTest, AFullPanelsHighlightBlinksHalfASecondUpAndDown)
{
    panel->SetLevel(1);  // cost 5
    panel->SetProgress(5);
    const struct {
        int ms;
        float alpha;
    } steps[] = {{250, 0.5f}, {250, 1}, {100, 0.8f}, {400, 0}, {500, 1}};
    for (const auto& s : steps) {
        panel->Update(s.ms);
        EXPECT_NEAR(panel->GetHighlightAlpha(), s.alpha, 1e-5) << s.ms;
    }
    // Falling below the cost stops the blink, and the next update sets the alpha to 0.
    panel->SetProgress(4);
    panel->Update(16);
    EXPECT_FLOAT_EQ(panel->GetHighlightAlpha(), 0);
}

TEST_F(UnlockCannonLayerTest, ItSlidesBackThreeSecondsAfterEachProgress)
{
    panel->SetLevel(2);
    panel->SetProgress(1);
    panel->Update(2000);
    // The second progress restarts the three-second count, so after 2999 ms the panel is still
    // open and one more millisecond closes it.
    panel->SetProgress(2);
    panel->Update(2999);
    EXPECT_TRUE(panel->IsExpanded());
    panel->Update(1);
    EXPECT_FALSE(panel->IsExpanded());
    Slide();
    EXPECT_EQ(panel->get_geometry().get_top_left(), clan::Point(1100, 400));
    EXPECT_TRUE(back->is_visible());

    expand->func_clicked.invoke();  // the expand button toggles it back in
    EXPECT_TRUE(panel->IsExpanded());
    Slide();
    EXPECT_EQ(panel->get_geometry().get_top_left(), clan::Point(900, 400));
}

TEST_F(UnlockCannonLayerTest, TheClickAreaAsksForTheUnlockOnlyOnceTheCostIsReached)
{
    panel->SetLevel(2);
    panel->SetProgress(9);
    // At 9 of 10 the area does not take the press, and no level is asked for.
    EXPECT_FALSE(Click(clan::Point(100, 40)));
    EXPECT_TRUE(unlocked.empty());

    panel->SetProgress(10);
    // 79 and 282 lie outside the click area, while 100 lies inside it.
    EXPECT_FALSE(Click(clan::Point(79, 40))) << "left of the area";
    EXPECT_FALSE(Click(clan::Point(282, 40))) << "right of the area";
    EXPECT_TRUE(unlocked.empty());
    EXPECT_TRUE(Click(clan::Point(100, 40)));
    EXPECT_EQ(unlocked, (std::vector<uint16_t>{2}));
    // A click that asks for the unlock also collapses the panel and hides the hint.
    EXPECT_FALSE(panel->IsExpanded());
    EXPECT_FALSE(hint->is_visible());
}

// A level is asked for once: later clicks on the area are still the panel's
// (no shot through it) but ask nothing, and the hint no longer points at it,
// until the server tells that level's unlock or a new session starts.
TEST_F(UnlockCannonLayerTest, ALevelIsAskedForOnceUntilItsUnlockIsToldOrTheSessionStartsAgain)
{
    const struct {
        const char* what;
        std::function<void(UnlockCannonLayer&)> after;
        bool again;  // a click asks for the level again
    } rows[] = {
        {"nothing", [](UnlockCannonLayer&) {}, false},
        {"the panel opened again", [](UnlockCannonLayer& p) { p.Toggle(); }, false},
        {"another level told", [](UnlockCannonLayer& p) { p.Unlocked(1); }, false},
        {"its unlock told", [](UnlockCannonLayer& p) { p.Unlocked(2); }, true},
        {"a new session", [](UnlockCannonLayer& p) { p.Restart(); }, true},
    };
    for (const auto& row : rows) {
        // Restart clears what the previous row did. Level 3 is set before level 2 so that setting
        // 2 is a change, since an unchanged level is ignored.
        panel->Restart();
        panel->SetLevel(3);
        panel->SetLevel(2);
        panel->SetProgress(10);
        unlocked.clear();
        EXPECT_TRUE(Click(clan::Point(100, 40))) << row.what;
        EXPECT_TRUE(Click(clan::Point(100, 40))) << row.what << ": the press is still the panel's";
        EXPECT_EQ(unlocked, (std::vector<uint16_t>{2})) << row.what;
        row.after(*panel);
        // Progress 11, beyond the cost, makes the panel decide again whether the hint points at
        // the area.
        panel->SetProgress(11);
        EXPECT_EQ(hint->is_visible(), row.again) << row.what;
        EXPECT_TRUE(Click(clan::Point(100, 40))) << row.what;
        EXPECT_EQ(unlocked.size(), row.again ? 2u : 1u) << row.what;
    }
}

} // namespace
