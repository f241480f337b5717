/*
 * Tests ImageButton and SwitchButton. A strip image sizes the button to one cell, and the button's
 * state picks which cell is painted. A left-mouse, space or enter press-and-release becomes a
 * click, and each click is first offered to the shared click filter with the button's id. Further
 * tests cover cancelling a press by leaving, sprite hiding and repaint requests, the caption
 * colour, lookups by id and type, and arrow keys moving focus between buttons.
 */
#include "ui/ImageButton.h"
#include "ui/SwitchButton.h"

#include "clan/Exception.h"

#include "UiTestSupport.h"

using namespace clan;

namespace {

struct ImageButtonTest : UiFixture {
    ImageButton* button = new ImageButton(root);
    int clicks = 0;
    int presses = 0;
    ImageButtonTest() {
        button->set_id("ok");
        button->func_clicked.set([this]() { ++clicks; });
        button->func_pressed.set([this]() { ++presses; });
        // The click filter is shared by every button. It is emptied on both construction and
        // destruction so one test's filter cannot reach the next.
        GetButtonClickFilter().clear();
    }
    ~ImageButtonTest() override { GetButtonClickFilter().clear(); }

    // Source cell drawn by one paint of the button.
    int drawn_cell() {
        canvas.clear_records();
        button->render(canvas);
        auto quads = canvas.records_of_kind(DrawRecord::quad);
        // The button is one cell wide, so the first quad's source left divided by that width is
        // the cell index. A result of -1 means no quad was drawn.
        return quads.empty() ? -1 : int(quads.front().src.left) / button->get_width();
    }
};

TEST_F(ImageButtonTest, StripSizesTheButtonAndPicksTheStateCell) {
    struct Case {
        const char* what;
        int cells;
        bool enabled, focused, hover, pressed;
        int expected;
    } cases[] = {
        {"normal", 3, true, false, false, false, 0},
        {"hover", 3, true, false, true, false, 1},
        {"pressed wins over hover", 4, true, false, true, true, 2},
        {"focused five-cell", 5, true, true, false, false, 3},
        {"focus ignored by four-cell", 4, true, true, false, false, 0},
        {"hover wins over focus", 5, true, true, true, false, 1},
        {"disabled three-cell shows pressed", 3, false, false, true, true, 2},
        {"disabled four-cell", 4, false, false, false, false, 3},
        {"disabled five-cell", 5, false, true, false, false, 4},
    };
    // Cells as the cases expect: normal 0, hover 1, and pressed 2 even while hovered. A focused
    // cell 3 exists only in a 5-cell strip, and hover beats it. Disabled is cell 3 with four cells
    // and cell 4 with five. A disabled 3-cell button that was pressed draws cell 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each strip has 20 pixels per cell and is 16 high, so the button comes out 20 x 16
        // whichever setter took the strip.
        const Image strip = picture(20 * c.cells, 16, "strip");
        if (c.cells == 3) button->set_image_3s(strip);
        if (c.cells == 4) button->set_image_4s(strip);
        if (c.cells == 5) button->set_image_5s(strip);
        EXPECT_EQ(button->get_size(), Size(20, 16));
        button->set_enabled(true);
        manager.set_focus_component(c.focused ? button : nullptr);
        if (c.hover) manager.deliver_input(mouse(InputEvent::pointer_moved, Point(5, 5)));
        if (c.pressed) manager.deliver_input(mouse(InputEvent::pressed, Point(5, 5)));
        // Enablement is switched only after the hover and press were delivered, so the disabled
        // cases paint a button that had those states.
        button->set_enabled(c.enabled);
        EXPECT_EQ(drawn_cell(), c.expected);
        // Re-enabling, moving the pointer far off and releasing there leaves no hover or press for
        // the next case.
        button->set_enabled(true);
        manager.deliver_input(mouse(InputEvent::pointer_moved, Point(500, 500)));
        manager.deliver_input(mouse(InputEvent::released, Point(500, 500)));
    }
    // A null image, an empty path and a missing file each leave the last strip in place: the
    // 100-pixel, 5-cell one.
    button->set_image_3s(Image()); // ignored
    button->set_image_4s(std::string());
    button->set_image_5s("/nonexistent/strip.png");
    EXPECT_EQ(button->get_image().get_width(), 100);
    EXPECT_EQ(button->get_size(), Size(20, 16));
}

