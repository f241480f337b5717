// Draws on a real SDL window under Xvfb and checks the pixels read back.
#include "clan/Canvas.h"
#include "support/XvfbRun.h"
#include "clan/ComboBox.h"
#include "clan/DisplayWindow.h"
#include "clan/Font.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/PopupMenu.h"
#include "clan/ScrollBar.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Sprite.h"
#include "clan/Tab.h"
#include "ui/DrawHelpers.h"
#include "ui/GUILayoutProvider_Corners.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"

#include "StockLayout.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace clan;

namespace {

// The child process is told it runs under Xvfb by this variable being set.
const char* const kUnderXvfb = "TC_SCREENSHOT_UNDER_XVFB";

// Allows 4 levels per channel, so rounding in blending or scaling does not fail a check.
bool near(const Color& c, int r, int g, int b, int tolerance = 4) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Returns an AssertionResult, so a failure reports both the actual and the expected colour.
testing::AssertionResult pixel_is(const PixelBuffer& pb, int x, int y, int r, int g, int b) {
    const Color c = pb.get_pixel(x, y);
    if (near(c, r, g, b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(c.r) << ", " << int(c.g)
                                       << ", " << int(c.b) << "), expected (" << r << ", " << g << ", " << b << ")";
}

// Opens a 320 x 240 window and draws four scenes: a turned sprite, an additive blend, clipped text
// and a nine-slice image. It then reads the pixels back and samples known points in each scene.
void draw_and_check() {
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.title = "screenshot";
    desc.size = Size(320, 240);
    desc.swap_interval = 0;
    DisplayWindow window(desc);
    std::printf("renderer: %s\n", window.get_renderer_name().c_str());
    Canvas& canvas = window.get_canvas();
    // The black background makes every pixel a scene does not touch read as 0, 0, 0.
    canvas.clear(Colorf(0, 0, 0, 1));

    // A 40 x 20 sprite turned 90 degrees about its centre stands 20 x 40.
    PixelBuffer red(40, 20);
    red.fill(Color(255, 0, 0));
    Sprite sprite;
    sprite.add_frame(Texture2D(canvas, red, "red"));
    sprite.set_alignment(origin_center);
    sprite.set_angle(Angle::from_degrees(90));
    // Centred at 60, 60 and turned, the sprite covers x 50 to 70 and y 40 to 80. Unturned, it
    // would cover x 40 to 80 and y 50 to 70.
    sprite.draw(canvas, 60.0f, 60.0f);

    // Additive: a half-red texture over dark green adds up to olive.
    canvas.fill_rect(Rectf(150, 20, 190, 60), Colorf(0, 0.5f, 0, 1));
    PixelBuffer half(20, 20);
    half.fill(Color(128, 0, 0));
    canvas.set_blend_mode(BlendMode::additive);
    // The image covers 160 to 180 by 30 to 50, inside the green rectangle. Its 128 red is added to
    // the 0.5 green, which reads about 128, so the result is near 128, 128, 0.
    Image(canvas, half).draw(canvas, 160.0f, 30.0f);
    // Resetting keeps the additive mode from reaching the later draws.
    canvas.reset_blend_state();

    // Chinese text clipped to a small box.
    Font font(canvas, "黑体", 24);
    // The later pixel counts mean nothing without a loaded font, so a failed load stops the test
    // here.
    ASSERT_FALSE(font.is_null());
    // The 40 x 40 clip box spans x 20 to 60. Six glyphs at size 24 would run well past x 60, so
    // the box truly clips the text.
    canvas.push_cliprect(Rect(20, 120, 60, 160));
    font.draw_text(canvas, 20.0f, 150.0f, "中文字中文字", Colorf(1, 1, 1, 1));
    canvas.pop_cliprect();

    // Nine-slice: red corners, green edges, blue centre.
    PixelBuffer nine(30, 30);
    nine.fill(Color(0, 255, 0));
    for (int cy : {0, 20})
        for (int cx : {0, 20}) nine.fill_rect(Rect(Point(cx, cy), Size(10, 10)), Color(255, 0, 0));
    nine.fill_rect(Rect(10, 10, 20, 20), Color(0, 0, 255));
    // The 30 x 30 source has 10-pixel parts, stretched into a 100 x 100 rectangle at 200, 120. The
    // corners keep their 10 x 10 size, so the top-left corner spans 200 to 210 by 120 to 130. The
    // edges stretch, and the centre fills 210 to 290.
    DrawImage9Slice(canvas, Image(canvas, nine), Rect(200, 120, 300, 220));

    // The pixels are read before flip, while the drawn frame is still in the buffer being read.
    const PixelBuffer shot = static_cast<SDLCanvas&>(canvas).read_pixels(Rect(0, 0, 320, 240));
    window.flip();
    ASSERT_FALSE(shot.is_null());

    EXPECT_TRUE(pixel_is(shot, 60, 45, 255, 0, 0));   // inside the turned sprite
    EXPECT_TRUE(pixel_is(shot, 45, 60, 0, 0, 0));     // where it would lie unturned
    EXPECT_TRUE(pixel_is(shot, 170, 40, 128, 128, 0)); // added
    EXPECT_TRUE(pixel_is(shot, 155, 25, 0, 128, 0));  // green alone

    // White text has red above 64, so lit pixels inside the clip box show the text drew, and any
    // lit pixels in the strip to its right would show the clip failed.
    int lit_inside = 0, lit_outside = 0;
    for (int y = 120; y < 160; ++y) {
        for (int x = 20; x < 60; ++x) lit_inside += shot.get_pixel(x, y).r > 64;
        for (int x = 60; x < 150; ++x) lit_outside += shot.get_pixel(x, y).r > 64;
    }
    EXPECT_GT(lit_inside, 40);
    EXPECT_EQ(lit_outside, 0);

    EXPECT_TRUE(pixel_is(shot, 204, 124, 255, 0, 0)); // corner at natural size
    EXPECT_TRUE(pixel_is(shot, 250, 124, 0, 255, 0)); // top edge stretched
    EXPECT_TRUE(pixel_is(shot, 204, 170, 0, 255, 0)); // left edge stretched
    EXPECT_TRUE(pixel_is(shot, 250, 170, 0, 0, 255)); // centre
    // Inside the bottom-right corner, which spans 290 to 300 by 210 to 220.
    EXPECT_TRUE(pixel_is(shot, 295, 215, 255, 0, 0));
}

// The same test again, in a real SDL window on a private X server.
void run_under_xvfb() {
    // Skips instead of failing when xvfb-run is not installed.
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is not installed");
    // Runs this same test binary again under Xvfb with the marker variable set and a 640 x 480
    // screen, and expects it to exit with 0.
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(xvfbrun::SdlChild(kUnderXvfb, 640, 480)), 0);
}

// The same body serves both sides. With the marker set it is the child and draws; without it, it
// starts the child.
TEST(Screenshot, RotatedAdditiveClippedTextAndNineSlice) {
    if (std::getenv(kUnderXvfb)) {
        draw_and_check();
        return;
    }
    run_under_xvfb();
}

// Where the stock components paint their parts, by the default theme.
const Color kFace(217, 217, 217), kField(255, 255, 255), kHighlight(51, 102, 191), kTrack(237, 237, 237),
    kInk(0, 0, 0);

// Overload for colour constants and points, used by the stock-component checks.
testing::AssertionResult pixel_is(const PixelBuffer& pb, const Point& p, const Color& c) {
    return pixel_is(pb, p.x, p.y, c.r, c.g, c.b);
}

// Loads kStockLayout under a corners layout provider and opens the combo box's drop list. It
// renders the whole manager once, reads the 640 x 480 frame back and samples each component where
// the default theme paints it.
void stock_layout_and_check() {
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.title = "stock components";
    desc.size = Size(640, 480);
    desc.swap_interval = 0;
    DisplayWindow window(desc);
    GUIManager manager(window, std::string());
    auto root = std::make_unique<GUIComponent>(&manager, Rect(0, 0, 640, 480), "root");
    root->set_layout(std::make_shared<GUILayoutProvider_Corners>());
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(kStockLayout), tinyxml2::XML_SUCCESS);
    GUIXMLLoaderVersion_1_0(root.get(), root->func_create_custom_component(), "stock").load(*doc.RootElement());
    // The drop list open over the rest.
    ComboBox* colour = ComboBox::get_named_item(root.get(), "colour");
    // The list is opened before rendering, so it is painted over the components below it.
    colour->open_dropdown();
    PopupMenu* list = colour->get_dropdown();
    ASSERT_NE(list, nullptr);

    Canvas& canvas = window.get_canvas();
    canvas.clear(Colorf(0, 0, 0, 1));
    manager.render();
    const PixelBuffer shot = static_cast<SDLCanvas&>(canvas).read_pixels(Rect(0, 0, 640, 480));
    window.flip();
    ASSERT_FALSE(shot.is_null());

    // Converts a point local to the named component into window coordinates, so samples follow the
    // component wherever the loader placed it.
    auto at = [&](const char* id, const Point& p) { return root->get_named_item(id)->component_to_window_coords(p); };
    EXPECT_TRUE(pixel_is(shot, {600, 12}, kFace)) << "menu bar";
    EXPECT_TRUE(pixel_is(shot, {600, 40}, kFace)) << "tool bar";
    // 150 of 200: 223 of the 298 pixels inside the border are filled.
    EXPECT_TRUE(pixel_is(shot, {100, 108}, kHighlight)) << "progress";
    // The fill starts at x 11, just inside the border, so 223 filled pixels end at x 233. The
    // field colour is checked a few pixels further right, at 236.
    EXPECT_TRUE(pixel_is(shot, {233, 108}, kHighlight)) << "progress";
    EXPECT_TRUE(pixel_is(shot, {236, 108}, kField)) << "progress";
    EXPECT_TRUE(pixel_is(shot, {106, 75}, kInk)) << "check mark";
    // The layout gives hard no geometry, only a position relative to easy. Its mark is expected at
    // 306, just past easy's right edge at 300.
    EXPECT_TRUE(pixel_is(shot, {306, 75}, kInk)) << "chosen radio button";
    EXPECT_TRUE(pixel_is(shot, {216, 75}, kField)) << "other radio button";
    EXPECT_TRUE(pixel_is(shot, {600, 135}, kFace)) << "list header";
    EXPECT_TRUE(pixel_is(shot, {600, 200}, kField)) << "list rows";
    EXPECT_TRUE(pixel_is(shot, {300, 470}, kFace)) << "status bar";

    Tab* pages = Tab::get_named_item(root.get(), "pages");
    // The 3, 3 inset samples inside the label rather than on its border.
    EXPECT_TRUE(pixel_is(shot, at("pages", pages->get_label_rect(0).get_top_left() + Point(3, 3)), kHighlight))
        << "current page's label";
    EXPECT_TRUE(pixel_is(shot, at("pages", pages->get_label_rect(1).get_top_left() + Point(3, 3)), kFace))
        << "other label";

    ScrollBar* vscroll = ScrollBar::get_named_item(root.get(), "vscroll");
    const Rect thumb = vscroll->get_thumb();
    EXPECT_EQ(thumb.top, 20 + 36); // halfway along 86 - 14 pixels of travel
    // thumb.top is local to the scroll bar. The thumb face is sampled 3 pixels inside it, and the
    // track 5 pixels above it.
    EXPECT_TRUE(pixel_is(shot, at("vscroll", Point(3, thumb.top + 3)), kFace)) << "thumb";
    EXPECT_TRUE(pixel_is(shot, at("vscroll", Point(3, thumb.top - 5)), kTrack)) << "track";

    // The list lies under the box with the chosen row lit, over what is below.
    EXPECT_EQ(list->get_geometry().get_top_left(), Point(320, 262));
    // The combo box spans 320 to 480 by 238 to 262, so the list starts at its lower-left corner.
    // Row 1 is lit because the layout marks item 1 as selected.
    EXPECT_TRUE(pixel_is(shot, list->component_to_window_coords(list->get_item_rect(1).get_top_left() + Point(2, 2)),
                         kHighlight))
        << "chosen row";
    EXPECT_TRUE(pixel_is(shot, list->component_to_window_coords(list->get_item_rect(2).get_top_left() + Point(2, 2)),
                         kField))
        << "other row";

    // Text: dark strokes on the text edit's first line, none on its empty third.
    const int line_h = root->get_named_item("notes")->get_font().get_height();
    // Counts dark pixels (red below 100) in one text line's height, from x 13 to 299.
    auto ink = [&](int top) {
        int n = 0;
        for (int y = top; y < top + line_h; ++y)
            for (int x = 13; x < 300; ++x) n += shot.get_pixel(x, y).r < 100;
        return n;
    };
    // The edit's top is 128, plus a 3-pixel inset. Its text has two lines, so the third line, two
    // heights lower, should hold no ink.
    EXPECT_GT(ink(128 + 3), 20);
    EXPECT_EQ(ink(128 + 3 + 2 * line_h), 0);
}

// Follows the same child and parent split as the screenshot test above.
TEST(Screenshot, EveryStockComponent) {
    if (std::getenv(kUnderXvfb)) {
        stock_layout_and_check();
        return;
    }
    run_under_xvfb();
}

} // namespace
