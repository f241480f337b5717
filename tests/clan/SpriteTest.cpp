/*
 * Checks sprite and image behaviour through their public calls: frame timing, looping, what a
 * finished animation draws, copies against clones, and where a draw puts its four corners on a
 * recording canvas. The Resources fixture writes a picture, a broken file and an XML description
 * to a temporary directory and loads sprites, images and a font from it, expecting well-formed
 * entries to log nothing and bad ones to give null objects and a log line. The last test checks
 * that Chinese typeface names resolve to a CJK font file that can measure and render text.
 */
#include "clan/Exception.h"
#include "clan/Font.h"
#include "clan/Image.h"
#include "clan/Log.h"
#include "clan/RecordingCanvas.h"
#include "clan/ResourceManager.h"
#include "clan/Sprite.h"

#include "Printers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace clan;

namespace {

// A strip of `frames` cells of w x h, cell i filled with grey level i.
Texture2D strip(int frames, int w, int h, const std::string& name = "strip") {
    PixelBuffer pb(w * frames, h);
    // A distinct grey per cell tells the frames apart in their pixels.
    for (int i = 0; i < frames; ++i) pb.fill_rect(Rect(Point(i * w, 0), Size(w, h)), Color(i, i, i, 255));
    return Texture2D(pb, name);
}

Sprite three_frames() {
    Sprite s;
    // A 3 x 1 grid of 10 x 10 cells gives frames whose sources start at x 0, 10 and 20.
    s.add_gridclipped_frames(strip(3, 10, 10), 0, 0, 10, 10, 3, 1);
    s.set_frame_delay(0, 100);
    s.set_frame_delay(1, 50);
    // Delays 100, 50 and 200 give a cycle of 350 ms, so frame 1 starts at 100 and frame 2 at 150.
    s.set_frame_delay(2, 200);
    return s;
}

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        set_log_sink([this](const std::string& l) { lines.push_back(l); });
    }
    // Resetting the sink keeps later logging from writing into this object's vector after it is
    // destroyed.
    ~LogCapture() { set_log_sink(nullptr); }
};

TEST(Sprite, FramesAdvanceByTheirOwnDelays) {
    struct Step {
        int ms;
        int frame;
        bool finished;
        int signals;
    } steps[] = {{99, 0, false, 0}, {1, 1, false, 0}, {49, 1, false, 0}, {1, 2, false, 0},
                 {199, 2, false, 0}, {1, 2, true, 1}, {500, 2, true, 1}};
    Sprite s = three_frames();
    s.set_play_loop(false);
    int signals = 0;
    Slot slot = s.sig_animation_finished().connect([&] { ++signals; });
    for (const Step& k : steps) {
        s.update(k.ms);
        EXPECT_EQ(s.get_current_frame(), k.frame) << "after +" << k.ms;
        EXPECT_EQ(s.is_finished(), k.finished);
        EXPECT_EQ(signals, k.signals);
    }
    s.restart();
    EXPECT_FALSE(s.is_finished());
    EXPECT_EQ(s.get_current_frame(), 0);
}

TEST(Sprite, LoopingWrapsWholeCycles) {
    Sprite s = three_frames(); // cycle of 350 ms
    // 1000 whole cycles leave 120 ms, past frame 0's 100 and inside frame 1's span from 100 to
    // 150.
    s.update(350 * 1000 + 120);
    EXPECT_EQ(s.get_current_frame(), 1);
    EXPECT_FALSE(s.is_finished());
    s.set_frame(7);
    EXPECT_EQ(s.get_current_frame(), 2); // clamped
}

TEST(Sprite, WhatAFinishedAnimationShows) {
    struct Case {
        ShowOnFinish mode;
        int records;
        float src_left;
    } cases[] = {{show_blank, 0, 0}, {show_last_frame, 1, 20}, {show_first_frame, 1, 0}};
    for (const Case& k : cases) {
        Sprite s = three_frames();
        s.set_play_loop(false);
        s.set_show_on_finish(k.mode);
        // 1000 ms is well past the 350 ms run, so the sprite has finished.
        s.update(1000);
        RecordingCanvas canvas;
        s.draw(canvas, 0.0f, 0.0f);
        ASSERT_EQ(int(canvas.records().size()), k.records);
        if (k.records) {
            EXPECT_EQ(canvas.records()[0].src.left, k.src_left);
        }
    }
}

