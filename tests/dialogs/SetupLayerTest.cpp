// The settings dialog: what OK reports, what cancel does not, and its keys.
#include "PopupTestSupport.h"

#include "clan/CheckBox.h"
#include "clan/Slider.h"
#include "dialogs/SetupLayer.h"
#include "ui/ImageButton.h"

#include <tuple>

using popups_test::PopupFixture;

namespace {

using Values = std::tuple<int, int, bool, bool>;

// Each settings callback is appended to reported; the start values are music 50, sound 60, effect
// unchecked and sound checked.
struct SetupTest : PopupFixture {
    SetupLayer* dialog = Make<SetupLayer>();
    std::vector<Values> reported;

    SetupTest() {
        dialog->FuncSettingsChanged().set(
            [this](int music, int sound, bool effect, bool snd) { reported.emplace_back(music, sound, effect, snd); });
        dialog->SetValues(50, 60, false, true);
        dialog->set_visible(true);
    }
    clan::Slider* Slider(const char* id) { return clan::Slider::get_named_item(dialog, id); }
    // This Press(const char*) hides the fixture's Press(Point) in this class; it calls the
    // button's clicked callback directly, with no mouse event.
    void Press(const char* id) { ImageButton::get_named_item(dialog, id)->func_clicked.invoke(); }
};

TEST_F(SetupTest, SetValuesFillsTheControlsAndFocusesTheDialog) {
    EXPECT_EQ(Slider("setup_slider_backsnd")->get_position(), 50);
    EXPECT_EQ(Slider("setup_slider_gamesnd")->get_position(), 60);
    EXPECT_FALSE(clan::CheckBox::get_named_item(dialog, "close_effect")->is_checked());
    EXPECT_TRUE(clan::CheckBox::get_named_item(dialog, "close_snd")->is_checked());
    EXPECT_EQ(clan::CheckBox::get_named_item(dialog, "close_snd")->get_class_name(), "class1");
    EXPECT_TRUE(dialog->has_focus());
    EXPECT_TRUE(reported.empty());
}

// Traced with page step 10 and maximum 100: 95 + 10 clamps to 100, 60 − 10 is 50, 4 − 10 clamps to
// 0, 100 − 10 is 90.
TEST_F(SetupTest, StepButtonsMoveByThePageStepWithinTheRange) {
    clan::Slider* music = Slider("setup_slider_backsnd");
    ASSERT_EQ(music->get_page_step(), 10);
    ASSERT_EQ(music->get_max(), 100);
    music->set_position(95);
    Press("setup_btn_increase_backsnd");
    EXPECT_EQ(music->get_position(), 100) << "clamped to the maximum";
    Press("setup_btn_decrease_gamesnd");
    EXPECT_EQ(Slider("setup_slider_gamesnd")->get_position(), 50);
    Slider("setup_slider_gamesnd")->set_position(4);
    Press("setup_btn_decrease_gamesnd");
    EXPECT_EQ(Slider("setup_slider_gamesnd")->get_position(), 0);
    Press("setup_btn_increase_gamesnd");
    Press("setup_btn_decrease_backsnd");
    EXPECT_EQ(music->get_position(), 90);
    EXPECT_TRUE(reported.empty()) << "nothing applies while the player moves them";
}

// Cancel hides and reports nothing, but the moved controls keep their values: the later OK reports
// music 60 (50 + 10) and effect checked.
TEST_F(SetupTest, CancelReportsNothingAndALaterOkReportsTheMovedValues) {
    Press("setup_btn_increase_backsnd");
    clan::CheckBox::get_named_item(dialog, "close_effect")->set_checked(true);
    Press("setup_btn_cancel");
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(reported.empty());

    dialog->set_visible(true);
    Press("setup_btn_ok");
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_EQ(reported, std::vector<Values>{Values(60, 60, true, true)});
}

// Esc hides only on its release and reports nothing; Enter reports the values just set and hides.
TEST_F(SetupTest, EnterConfirmsAndEscHidesOnlyAtTheRelease) {
    Key(clan::InputEvent::pressed, clan::keycode_escape);
    EXPECT_TRUE(dialog->is_visible()) << "not on the press";
    Key(clan::InputEvent::released, clan::keycode_escape);
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(reported.empty()) << "Esc applies nothing";

    dialog->set_visible(true);
    dialog->SetValues(20, 30, true, false);
    PressAndRelease(clan::keycode_enter);
    EXPECT_EQ(reported, std::vector<Values>{Values(20, 30, true, false)});
    EXPECT_FALSE(dialog->is_visible());
}

TEST_F(SetupTest, ClosingReportsNothing) {
    Press("setup_btn_close");
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(reported.empty());
}

// After focus is cleared, asking is_drag_area at a point that is not a drag area still leaves the
// dialog focused; y 30 lies in the drag area, y 200 does not.
TEST_F(SetupTest, APressAnywhereFocusesTheDialog) {
    manager.set_focus_component(nullptr);
    EXPECT_FALSE(dialog->is_drag_area(200, 200));
    EXPECT_TRUE(dialog->has_focus());
    EXPECT_TRUE(dialog->is_drag_area(200, 30));
}

} // namespace
