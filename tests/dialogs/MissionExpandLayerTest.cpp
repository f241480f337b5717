/*
 * Tests the sliding mission progress panel. The fixture places the panel's expanded corner at kAt
 * and runs its Init. It then hands the panel a view's back button, highlight, expand button and
 * number badge, and two callbacks that record collected levels and reward points. Each test sets a
 * level, refreshes state and display, feeds a progress count, and then checks the shown numbers,
 * what is visible, the bar textures drawn, the auto-collapse timing, clicks and the highlight's
 * pulse alpha.
 */
#include "dialogs/MissionExpandLayer.h"

#include "DialogTestSupport.h"
#include "dialogs/MissionRewardTable.h"
#include "support/TempDir.h"

#include <cstdint>

namespace {

using dialogs_test::DialogTest;

// Expanded top-left of the panel; the first test expects the collapsed corner 200 pixels to the
// left, at (200, 200).
const clan::Point kAt(400, 200);

class MissionExpandTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The panel is built and initialised before the view's parts are handed to it, so its
        // setters find the layout's items already loaded.
        panel_ = Make<MissionExpandLayer>(kAt);
        panel_->Init();
        back_ = new clan::GUIComponent(root_, "back");
        highLight_ = new clan::ImageView(root_);
        highLight_->set_image(dialogs_test::NamedImage("mission_expand_back_high_light"));
        expand_ = new ImageButton(root_);
        // A 72 by 72 rectangle, the size of one face cell checked later when a level sets the
        // button's image.
        expand_->set_geometry(clan::Rect(0, 600, 72, 672));
        badge_ = new clan::ImageView(root_);
        panel_->SetBackButton(back_);
        panel_->SetBackHighLight(highLight_);
        // Both callbacks only record their arguments, so tests compare the vectors with what a
        // click should have reported.
        panel_->func_collect_reward.set([this](int level) { collected_.push_back(level); });
        panel_->func_reward_point.set([this](const clan::Point& p) { points_.push_back(p); });
        panel_->SetExpandButton(expand_);
        panel_->SetNumberButton(badge_);
        // Frames run after all the wiring, so every test starts with the panel at rest.
        Step(16, 40);
    }

    NumberComponent* Number(const char* id) { return NumberComponent::get_named_item(panel_, id); }
    clan::GUIComponent* Item(const char* id) { return panel_->get_named_item(id); }
    // The usual order to show a level. SetMission picks the reward, the two refreshes update state
    // and widgets, and SetProgress is what slides the panel out. The frames then let the slide
    // finish.
    void SlideOut(int level, int progress)
    {
        panel_->SetMission(level);
        panel_->RefreshState();
        panel_->RefreshDisplay();
        panel_->SetProgress(progress);
        Step(16, 40);
    }

    MissionExpandLayer* panel_ = nullptr;
    clan::GUIComponent* back_ = nullptr;
    clan::ImageView* highLight_ = nullptr;
    ImageButton* expand_ = nullptr;
    clan::ImageView* badge_ = nullptr;
    std::vector<int> collected_;
    std::vector<clan::Point> points_;
    TempDir dir_;
};

// Before any level, Init sizes the panel to the back image's 290 by 86. The panel sits at its
// collapsed spot and reports reward type -1.
TEST_F(MissionExpandTest, InitTakesTheBacksSizeAndStartsSlidIn)
{
    EXPECT_EQ(panel_->get_size(), clan::Size(290, 86));
    EXPECT_EQ(panel_->GetExpandedPosition(), kAt);
    EXPECT_EQ(panel_->GetCollapsedPosition(), clan::Point(200, 200));
    EXPECT_EQ(panel_->get_geometry().get_top_left(), clan::Point(200, 200));
    EXPECT_FALSE(panel_->IsExpanded());
    EXPECT_EQ(panel_->GetRewardType(), -1) << "no level yet";
}