TEST(Sprite, CopiesShareStateClonesDoNot) {
    Sprite a = three_frames();
    int signals = 0;
    Slot slot = a.sig_animation_finished().connect([&] { ++signals; });
    Sprite copy = a;
    Sprite clone = a.clone();

    // 120 ms on the copy puts the shared animation on frame 1, which is why a reads frame 1 below.
    copy.update(120);
    copy.set_alpha(0.5f);
    EXPECT_EQ(a.get_current_frame(), 1);
    EXPECT_EQ(a.get_alpha(), 0.5f);
    EXPECT_EQ(clone.get_current_frame(), 0);
    EXPECT_EQ(clone.get_alpha(), 1.0f);

    clone.set_play_loop(false);
    clone.update(10000);
    EXPECT_TRUE(clone.is_finished());
    EXPECT_EQ(signals, 0); // the clone's signal is its own
    EXPECT_EQ(clone.get_frame_texture(0), a.get_frame_texture(0)); // pixels are shared

    // Adding a frame to the clone leaves a with its own three, so the frame lists are separate
    // even though the textures compare equal.
    clone.add_frame(strip(1, 5, 5));
    EXPECT_EQ(clone.get_frame_count(), 4);
    EXPECT_EQ(a.get_frame_count(), 3);
}

TEST(Sprite, DrawPlacesAlignmentScaleMirrorAndAngle) {
    struct Case {
        const char* what;
        Origin origin;
        Point offset;
        float angle, sx, sy;
        Pointf tl, tr, br, bl;
    } cases[] = {
        {"centred", origin_center, {0, 0}, 0, 1, 1, {80, 90}, {120, 90}, {120, 110}, {80, 110}},
        {"offset moves the hot point", origin_top_left, {5, -5}, 0, 1, 1, {95, 105}, {135, 105}, {135, 125}, {95, 125}},
        {"turned 90 clockwise", origin_center, {0, 0}, 90, 1, 1, {110, 80}, {110, 120}, {90, 120}, {90, 80}},
        {"mirrored", origin_center, {0, 0}, 0, -1, 1, {120, 90}, {80, 90}, {80, 110}, {120, 110}},
        {"scaled", origin_bottom_right, {0, 0}, 0, 2, 0.5f, {20, 90}, {100, 90}, {100, 100}, {20, 100}},
    };
    for (const Case& k : cases) {
        Sprite s;
        s.add_frame(strip(1, 40, 20, "fish"));
        s.set_alignment(k.origin, k.offset.x, k.offset.y);
        s.set_angle(Angle::from_degrees(k.angle));
        s.set_scale(k.sx, k.sy);
        s.set_alpha(0.25f);
        s.set_color(Colorf(1, 0, 0, 1));
        RecordingCanvas canvas;
        s.draw(canvas, 100.0f, 100.0f);
        ASSERT_EQ(canvas.records().size(), 1u) << k.what;
        const DrawRecord& r = canvas.records()[0];
        const Pointf expected[4] = {k.tl, k.tr, k.br, k.bl};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r.corners[i].x, expected[i].x, 1e-3) << k.what << " corner " << i;
            EXPECT_NEAR(r.corners[i].y, expected[i].y, 1e-3) << k.what << " corner " << i;
        }
        EXPECT_EQ(r.texture, "fish");
        EXPECT_EQ(r.angle, k.angle);
        EXPECT_EQ(r.scale, Pointf(k.sx, k.sy));
        EXPECT_FLOAT_EQ(r.alpha, 0.25f);
        // The colour set is pure red, so a green of zero shows it reached the record.
        EXPECT_EQ(r.color.g, 0.0f);
    }
}

