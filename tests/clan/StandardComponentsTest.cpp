/*
 * Tests the basic GUI components: image view, line edit, slider, push button and check box. Each
 * test builds them on a root that covers a 400x300 recording canvas. It drives them through the
 * manager with synthetic key, text and pointer events, or calls their setters directly. It then
 * checks their state, the callbacks they fire, and the draw records the canvas keeps after a
 * render.
 */
#include "clan/CheckBox.h"
#include "clan/GUILayout.h"
#include "clan/GUIManager.h"
#include "clan/ImageView.h"
#include "clan/LineEdit.h"
#include "clan/PushButton.h"
#include "clan/RecordingCanvas.h"
#include "clan/Slider.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace clan;

namespace {

// Components built on root are never deleted on their own; only root is deleted when the fixture
// is destroyed.
struct Components : ::testing::Test {
    RecordingCanvas canvas{Size(400, 300)};
    GUIManager manager{canvas};
    // Members initialise in declaration order, so the canvas exists before the manager that is
    // given it, and the manager exists before root.
    GUIComponent* root = new GUIComponent(&manager, Rect(0, 0, 400, 300));
    ~Components() override { delete root; }

    // Sends a press and then a release with the same id. The device is keyboard unless pointer is
    // set, so this one helper serves both key taps and mouse clicks.
    void press_release(int id, Point pos = Point(), bool pointer = false) {
        for (auto type : {InputEvent::pressed, InputEvent::released}) {
            InputEvent e;
            e.type = type;
            e.id = id;
            e.device = pointer ? InputEvent::pointer : InputEvent::keyboard;
            e.mouse_pos = pos;
            manager.deliver_input(e);
        }
    }
    // Sends only a pressed event carrying text and no key id, standing in for typed characters.
    void type_text(const std::string& text) {
        InputEvent e;
        e.type = InputEvent::pressed;
        e.str = text;
        manager.deliver_input(e);
    }
    // Builds a one-frame sprite of w by h pixels. Its texture is named "sprite" so render records
    // can be picked out by that name.
    static Sprite sprite(int w, int h) {
        Sprite s;
        s.add_frame(Texture2D(PixelBuffer(w, h), "sprite"));
        return s;
    }
};

// A layout that counts how often it places its component's children.
struct CountingLayout : GUILayout {
    int placed = 0;
    // Ignores the rectangle and only counts calls.
    void set_geometry(const Rect&) override { ++placed; }
};

TEST_F(Components, ASpriteSetOnAViewLeavesItsSiblingsWhereTheyWereMoved) {
    auto parentLayout = std::make_shared<CountingLayout>();
    root->set_layout(parentLayout);
    auto* view = new ImageView(root);
    auto* sibling = new ImageView(root);
    sibling->set_geometry(Rect(5, 5, 25, 25));
    auto ownLayout = std::make_shared<CountingLayout>();
    view->set_layout(ownLayout);
    // Taken after both views and the own layout exist, so placements made while building the tree
    // do not count against the sprite updates.
    const int before = parentLayout->placed;
    for (int frame = 0; frame < 3; ++frame)
        view->set_sprite(sprite(30, 20));
    EXPECT_EQ(parentLayout->placed, before) << "an animation frame does not lay out the parent";
    EXPECT_EQ(ownLayout->placed, 3) << "the view's own layout is updated";
    EXPECT_EQ(sibling->get_geometry(), Rect(5, 5, 25, 25));
}

TEST_F(Components, ImageViewWithSprite) {
    auto* view = new ImageView(root);
    view->set_geometry(Rect(0, 0, 100, 100));
    view->set_sprite(sprite(30, 20));
    EXPECT_EQ(view->get_preferred_content_width(), 30.0f);
    EXPECT_EQ(view->get_preferred_content_height(100), 20.0f);

    view->set_scale(2, 2);
    EXPECT_EQ(view->get_preferred_content_width(), 60.0f);
    manager.render();
    auto drawn = canvas.records_of_texture("sprite");
    ASSERT_EQ(drawn.size(), 1u);
    // With scale 2 the 30x20 sprite becomes 60x40, centred in the 100x100 view: left (100-60)/2 =
    // 20, top (100-40)/2 = 30.
    EXPECT_EQ(drawn[0].dest, Rectf(20, 30, 80, 70));
    EXPECT_EQ(drawn[0].clip, Rect(0, 0, 100, 100));

    // Both pictures: the image is drawn over the sprite.
    canvas.clear_records();
    view->set_image(Image(Texture2D(PixelBuffer(10, 10), "image")));
    view->set_scale_to_fit(true);
    // Scaled to fit a width of 50, the 60-wide scaled sprite shrinks by 50/60, so its height is 40
    // * 50/60, about 33.3.
    EXPECT_EQ(view->get_preferred_content_height(50), 20.0f * (50.0f / 60.0f) * 2.0f);
    manager.render();
    ASSERT_EQ(canvas.records().size(), 2u);
    EXPECT_EQ(canvas.records()[0].texture, "sprite");
    EXPECT_EQ(canvas.records()[1].texture, "image");
    // With scale to fit, the image fills the whole view rectangle rather than being centred.
    EXPECT_EQ(canvas.records()[1].dest, Rectf(0, 0, 100, 100));

    // get_sprite shares the animation state with the view's sprite.
    Sprite shared = view->get_sprite();
    shared.set_alpha(0.5f);
    EXPECT_EQ(view->get_sprite().get_alpha(), 0.5f);
}

TEST_F(Components, LineEditModes) {
    auto* edit = new LineEdit(root);
    edit->set_geometry(Rect(0, 0, 100, 20));
    int changes = 0;
    edit->func_after_edit_changed().set([&] { ++changes; });
    edit->set_focus();

    type_text("12a");
    EXPECT_EQ(edit->get_text(), "12a");
    edit->set_text("");
    // Numeric mode is switched on only after the text is cleared, so no non-numeric text is
    // carried into it.
    edit->set_numeric_mode(true);
    type_text("-4");
    type_text("x");
    type_text("2");
    type_text("-");
    // In numeric mode "x" is rejected, and a minus sign is accepted only at the start, so the
    // trailing "-" is dropped.
    EXPECT_EQ(edit->get_text(), "-42");
    EXPECT_EQ(edit->get_text_int(), -42);
    press_release(keycode_backspace);
    EXPECT_EQ(edit->get_text(), "-4");

    edit->select_all();
    EXPECT_EQ(edit->get_selected_text(), "-4");
    // Typing with a selection replaces it, so "-4" becomes "7".
    type_text("7");
    EXPECT_EQ(edit->get_text(), "7");

    edit->set_read_only(true);
    type_text("9");
    press_release(keycode_backspace);
    EXPECT_EQ(edit->get_text(), "7");
    // The five edits are "12a", "-4", "2", the backspace and "7". The count holds only if
    // set_text, rejected input and read-only input never fire the callback.
    EXPECT_EQ(changes, 5);

    edit->set_read_only(false);
    edit->set_numeric_mode(false);
    edit->set_password_mode(true);
    edit->set_text("密码");
    edit->set_max_length(3);
    type_text("ab");
    // The two characters plus "ab" would make four, over the limit of 3, and the whole insert is
    // refused rather than cut to fit.
    EXPECT_EQ(edit->get_text(), "密码"); // would be 4 characters
    canvas.clear_records();
    manager.render();
    auto texts = canvas.records_of_kind(DrawRecord::text_run);
    ASSERT_EQ(texts.size(), 1u);
    // One asterisk per character, not per byte, of the two-character text.
    EXPECT_EQ(texts[0].text, "**");

    struct Case {
        const char* text;
        int value;
    } cases[] = {{"", 0}, {"abc", 0}, {"12abc", 0}, {" 15 ", 15}, {"-", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const Case& k : cases) {
        edit->set_text(k.text);
        EXPECT_EQ(edit->get_text_int(), k.value) << k.text;
    }
}

TEST_F(Components, SliderClampsAndSteps) {
    auto* slider = new Slider(root);
    slider->set_geometry(Rect(0, 0, 108, 20));
    slider->set_ranges(0, 100, 0, 10);
    int changed = 0;
    slider->func_value_changed().set([&] { ++changed; });
    slider->set_position(95);
    EXPECT_EQ(changed, 0); // only the user's moves report
    // 95 + 10 = 105 clamps to the maximum of 100.
    slider->set_position(slider->get_position() + slider->get_page_step());
    EXPECT_EQ(slider->get_position(), 100);
    slider->set_position(-5);
    EXPECT_EQ(slider->get_position(), 0);

    slider->set_focus();
    press_release(keycode_next);
    EXPECT_EQ(slider->get_position(), 10);
    // x = 100 is away from the thumb at position 10, so the click moves a page, from 10 to 20.
    press_release(mouse_left, Point(100, 10), true); // beside the thumb: a page
    EXPECT_EQ(slider->get_position(), 20);
    EXPECT_EQ(changed, 2);
    // Lowering the maximum below the position pulls the position down to it.
    slider->set_max(15);
    EXPECT_EQ(slider->get_position(), 15);
}

TEST_F(Components, ButtonsAndCheckBoxes) {
    auto* button = new PushButton(root);
    button->set_geometry(Rect(0, 0, 50, 20));
    int clicks = 0;
    button->func_clicked().set([&] { ++clicks; });
    press_release(mouse_left, Point(10, 10), true);
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released elsewhere: no click, and the capture ends.
    InputEvent e;
    e.device = InputEvent::pointer;
    e.id = mouse_left;
    e.type = InputEvent::pressed;
    e.mouse_pos = Point(10, 10);
    manager.deliver_input(e);
    e.type = InputEvent::released;
    e.mouse_pos = Point(300, 200);
    manager.deliver_input(e);
    EXPECT_EQ(clicks, 1);
    // The release outside the button must still end the capture the press started.
    EXPECT_EQ(manager.get_capture_component(), nullptr);

    auto* box = new CheckBox(root);
    box->set_geometry(Rect(0, 50, 80, 70));
    box->set_class_name("class1");
    std::vector<bool> states;
    box->func_state_changed().set([&] { states.push_back(box->is_checked()); });
    press_release(mouse_left, Point(5, 60), true);
    box->set_focus();
    press_release(keycode_space);
    box->set_checked(true);
    // The click checks the box and Space unchecks it, while set_checked(true) changes the state
    // without firing the callback.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_TRUE(box->is_checked());

    // A button that deletes itself when clicked.
    button->func_clicked().set([button] { delete button; });
    press_release(mouse_left, Point(10, 10), true);
    // The button was root's first child, so deleting it inside its own click handler leaves the
    // box first.
    EXPECT_EQ(root->get_first_child(), box);

    EXPECT_EQ(CheckBox::get_named_item(root, box->get_id()), box);
    // A lookup by an id that is not present throws rather than returning null.
    EXPECT_THROW(LineEdit::get_named_item(root, "none"), Exception);
}

} // namespace