// The shown count is progress minus the previous level's total, held at 0 from below. The bar is
// that count over the needed count, times 170. For level 3 with 35: 35 - 20 = 15 of 30, and 15 /
// 30 * 170 = 85 pixels.
TEST_F(MissionExpandTest, ShownNumbersCountFromThePreviousLevelAndFillTheBar)
{
    struct Case {
        int level, progress;
        int shownProgress, shownNeeded;
        float bar;  // of the mask's 170 pixels
        bool complete;
    } cases[] = {
        {1, 3, 3, 5, 102, false},
        {3, 35, 15, 30, 85, false},      // half full
        {2, 2, 0, 15, 0, false},         // behind the previous level's count
        {3, INT32_MIN, 0, 30, 0, false}, // a hostile count far below it
        {10, 4000, 1000, 2000, 85, false},
        {4, 100, 50, 50, 0, true},       // complete: no bar, the collect caption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SlideOut(c.level, c.progress);
        EXPECT_EQ(Number("progress_number_1")->get_number(), c.shownProgress);
        EXPECT_EQ(Number("progress_number_2")->get_number(), c.shownNeeded);
        EXPECT_EQ(Number("need_number")->get_number(), c.shownNeeded);
        EXPECT_EQ(panel_->IsComplete(), c.complete);
        EXPECT_EQ(Item("progress_number_1")->is_visible(), !c.complete);
        EXPECT_EQ(Item("sprit")->is_visible(), !c.complete);
        EXPECT_EQ(Item("get_reward_text")->is_visible(), c.complete);
        EXPECT_EQ(Item("back_high_light")->is_visible(), c.complete);
        EXPECT_TRUE(Item("need_number")->is_visible());
        // While the panel is out, the view's own back button is hidden, whatever the case.
        EXPECT_FALSE(back_->is_visible()) << "out: the view's back button gives way";

        Paint();
        const auto backs = canvas_.records_of_texture("mission_progress_back");
        const auto masks = canvas_.records_of_texture("mission_progress_mask");
        if (c.complete) {
            EXPECT_TRUE(backs.empty());
            EXPECT_TRUE(masks.empty());
            continue;
        }
        // The panel at (400, 200) puts the 170 by 16 track at local (100, 52), so it lands at
        // (500, 252) to (670, 268) in the window.
        ASSERT_EQ(backs.size(), 1u) << "drawn by the panel, not by its hidden view";
        EXPECT_EQ(backs[0].dest, clan::Rectf(500, 252, 670, 268));
        // An empty bar draws no mask record at all, rather than one of zero width.
        if (c.bar == 0) {
            EXPECT_TRUE(masks.empty());
        } else {
            ASSERT_EQ(masks.size(), 1u);
            // The mask's source is cropped to the same width as its destination, so the texture is
            // cut, not stretched.
            EXPECT_EQ(masks[0].dest, clan::Rectf(500, 252, 500 + c.bar, 268));
            EXPECT_EQ(masks[0].src, clan::Rectf(0, 0, c.bar, 16));
        }
    }
}

TEST_F(MissionExpandTest, ProgressNumbersStandEitherSideOfTheSeparator)
{
    // Level 9 at 2500 shows 500 of 1000, three and four digits wide.
    SlideOut(9, 2500);  // 500 of 1000
    const clan::Point mid = Item("sprit")->get_geometry().get_center();
    const clan::Rect left = Item("progress_number_1")->get_geometry();
    const clan::Rect right = Item("progress_number_2")->get_geometry();
    EXPECT_EQ(left.get_width(), 3 * 12) << "sized to its digits";
    EXPECT_EQ(right.get_width(), 4 * 12);
    // Each number's inner edge stands 5 pixels from the separator's centre: the centre is offset
    // by half the width plus 5.
    EXPECT_EQ(left.get_center(), clan::Point(mid.x - left.get_width() / 2 - 5, mid.y));
    EXPECT_EQ(right.get_center(), clan::Point(mid.x + right.get_width() / 2 + 5, mid.y));
    // Panel-local point, unlike the side numbers that follow the separator.
    EXPECT_EQ(Item("need_number")->get_geometry().get_center(), clan::Point(236, 25)) << "centred on its layout corner";
}