TEST(Sprite, ImageCopiesShareDrawStateClonesDoNot) {
    Image a(strip(1, 8, 8, "img"));
    Image copy = a;
    Image clone = a.clone();
    copy.set_alpha(0.5f);
    copy.set_scale(2, 2);
    EXPECT_EQ(a.get_alpha(), 0.5f);
    EXPECT_EQ(clone.get_alpha(), 1.0f);
    EXPECT_EQ(clone.get_texture(), a.get_texture());
    Image sub(a, Rect(2, 2, 6, 6));
    EXPECT_EQ(sub.get_source_rect(), Rect(2, 2, 6, 6));
    // Asking for 6 to 20 of an 8 x 8 image leaves only 6 to 8 on each side, hence 2 x 2.
    EXPECT_EQ(Image(a, Rect(6, 6, 20, 20)).get_size(), Size(2, 2)); // clipped to the image
}

struct Resources : ::testing::Test {
    TempDir dir;
    RecordingCanvas canvas;
    ResourceManager resources;
    LogCapture log;

    void SetUp() override {
        PixelBuffer sheet(32, 32);
        sheet.fill(Color(255, 255, 255, 255));
        ASSERT_TRUE(sheet.save_png(dir / "sheet.png"));
        // The file opens with the PNG signature but holds no picture, so it fails only when
        // decoded.
        dir.Write("broken.png", "\x89PNG\r\n\x1a\n this is not a picture");
        // fish is a 2 x 2 grid of 16-pixel cells, four frames at 80 ms each with frame 3
        // overridden to 300; button sits in section ui and so is named ui/button.
        dir.Write("resources.xml", R"(<resources>
  <sprite name="fish">
    <image file="sheet.png"><grid pos="0,0" size="16,16" array="2,2"/></image>
    <animation speed="80" loop="no" on_finish="last_frame"/>
    <frame nr="3" speed="300"/>
    <alignment origin="center" x="2" y="-3"/>
    <rotation origin="top_left" x="1" y="1" base_angle="180" angle="10"/>
    <scale x="-1" y="2"/>
    <color red="1" green="0.5" blue="0" alpha="0.75"/>
    <filter linear="yes"/>
  </sprite>
  <section name="ui">
    <image name="button"><image file="sheet.png"/></image>
  </section>
  <sprite name="nofile"><image file="missing.png"/></sprite>
  <sprite name="corrupt"><image file="broken.png"/></sprite>
  <sprite name="empty"/>
  <image name="badimage"><image file="missing.png"/></image>
  <image name="left"><image file="sheet.png" x="0" y="0" width="16" height="32"/></image>
  <image name="right"><image file="sheet.png" x="16" y="8" width="16" height="8"/></image>
  <font name="title"><ttf typeface="黑体" height="20" weight="700"/></font>
</resources>)");
        resources.add_resources(XMLResourceDocument(dir / "resources.xml"));
    }
};