TEST_F(ImageButtonTest, ClickSequences) {
    button->set_image_3s(picture(60, 16, "strip"));
    using E = InputEvent;
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        bool filter_swallows;
        int clicks, presses;
        bool sprite_shown;
    } cases[] = {
        {"left press and release", {mouse(E::pressed, {5, 5}), mouse(E::released, {5, 5})}, false, 1, 1, false},
        {"release without press", {mouse(E::released, {5, 5})}, false, 0, 0, true},
        {"space press and release", {key(E::pressed, keycode_space), key(E::released, keycode_space)}, false, 1, 1, false},
        {"enter", {key(E::pressed, keycode_enter), key(E::released, keycode_enter)}, false, 1, 1, false},
        {"right button", {mouse(E::pressed, {5, 5}, mouse_right), mouse(E::released, {5, 5}, mouse_right)}, false, 0, 0, true},
        {"filter swallows, sprite still hides", {key(E::pressed, keycode_space), key(E::released, keycode_space)}, true, 0, 1, false},
        {"second release does not click again",
         {mouse(E::pressed, {5, 5}), mouse(E::released, {5, 5}), mouse(E::released, {5, 5})}, false, 1, 1, false},
    };
    std::vector<std::string> asked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = presses = 0;
        asked.clear();
        // Every case starts with the sprite shown and autohide on. The filter logs the ids it is
        // asked about, and the focus sits on the button so key events reach it.
        button->set_sprite(sprite(1, 4, 4, 100, show_last_frame));
        button->show_sprite(true);
        button->set_autohide_clicked(true);
        GetButtonClickFilter().set([&](const std::string& id) {
            asked.push_back(id);
            return c.filter_swallows;
        });
        manager.set_focus_component(button);
        // A click asks the filter once. A swallowing filter is also asked once; it blocks the
        // click but not the press, and the sprite still hides. Sequences that never click, such as
        // a lone release or the right button, leave the sprite shown. A second release after a
        // click does nothing.
        for (const auto& e : c.events) manager.deliver_input(e);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(asked.size(), size_t(c.clicks + (c.filter_swallows ? 1 : 0)));
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), "ok");
        }
        EXPECT_EQ(button->is_sprite_shown(), c.sprite_shown);
        EXPECT_FALSE(button->is_pressed());
    }
}

