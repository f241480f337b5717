// The software fallback: what runs where no GL driver is present.
#include "clan/DisplayWindow.h"
#include "clan/Image.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace clan;

namespace {

TEST(SoftwareRenderer, DrawsQuadsBlendsAndClips) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.size = Size(64, 64);
    desc.swap_interval = 0;
    DisplayWindow window(desc);
    // The dummy driver gives no GL, so the window must fall back to the renderer named "software".
    EXPECT_EQ(window.get_renderer_name(), "software");
    SDLCanvas& canvas = window.get_sdl_canvas();
    canvas.clear(Colorf(0, 0, 0, 1));

    PixelBuffer red(8, 8);
    red.fill(Color(255, 0, 0));
    Sprite s;
    s.add_frame(Texture2D(red, "red"));
    s.set_alpha(0.5f);
    // The 8 x 8 sprite covers 4 to 11 on both axes, so (6, 6) gets half red over black, about 128,
    // while (2, 2) stays black.
    s.draw(canvas, 4.0f, 4.0f);

    canvas.fill_rect(Rectf(20, 0, 30, 10), Colorf(0, 0.5f, 0, 1));
    canvas.set_blend_mode(BlendMode::additive);
    // Red added onto 0.5 green at 20 to 30 gives full red with the green kept near 128 at (25, 5).
    Image(Texture2D(red, "red")).draw(canvas, 20.0f, 0.0f);
    canvas.reset_blend_state();

    // Only the 4 x 4 square from 40 to 44 can take the blue fill, so (41, 41) is blue and (39, 41)
    // is not.
    canvas.push_cliprect(Rect(40, 40, 44, 44));
    canvas.fill_rect(Rectf(0, 0, 64, 64), Colorf(0, 0, 1, 1));
    canvas.pop_cliprect();

    const PixelBuffer shot = canvas.read_pixels(Rect(0, 0, 64, 64));
    ASSERT_FALSE(shot.is_null());
    EXPECT_NEAR(shot.get_pixel(6, 6).r, 128, 3);   // half alpha over black
    EXPECT_EQ(shot.get_pixel(2, 2).r, 0);
    EXPECT_EQ(shot.get_pixel(25, 5).r, 255);       // added onto the green
    EXPECT_NEAR(shot.get_pixel(25, 5).g, 128, 3);
    EXPECT_EQ(shot.get_pixel(41, 41).b, 255);      // inside the clip
    EXPECT_EQ(shot.get_pixel(39, 41).b, 0);        // outside
}

} // namespace