// Each level picks the expand button's face and the badge's number picture from the reward table,
// indexed by level.
TEST_F(MissionExpandTest, RewardFacesAndBadgesByLevel)
{
    struct Case {
        int level;
        const char* face;
        const char* badge;
    } cases[] = {
        {1, "mission_expand_layer_btn_fish_gold", "mission_expand_layer_btn_num_200"},
        {2, "mission_expand_layer_btn_fish_gold", "mission_expand_layer_btn_num_500"},
        {4, "mission_expand_layer_btn_auto_fire", "mission_expand_layer_btn_num_600000"},
        {5, "mission_expand_layer_btn_cannon_patch", "mission_expand_layer_btn_num_30"},
        {8, "mission_expand_layer_btn_fish_gold", "mission_expand_layer_btn_num_20000"},
        {10, "mission_expand_layer_btn_fish_gold", "mission_expand_layer_btn_num_50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        panel_->SetMission(c.level);
        // Type and amount come straight from MissionRewardTable for the level set.
        EXPECT_EQ(panel_->GetRewardType(), MissionRewardTable[c.level].type);
        EXPECT_EQ(panel_->GetRewardAmount(), MissionRewardTable[c.level].amount);
        EXPECT_EQ(expand_->get_image().get_texture().get_name(), c.face);
        EXPECT_EQ(expand_->get_size(), clan::Size(72, 72)) << "one of four cells";
        EXPECT_EQ(badge_->get_image().get_texture().get_name(), c.badge);
    }
}

// Levels 0 and 11 fall outside 1 to 10. Once set, a later valid level, refresh or progress brings
// nothing back: progress and needed both read 0.
TEST_F(MissionExpandTest, LevelsOutsideTheChainSwitchThePanelOffForGood)
{
    for (int level : {0, 11}) {
        SCOPED_TRACE(level);
        MissionExpandLayer* panel = Make<MissionExpandLayer>(kAt);
        panel->Init();
        panel->SetMission(level);
        EXPECT_TRUE(panel->IsSwitchedOff());
        EXPECT_FALSE(panel->is_visible());
        panel->SetMission(1);
        panel->RefreshDisplay();
        EXPECT_FALSE(panel->is_visible()) << "never back";
        panel->SetProgress(3);
        EXPECT_FALSE(panel->IsExpanded());
        EXPECT_EQ(panel->GetProgress(), 0);
        EXPECT_EQ(panel->GetNeeded(), 0);
    }

    // The view's buttons go with it.
    panel_->SetMission(11);
    // Switching off also hides the view's expand button, badge and back button, not just the
    // panel.
    panel_->RefreshDisplay();
    EXPECT_FALSE(expand_->is_visible());
    EXPECT_FALSE(badge_->is_visible());
    EXPECT_FALSE(back_->is_visible());
}

// The 3000 ms timer runs only while the panel is out. Time passed while it is in is not kept.
TEST_F(MissionExpandTest, ProgressSlidesOutForThreeSecondsCountedOnlyWhileOut)
{
    panel_->SetMission(2);
    panel_->Update(5000);
    EXPECT_EQ(panel_->GetTimeLeft(), 0) << "not counted while in";
    panel_->SetProgress(6);
    EXPECT_TRUE(panel_->IsExpanded());
    EXPECT_EQ(panel_->GetTimeLeft(), 3000);
    panel_->Update(3000);
    // The panel collapses only when time left goes below 0, so exactly 3000 ms leaves it out and
    // one more ms brings it in.
    EXPECT_TRUE(panel_->IsExpanded()) << "0 left is not below 0";
    panel_->Update(1);
    EXPECT_FALSE(panel_->IsExpanded());
    // The back button waits for the slide back to end, so it shows only after the frames run.
    EXPECT_FALSE(back_->is_visible()) << "the back button shows once the slide ends";
    Step(16, 40);
    EXPECT_TRUE(back_->is_visible());
    EXPECT_EQ(panel_->get_geometry().get_top_left(), clan::Point(200, 200));
}

// (150, 40) is panel-local. Before completion neither a click nor a raw press is taken.
TEST_F(MissionExpandTest, ClicksCollectOnlyACompletedLevel)
{
    SlideOut(3, 40);
    Click(panel_->component_to_window_coords(clan::Point(150, 40)));
    EXPECT_TRUE(collected_.empty()) << "not complete";
    clan::GUIMessage press;
    press.type = clan::GUIMessage::input;
    press.input_event = Mouse(clan::InputEvent::pressed, clan::Point(150, 40));
    panel_->process_message(press);
    EXPECT_FALSE(press.is_consumed()) << "the press is left alone until complete";

    panel_->SetProgress(50);
    Step(16, 40);
    // The same message is sent again, so its consumed flag is cleared first.
    press.consumed = false;
    panel_->process_message(press);
    EXPECT_TRUE(press.is_consumed());
    // Window point (550, 240) is the panel's (400, 200) plus (150, 40). The reported point matches
    // it because the panel's parent is at the window origin here.
    Click(clan::Point(400 + 150, 200 + 40));
    EXPECT_EQ(collected_, std::vector<int>{3});
    EXPECT_EQ(points_, std::vector<clan::Point>{clan::Point(550, 240)}) << "in the parent's coordinates";
    // Collecting also slides the panel back in.
    EXPECT_FALSE(panel_->IsExpanded());

    // Collapsed, the completed panel's area still collects; outside it nothing.
    Step(16, 40);
    Click(panel_->component_to_window_coords(clan::Point(250, 10)));
    EXPECT_EQ(collected_.size(), 2u);
    // x = 282, inside the 290-wide panel, already lies outside the collapsed collecting area.
    Click(panel_->component_to_window_coords(clan::Point(282, 10)));
    EXPECT_EQ(collected_.size(), 2u);
}

// A completed level pulses alpha up from 0 to 1 over 500 ms and back over the next 500. While out
// this moves the inner highlight; once collapsed it moves the view's highlight.
TEST_F(MissionExpandTest, CompletedLevelPulsesTheHighlightInOrOut)
{
    SlideOut(1, 5);
    auto* inner = static_cast<clan::ImageView*>(Item("back_high_light"));
    panel_->Update(250);
    // 250 ms in gives 0.5 on the way up. After 750 ms it is 0.5 again, on the way down.
    EXPECT_FLOAT_EQ(panel_->GetPulseAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(inner->get_image().get_alpha(), 0.5f);
    panel_->Update(250);
    panel_->Update(250);
    EXPECT_FLOAT_EQ(panel_->GetPulseAlpha(), 0.5f) << "falling again";

    panel_->Collapse();
    Step(16, 40);
    EXPECT_TRUE(highLight_->is_visible());
    panel_->Update(500);
    // Collapsed, the pulse writes to the view's highlight; 500 ms later it reads 0.
    EXPECT_FLOAT_EQ(highLight_->get_image().get_alpha(), 0.0f);
    panel_->Update(250);
    EXPECT_FLOAT_EQ(highLight_->get_image().get_alpha(), 0.5f);

    panel_->SetMission(2);
    panel_->RefreshState();
    panel_->Update(250);
    // Level 2 is not complete at this progress, so the pulse stays 0 and the view's highlight
    // keeps its last alpha.
    EXPECT_FLOAT_EQ(panel_->GetPulseAlpha(), 0.0f) << "no reward, no pulse";
    EXPECT_FLOAT_EQ(highLight_->get_image().get_alpha(), 0.5f) << "and nothing touched";
}

TEST_F(MissionExpandTest, AProgressBeforeAnyLevelDrawsNoBar)
{
    // Before a level the numbers read what the layout gave them, here 0 and
    // 7 of 0: the bar must not divide by the 0.
    for (const char* initial : {"0", "7"}) {
        SCOPED_TRACE(initial);
        // The layout is copied with progress_number_1's init_number replaced, then used from the
        // temporary folder.
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((dialogs_test::SourceLayouts() + "Mission_expand_layer.xml").c_str()),
                  tinyxml2::XML_SUCCESS);
        for (tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
            if (std::string(e->Attribute("id")) == "progress_number_1") e->SetAttribute("init_number", initial);
        ASSERT_EQ(doc.SaveFile((dir_ / "Mission_expand_layer.xml").c_str()), tinyxml2::XML_SUCCESS);
        layoutDir_ = dir_.path() + "/";
        MissionExpandLayer* panel = Make<MissionExpandLayer>(kAt);
        panel->Init();
        // The fixture's panel is hidden so only the new panel's records are counted.
        panel_->set_visible(false);

        // With no level, needed stays 0. The track is still drawn, but the mask is left out
        // instead of dividing by 0.
        panel->SetProgress(-1);
        Step(16, 40);
        ASSERT_TRUE(panel->IsInProgress());
        Paint();
        EXPECT_EQ(canvas_.records_of_texture("mission_progress_back").size(), 1u);
        EXPECT_TRUE(canvas_.records_of_texture("mission_progress_mask").empty());
        delete panel;
    }
}

// Each click on the expand button flips the panel between out and in.
TEST_F(MissionExpandTest, TheExpandButtonToggles)
{
    panel_->SetMission(1);
    ClickOn(expand_);
    EXPECT_TRUE(panel_->IsExpanded());
    ClickOn(expand_);
    EXPECT_FALSE(panel_->IsExpanded());

    delete panel_;
    panel_ = nullptr;
    ClickOn(expand_);
    // Deleting the panel clears the click callback it set on the expand button, so a later click
    // calls nothing.
    EXPECT_TRUE(expand_->func_clicked.is_null());
}

} // namespace