TEST_F(ImageButtonTest, PointerLeaveCancelsThePressAndCaptureFollowsTheOption) {
    button->set_image_3s(picture(60, 16, "strip"));
    // With capture on, the press takes the mouse capture, so the move to (300, 300) still reaches
    // the button. The button then drops both its pressed and hover states. The later release
    // therefore clicks nothing and frees the capture.
    button->set_capture_mouse(true);
    manager.deliver_input(mouse(InputEvent::pointer_moved, {5, 5}));
    EXPECT_TRUE(button->is_hover());
    manager.deliver_input(mouse(InputEvent::pressed, {5, 5}));
    EXPECT_TRUE(button->is_pressed());
    EXPECT_EQ(manager.get_capture_component(), button);
    manager.deliver_input(mouse(InputEvent::pointer_moved, {300, 300}));
    EXPECT_FALSE(button->is_pressed());
    EXPECT_FALSE(button->is_hover());
    manager.deliver_input(mouse(InputEvent::released, {300, 300}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(manager.get_capture_component(), nullptr);
}

TEST_F(ImageButtonTest, ClickHandlerMayDeleteTheButton) {
    button->set_image_3s(picture(60, 16, "strip"));
    button->set_autohide_clicked(true);
    // The handler deletes the button while its own release is being handled. The root ending up
    // with no children shows the delete also removed it from the tree.
    button->func_clicked.set([this]() { delete button; });
    manager.deliver_input(mouse(InputEvent::pressed, {5, 5}));
    manager.deliver_input(mouse(InputEvent::released, {5, 5}));
    EXPECT_EQ(root->get_first_child(), nullptr);
}

TEST_F(ImageButtonTest, RepaintsOnlyWhenTheSpriteFlagChanges) {
    // After settle, show_sprite(true) asks for no repaint, so the sprite flag is already on. Only
    // a real change, to false, asks for one, and repeating false asks for none.
    settle();
    button->show_sprite(true);
    EXPECT_FALSE(manager.needs_repaint());
    button->show_sprite(false);
    EXPECT_TRUE(manager.needs_repaint());
    settle();
    button->show_sprite(false);
    EXPECT_FALSE(manager.needs_repaint());
}

TEST_F(ImageButtonTest, CaptionCentredInTheStateColour) {
    // A 300-pixel, 3-cell strip makes the button 100 wide. Centring therefore means the gap left
    // of the text equals 100 minus the text's right edge.
    button->set_image_3s(picture(300, 40, "strip"));
    button->set_text("OK");
    button->set_color(Color(255, 0, 0), Color(0, 0, 255));
    for (bool enabled : {true, false}) {
        // set_color takes the enabled colour first and the disabled colour second.
        button->set_enabled(enabled);
        canvas.clear_records();
        button->render(canvas);
        auto texts = canvas.records_of_kind(DrawRecord::text_run);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "OK");
        EXPECT_EQ(Color(texts[0].color), enabled ? Color(255, 0, 0) : Color(0, 0, 255));
        // Centred: as much room left of the text as right of it (within a pixel).
        EXPECT_NEAR(texts[0].dest.left - 0, 100 - texts[0].dest.right, 1.5);
    }
}

TEST_F(ImageButtonTest, TypedLookups) {
    // The new SwitchButton gets the id "switch". The failed ImageButton lookup for it shows a
    // match needs both the id and the type. A missing id and a wrong type produce the same
    // message.
    new SwitchButton(root);
    root->get_last_child()->set_id("switch");
    EXPECT_EQ(ImageButton::get_named_item(root, "ok"), button);
    const std::pair<const char*, const char*> misses[] = {{"missing", "Cannot find ImageButton named item: missing"},
                                                          {"switch", "Cannot find ImageButton named item: switch"}};
    for (const auto& [id, text] : misses) {
        try {
            ImageButton::get_named_item(root, id);
            ADD_FAILURE() << id;
        } catch (const Exception& e) {
            EXPECT_EQ(e.get_message(), text);
        }
    }
    // The check works the other way too: the ImageButton "ok" is not found as a SwitchButton.
    EXPECT_THROW(SwitchButton::get_named_item(root, "ok"), Exception);
}

TEST_F(UiFixture, SwitchButtonClicksOnAnyLeftReleaseAndStaysOn) {
    auto* sw = new SwitchButton(root);
    // A 40-pixel image holds two 20-pixel cells, so the switch is 20 x 10. The render checks below
    // show the off cell at source x 0 and the on cell at 20.
    sw->set_image(picture(40, 10, "switch"));
    EXPECT_EQ(sw->get_size(), Size(20, 10));
    int clicks = 0;
    sw->func_clicked.set([&]() { ++clicks; });
    for (int i = 1; i <= 2; ++i) {
        // A left release clicks even with no press before it. Repeated clicks leave the state on
        // rather than toggling it.
        manager.deliver_input(mouse(InputEvent::released, {5, 5})); // pressed elsewhere
        EXPECT_EQ(clicks, i);
        EXPECT_TRUE(sw->get_state());
    }
    canvas.clear_records();
    sw->render(canvas);
    EXPECT_EQ(canvas.records().at(0).src.left, 20); // the "on" cell
    sw->set_state(false);
    canvas.clear_records();
    sw->render(canvas);
    EXPECT_EQ(canvas.records().at(0).src.left, 0);
    // Once disabled, the same release does not click.
    sw->set_enabled(false);
    manager.deliver_input(mouse(InputEvent::released, {5, 5}));
    EXPECT_EQ(clicks, 2);
}

} // namespace

namespace {

TEST_F(ImageButtonTest, ArrowsMoveTheFocusAndEnterStaysWithTheButton) {
    // The buttons sit in the root in creation order: button, next, dialog_default. Right moves the
    // focus to next, and up moves it back to button.
    auto* next = new ImageButton(root);
    auto* dialog_default = new ImageButton(root);
    dialog_default->set_default(true);
    int defaults = 0;
    dialog_default->func_default_action().set([&]() { ++defaults; });
    manager.set_focus_component(button);
    manager.deliver_input(key(InputEvent::pressed, keycode_right));
    EXPECT_EQ(manager.get_focus_component(), next);
    manager.deliver_input(key(InputEvent::pressed, keycode_up));
    EXPECT_EQ(manager.get_focus_component(), button);
    // Enter on the focused button clicks that button, and the default button's action is not run.
    manager.deliver_input(key(InputEvent::pressed, keycode_enter));
    manager.deliver_input(key(InputEvent::released, keycode_enter));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(defaults, 0);
}

} // namespace