TEST_F(Resources, SpriteDescriptionIsRead) {
    Sprite s = Sprite::resource(canvas, "fish", resources);
    ASSERT_FALSE(s.is_null());
    EXPECT_EQ(s.get_frame_count(), 4);
    // Frame 3 is the bottom-right cell of the 32 x 32 sheet.
    EXPECT_EQ(s.get_frame_region(3), Rect(16, 16, 32, 32));
    EXPECT_EQ(s.get_frame_delay(0), 80);
    EXPECT_EQ(s.get_frame_delay(3), 300);
    EXPECT_FALSE(s.is_play_loop());
    EXPECT_EQ(s.get_show_on_finish(), show_last_frame);
    Origin o;
    int x, y;
    s.get_alignment(o, x, y);
    EXPECT_EQ(o, origin_center);
    EXPECT_EQ(Point(x, y), Point(2, -3));
    s.get_rotation_hotspot(o, x, y);
    EXPECT_EQ(o, origin_top_left);
    EXPECT_EQ(s.get_base_angle().to_degrees(), 180.0f);
    EXPECT_EQ(s.get_angle().to_degrees(), 10.0f);
    EXPECT_EQ(s.get_scale_x(), -1.0f);
    EXPECT_EQ(s.get_scale_y(), 2.0f);
    EXPECT_EQ(s.get_color(), Colorf(1, 0.5f, 0, 0.75f));

    // Each request animates on its own; frames are loaded once.
    Sprite t = Sprite::resource(canvas, "fish", resources);
    // Advancing s leaves t on frame 0, while both draw from the same frame texture.
    s.update(100);
    EXPECT_EQ(t.get_current_frame(), 0);
    EXPECT_EQ(s.get_frame_texture(0), t.get_frame_texture(0));

    EXPECT_EQ(Image::resource(canvas, "ui/button", resources).get_size(), Size(32, 32));
    Font f = Font::resource(canvas, "title", resources);
    ASSERT_FALSE(f.is_null());
    EXPECT_EQ(f.get_description().height, 20);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Resources, PiecesOfOnePictureShareOneTexture) {
    // Packed pictures: their draws follow each other on one texture.
    const Image left = Image::resource(canvas, "left", resources);
    const Image right = Image::resource(canvas, "right", resources);
    const Image whole = Image::resource(canvas, "ui/button", resources);
    ASSERT_FALSE(left.is_null() || right.is_null() || whole.is_null());
    // left and right come from the same file and share its texture; the whole-sheet image was
    // given its own texture, named ui/button.
    EXPECT_EQ(left.get_texture(), right.get_texture());
    EXPECT_NE(left.get_texture(), whole.get_texture());
    EXPECT_EQ(left.get_source_rect(), Rect(Point(0, 0), Size(16, 32)));
    EXPECT_EQ(right.get_source_rect(), Rect(Point(16, 8), Size(16, 8)));
    EXPECT_EQ(right.get_size(), Size(16, 8));
    left.draw(canvas, 0, 0);
    right.draw(canvas, 20, 0);
    whole.draw(canvas, 40, 0);
    ASSERT_EQ(canvas.records().size(), 3u);
    EXPECT_EQ(canvas.records()[0].texture, "sheet.png");
    EXPECT_EQ(canvas.records()[1].texture, "sheet.png");
    EXPECT_EQ(canvas.records()[2].texture, "ui/button");
    // The source is held as floats with right and bottom, so 16, 8 with size 16 x 8 becomes 16 to
    // 32 by 8 to 16.
    EXPECT_EQ(canvas.records()[1].src, Rectf(16, 8, 32, 16));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Resources, BadInputGivesEmptyObjectsAndALogLine) {
    // Missing file, broken file, no image, unknown name, and a name that is an image not a sprite;
    // each must log at least one line.
    const char* sprites[] = {"nofile", "corrupt", "empty", "unknown", "ui/button"};
    for (const char* name : sprites) {
        log.lines.clear();
        EXPECT_TRUE(Sprite::resource(canvas, name, resources).is_null()) << name;
        EXPECT_FALSE(log.lines.empty()) << name;
    }
    log.lines.clear();
    EXPECT_TRUE(Image::resource(canvas, "badimage", resources).is_null());
    EXPECT_TRUE(Image::resource(canvas, "fish", resources).is_null()); // wrong type
    EXPECT_TRUE(Font::resource(canvas, "nothing", resources).is_null());
    EXPECT_TRUE(Image(canvas, dir / "broken.png").is_null());
    EXPECT_TRUE(Sprite(canvas, dir / "missing.png").is_null());
    // One line at least for each of the five failing loads just above.
    EXPECT_GE(log.lines.size(), 5u);

    EXPECT_THROW(XMLResourceDocument(dir / "missing.xml"), Exception);
    dir.Write("bad.xml", "<resources><sprite name=\"x\">");
    // A description cut off before its closing tags throws, as a missing file does.
    EXPECT_THROW(XMLResourceDocument(dir / "bad.xml"), Exception);
}

TEST(Font, ChineseTypefacesResolveToTheCjkFont) {
    // Each name must resolve to a path that contains wqy-microhei.
    for (const char* face : {"宋体", "黑体", "微软雅黑", "粗体"}) {
        const std::string file = Font::find_font_file(face, false);
        EXPECT_NE(file.find("wqy-microhei"), std::string::npos) << face << " -> " << file;
    }
    Font f(FontDescription{"宋体", 16, 400, false});
    ASSERT_FALSE(f.is_null());
    const Size s = f.get_text_size("中文字");
    EXPECT_GT(s.width, 30);
    EXPECT_GT(f.get_ascent(), 0);
    // An empty string measures zero wide.
    EXPECT_EQ(f.get_text_size("").width, 0);
    EXPECT_FALSE(f.render_text("中", Color(255, 255, 255)).is_null());
}

} // namespace
