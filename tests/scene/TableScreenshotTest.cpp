// A busy table (fish, bullets, coins, an explosion) drawn through the SDL back
// end in a real window under Xvfb, checked by its pixels.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "TableFixture.h"
#include "support/XvfbRun.h"
#include "clan/DisplayWindow.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"

using table::TableTest;

namespace {

// The child process sees this variable and draws; without it the test starts itself again under
// xvfb-run.
const char* const kUnderXvfb = "TC_TABLE_SCREENSHOT_UNDER_XVFB";

bool Near(const clan::Color& c, int r, int g, int b, int tolerance = 6)
{
    // Each colour channel may differ by up to tolerance; alpha is not compared.
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class TableScreenshot : public TableTest {
protected:
    void DrawAndCheck()
    {
        clan::SetupDisplay setup;
        clan::DisplayWindowDescription desc;
        desc.title = "table";
        desc.size = clan::Size(table::kWidth, table::kHeight);
        desc.swap_interval = 0;
        clan::DisplayWindow window(desc);
        clan::SDLCanvas& canvas = window.get_sdl_canvas();

        layer_->SetScene(0);
        // Fish 1 to 6 are kinds 3, 6 up to 18, offset from (40, -80) to (240, 20) on the across
        // path.
        for (uint32_t id = 1; id <= 6; ++id)
            layer_->OnFishSpawn(id, int(id * 3), table::kAcross, FishData::kNoMirror, {int(id) * 40, int(id) * 20 - 100},
                                0, -1);
        Run(20);
        layer_->SetSelfSeat(0);
        for (int i = 0; i < 6; ++i)
            layer_->AddBullet(uint32_t(i + 1), 1, 0, 0, 0, float(i * 30), {30.f + 20 * i, 280}, -1, true);
        layer_->StartCoinFlight(0, 12, {300, 120}, {100, 290}, 40);
        layer_->TriggerExplosion(0, {320, 60});
        // 63 frames of 16 ms come to 1008 ms.
        Run(63);  // the coins show after their start delay
        // The last fish's position is read before drawing, so the pixel check looks where the fish
        // was drawn.
        const clan::Pointf fish = layer_->GetFish().back()->GetPosition();

        canvas.clear(clan::Colorf(0, 0, 0, 1));
        layer_->Render(canvas, layer_->get_size_rect());
        // The pixels are read back before window.flip(), from the frame just rendered.
        const clan::PixelBuffer shot = canvas.read_pixels(clan::Rect(0, 0, table::kWidth, table::kHeight));
        window.flip();
        ASSERT_FALSE(shot.is_null());

        // The bottom-right corner pixel is expected to show the background colour that NamedImage
        // fills.
        const clan::Color sea = shot.get_pixel(395, 295);
        EXPECT_TRUE(Near(sea, 40, 80, 160)) << int(sea.r) << "," << int(sea.g) << "," << int(sea.b);
        const clan::Color body = shot.get_pixel(int(fish.x), int(fish.y));
        EXPECT_TRUE(Near(body, 255, 255, 255)) << "a fish at its place";
        EXPECT_TRUE(Near(shot.get_pixel(30, 280), 255, 255, 255)) << "a bullet";
        int coins = 0, sparks = 0;
        for (int y = 0; y < table::kHeight; ++y)
            for (int x = 0; x < table::kWidth; ++x) {
                const clan::Color c = shot.get_pixel(x, y);
                if (c.r > 250 && c.g > 250 && c.b > 250) ++coins;
                // Sparks count only in the upper right, where the explosion was set off at (320,
                // 60), and only pixels redder than the sea by more than 30.
                if (x > 220 && y < 160 && c.r > sea.r + 30) ++sparks;
            }
        // The threshold of 6 * 16 * 16 = 1536 near-white pixels is the area of six 16 x 16
        // squares.
        EXPECT_GT(coins, 6 * 16 * 16) << "fish, bullets and coins are drawn";
        EXPECT_GT(sparks, 200) << "the explosion adds light";
    }
};

TEST_F(TableScreenshot, BusyTableThroughSdl)
{
    if (std::getenv(kUnderXvfb)) {
        DrawAndCheck();
        return;
    }
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is not installed");
    // The child runs on a 640 x 480 virtual screen, and the test expects it to exit with 0.
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(xvfbrun::SdlChild(kUnderXvfb, 640, 480)), 0);
}

} // namespace
