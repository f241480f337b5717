// The lottery dialog and the mission panel over a table, drawn from the built
// layouts and art through the SDL back end in a real window under Xvfb, and
// checked by their pixels.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "DialogTestSupport.h"
#include "clan/DisplayWindow.h"
#include "clan/ResourceManager.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/XMLResourceDocument.h"
#include "dialogs/LotteryLayer.h"
#include "dialogs/MissionExpandLayer.h"
#include "support/XvfbRun.h"

namespace {

// Set only in the child process started under Xvfb; its presence makes the test draw instead of
// relaunching itself.
const char* const kUnderXvfb = "TC_DIALOG_SCREENSHOT_UNDER_XVFB";

// On failure the message names the expected content and prints the pixel's actual RGB, so a broken
// screenshot shows what was found at that spot.
testing::AssertionResult PixelIs(const clan::PixelBuffer& shot, int x, int y, bool (*test)(const clan::Color&),
                                 const char* what)
{
    const clan::Color c = shot.get_pixel(x, y);
    if (test(c)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " at (" << x << ", " << y << ") is (" << int(c.r) << ", "
                                       << int(c.g) << ", " << int(c.b) << ")";
}

// Loose colour classes that tolerate blending and scaling; for example Gold accepts (230, 150, 40)
// but rejects (230, 150, 120) because blue must stay under 90.
bool Gold(const clan::Color& c) { return c.r > 200 && c.g > 110 && c.b < 90; }
bool Dark(const clan::Color& c) { return c.r < 50 && c.g < 50 && c.b < 60; }
bool Green(const clan::Color& c) { return c.g > 180 && c.r < 120 && c.b < 150; }
bool Violet(const clan::Color& c) { return c.b > c.r + 20 && c.b > c.g + 30 && c.r < 90; }
bool Sea(const clan::Color& c) { return c.b > 100 && c.b > c.r + 40; }

// Opens a real window, points the dialog resources at the built art, lays out both dialogs over
// the table background, renders one frame and samples its pixels.
void DrawAndCheck()
{
    const std::string dir = TC_PROGRAM_RESOURCES;
    clan::SetupDisplay setup;
    clan::DisplayWindowDescription desc;
    desc.title = "dialogs";
    desc.size = clan::Size(dialogs_test::kScreenW, dialogs_test::kScreenH);
    desc.swap_interval = 0;
    clan::DisplayWindow window(desc);
    clan::SDLCanvas& canvas = window.get_sdl_canvas();

    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "table.xml"));
    // Table art and dialog art come from two resource documents merged into one manager, so both
    // are looked up by name.
    resources.add_resources(clan::XMLResourceDocument(dir + "lotterymission.xml"));
    DialogResources res;
    res.image = [&](const std::string& name) { return clan::Image::resource(canvas, name, resources); };
    res.sprite = [&](const std::string& name) { return clan::Sprite::resource(canvas, name, resources); };
    res.resourcesDir = [dir] { return dir; };
    // Installs global lookups bound to this window's canvas; they are reset at the end so later
    // tests never reach a destroyed canvas.
    SetDialogResources(res);
    clan::GUIXMLLoaderVersion_1_0::install();

    {
        clan::GUIManager manager(canvas);
        clan::GUIComponent root(&manager, clan::Rect(0, 0, dialogs_test::kScreenW, dialogs_test::kScreenH), "root");
        const clan::Image table = res.GetImage("sceneback0");
        ASSERT_FALSE(table.is_null());
        // The table picture is the root's background, drawn shifted 20 pixels left and 15 up.
        root.func_render().set([&](clan::Canvas& c, const clan::Rect&) { table.draw(c, -20, -15); });

        auto* lottery = new LotteryLayer(&root);
        // A zero-size rectangle that only places the dialog's top-left at (300, 150); the pixel
        // checks below add this offset.
        lottery->set_geometry(clan::Rect(300, 150, 300, 150));
        dialogs_test::UseFactory(lottery);
        lottery->Init();
        lottery->SetScore(150000);
        lottery->SelectGrade(2);  // 150000 of 200000: three quarters of the bar

        auto* mission = new MissionExpandLayer(&root);
        mission->set_geometry(clan::Rect(200, 560, 200, 560));
        dialogs_test::UseFactory(mission);
        mission->Init();
        mission->SetMission(3);
        mission->RefreshState();
        mission->RefreshDisplay();
        mission->SetProgress(35);  // 15 of 30: half the bar
        // Forty 16 ms steps, 640 ms in all, let the actions started by Init and the setters finish
        // before the frame is read.
        for (int i = 0; i < 40; ++i) ActionManager::update(16);

        canvas.clear(clan::Colorf(0, 0, 0, 1));
        manager.render();
        // The pixels are read right after rendering and before the flip.
        const clan::PixelBuffer shot =
            canvas.read_pixels(clan::Rect(0, 0, dialogs_test::kScreenW, dialogs_test::kScreenH));
        window.flip();
        ASSERT_FALSE(shot.is_null());

        EXPECT_TRUE(PixelIs(shot, 1200, 40, Sea, "the table"));
        // Each point is the dialog's origin plus a position inside it, e.g. (300 + 240, 150 + 345)
        // for a point in the filled part of the lottery bar.
        EXPECT_TRUE(PixelIs(shot, 300 + 600, 150 + 300, Violet, "the lottery dialog"));
        EXPECT_TRUE(PixelIs(shot, 300 + 240, 150 + 345, Gold, "the filled bar"));
        EXPECT_TRUE(PixelIs(shot, 300 + 412, 150 + 345, Dark, "the bar's empty end"));
        EXPECT_TRUE(PixelIs(shot, 200 + 120, 560 + 60, Green, "the mission bar's filled half"));
        EXPECT_TRUE(PixelIs(shot, 200 + 250, 560 + 60, Dark, "the mission bar's empty half"));
        EXPECT_TRUE(PixelIs(shot, 100, 300, Sea, "the table beside the dialogs"));

        // The score, slash and target in white across the bar's middle.
        int white = 0;
        // Scans a 155 x 42 box over the lottery bar; more than 150 near-white pixels counts as the
        // digits and slash being drawn.
        for (int y = 150 + 330; y < 150 + 372; ++y)
            for (int x = 300 + 250; x < 300 + 405; ++x) {
                const clan::Color c = shot.get_pixel(x, y);
                white += c.r > 230 && c.g > 230 && c.b > 230;
            }
        EXPECT_GT(white, 150) << "the progress text";
    }
    // Leaves the global action table and resources empty for the next test in this process.
    ActionManager::GetActionTable().clear();
    SetDialogResources(DialogResources());
}

TEST(DialogScreenshot, LotteryDialogAndMissionPanelOverATable)
{
    if (std::getenv(kUnderXvfb)) {
        DrawAndCheck();
        return;
    }
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is not installed");
    // Relaunches this test binary under xvfb-run with a 1400 x 800 screen and the marker variable
    // set; the child exits with 0 only if every check passed.
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(xvfbrun::SdlChild(kUnderXvfb, 1400, 800)), 0);
}

} // namespace
