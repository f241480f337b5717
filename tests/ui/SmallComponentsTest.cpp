/*
 * Tests four small components on the headless fixture. TextComponent must size to its text, keep
 * that size when cleared, be found by id and draw clipped. AniFrame must follow each finish rule,
 * let presses through to what lies beneath, and align its sprite on its position. ImageFlag must
 * refuse a grid with zero rows and otherwise draw one grid cell. Each case builds on the root,
 * then checks geometry or the canvas records.
 */
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"
#include "ui/ImageFlag.h"
#include "ui/TextComponent.h"

#include "clan/Exception.h"

#include "UiTestSupport.h"
#include "../clan/Printers.h"

using namespace clan;

namespace {

TEST_F(UiFixture, TextComponentSizesToItsTextAndKeepsTheSizeWhenCleared) {
    auto* text = new TextComponent(root);
    text->set_id("name");
    text->set_geometry(Rect(10, 20, 15, 25));
    text->set_auto_resize(true);
    // Auto resize with no text keeps the 5 x 5 set by the geometry.
    EXPECT_EQ(text->get_size(), Size(5, 5)); // empty text keeps the size
    text->set_text("Hello");
    const Size sized = text->get_size();
    EXPECT_GT(sized.width, 5);
    EXPECT_EQ(text->get_geometry().get_top_left(), Point(10, 20));
    text->clear_text();
    EXPECT_EQ(text->get_size(), sized);
    EXPECT_EQ(TextComponent::get_named_item(root, "name"), text);
    EXPECT_THROW(TextComponent::get_named_item(root, "nope"), Exception);

    text->set_text("Hi");
    canvas.clear_records();
    text->render(canvas);
    auto runs = canvas.records_of_kind(DrawRecord::text_run);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "Hi");
    // A single run is expected, drawn under a clip.
    EXPECT_TRUE(runs[0].clipped);
}

TEST_F(UiFixture, AniFrameFinishRules) {
    struct Case {
        const char* what;
        ShowOnFinish finish;
        bool with_callback;
        bool visible_after;
        int callbacks;
    } cases[] = {
        {"blank hides", show_blank, false, false, 0},
        {"last frame stays", show_last_frame, false, true, 0},
        {"callback instead of hiding", show_blank, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* frame = new AniFrame(root);
        frame->set_geometry(Rect(50, 50, 60, 60));
        int callbacks = 0;
        if (c.with_callback) frame->func_finished.set([&](AniFrame* f) {
            EXPECT_EQ(f, frame);
            ++callbacks;
        });
        // The sprite has three 8 x 6 frames of 100 ms, played once, for 300 ms in total. Setting
        // it moves the frame to the origin and gives it the size of one frame.
        frame->set_sprite(sprite(3, 8, 6, 100, c.finish));
        EXPECT_EQ(frame->get_geometry(), Rect(0, 0, 8, 6)); // moved to the origin
        // 250 ms is still inside the animation; the next 100 ms passes its end, and the finish
        // rule decides what follows. With a callback set, show_blank does not hide the frame, and
        // the callback runs once.
        frame->update(250);
        EXPECT_TRUE(frame->is_visible());
        frame->update(100);
        EXPECT_EQ(frame->is_visible(), c.visible_after);
        EXPECT_EQ(callbacks, c.callbacks);
        // Restart must undo the finish: the frame is visible again, on frame 0.
        frame->restart();
        EXPECT_TRUE(frame->is_visible());
        EXPECT_EQ(frame->get_sprite().get_current_frame(), 0);
        delete frame;
    }
}

TEST_F(UiFixture, AniFrameLetsPressesThroughToWhatLiesBeneath) {
    auto* button = new ImageButton(root);
    button->set_image_3s(picture(60, 20, "strip"));
    auto* frame = new AniFrame(root);
    frame->set_sprite(sprite(1, 40, 40, 100, show_last_frame));
    int clicks = 0;
    button->func_clicked.set([&]() { ++clicks; });
    // The 40 x 40 frame at the origin covers 5, 5, yet the press and release reach the button
    // beneath it.
    manager.deliver_input(mouse(InputEvent::pressed, {5, 5}));
    manager.deliver_input(mouse(InputEvent::released, {5, 5}));
    EXPECT_EQ(clicks, 1);
    canvas.clear_records();
    frame->render(canvas);
    ASSERT_EQ(canvas.records().size(), 1u);
    EXPECT_EQ(canvas.records()[0].dest, Rectf(0, 0, 40, 40));
}

TEST_F(UiFixture, AniFramePutsItsSpritesAlignmentPointOnItsPosition) {
    struct Case {
        Origin origin;
        Point offset;
        Rectf drawn;  // in the parent, the frame at (100, 50)
    } cases[] = {
        {origin_top_left, {0, 0}, Rectf(100, 50, 140, 80)},
        {origin_center, {0, 0}, Rectf(80, 35, 120, 65)},
        {origin_bottom_right, {3, 4}, Rectf(57, 16, 97, 46)},
    };
    // The expected rectangles put the sprite's alignment point on 100, 50. Centred, the 40 x 30
    // sprite spans 80 to 120 by 35 to 65. Bottom-right with offset 3, 4 puts its corner at 97, 46,
    // so the offset moves it up and left.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.origin));
        auto* frame = new AniFrame(root);
        clan::Sprite s = sprite(1, 40, 30, 100, show_last_frame);
        s.set_alignment(c.origin, c.offset.x, c.offset.y);
        frame->set_sprite(s);
        frame->move_to(Point(100, 50), 0);
        canvas.clear_records();
        manager.render();
        const auto drawn = canvas.records_of_texture("anim");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].dest, c.drawn);
        // Either the draw was not clipped, or its clip holds the whole drawn rectangle.
        EXPECT_TRUE(!drawn[0].clipped || drawn[0].clip.intersected(Rect(c.drawn)) == Rect(c.drawn))
            << "all of it shows";
        delete frame;
    }
}

TEST_F(UiFixture, ImageFlagShowsOneGridCell) {
    auto* flag = new ImageFlag(root);
    flag->set_geometry(Rect(3, 4, 5, 6));
    // A grid with zero rows is refused, so the size stays 2 x 2.
    flag->set_image(picture(80, 40, "flags"), 4, 0); // refused
    EXPECT_EQ(flag->get_size(), Size(2, 2));
    // Four columns by two rows of an 80 x 40 image give 20 x 20 cells, and the component resizes
    // to one cell at its old top-left.
    flag->set_image(picture(80, 40, "flags"), 4, 2);
    EXPECT_EQ(flag->get_geometry(), Rect(3, 4, 23, 24));
    canvas.clear_records();
    flag->render(canvas);
    ASSERT_EQ(canvas.records().size(), 1u);
    EXPECT_EQ(canvas.records()[0].src, Rectf(0, 0, 20, 20)); // index 0: the first cell
}

} // namespace
