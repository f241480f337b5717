// Relief on the running client under Xvfb: the player runs out of gold, the
// client asks the stand-in's web service for the relief count-down, the
// player clicks the relief icon once it is ready, and the award goes into the
// seat's score: the gold number on the screen grows from 0.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::Shell;

bool InChild() { return std::getenv("RELIEF_RUN_CHILD") != nullptr; }

const int kScreenW = 1366;
const int kScreenH = 768;
const int kLeft = (kScreenW - 1280) / 2;
const int kTop = (kScreenH - 734) / 2;
// The own seat's gold number ("fishgold0") and the relief icon's centre,
// 130 pixels above the own cannon's ("cannon0"), in the window.
const int kGoldX = 180, kGoldY = 640, kGoldW = 150, kGoldH = 28;
const int kIconX = 400, kIconY = 532;

using xvfbrun::ReadFile;

using xvfbrun::WaitFor;

// The gold number's lit pixels: the digits are drawn bright on a dark plate.
int GoldInk(const std::string& png)
{
    const xvfbrun::Screenshot s(png);
    if (!s.Ok())
        return -1;
    int n = 0;
    for (int y = kTop + kGoldY; y < kTop + kGoldY + kGoldH; ++y)
        for (int x = kLeft + kGoldX; x < kLeft + kGoldX + kGoldW; ++x) {
            const xvfbrun::Rgb p = s.At(x, y);
            n += p.r > 200 && p.g > 150;
        }
    return n;
}

} // namespace

// The player sits down broke and never fires: relief is still offered.
TEST(ReliefRun, AReliefClaimRaisesTheShownGold)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool"),
                     "xvfb-run, import or xdotool is missing");
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    // The web API's addresses, https ones too, at the stand-in.
    TempDir dir;
    const std::string client = xvfbrun::PlaceClient(TC_CLIENT, dir.path(), "https?://(api|pay)\\.example\\.com",
                                                    "http://127.0.0.1:" + std::to_string(port));
    setenv("RELIEF_CLIENT", client.c_str(), 1);
    setenv("RELIEF_PORT", std::to_string(port).c_str(), 1);
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("RELIEF_RUN_CHILD", dir.path(), kScreenW, kScreenH, "ReliefRunChild.*"), 0);
}

TEST(ReliefRunChild, GoBrokeClaimAndLook)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the relief run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir,
                                      std::string("--web ") + std::getenv("RELIEF_PORT") + " --relief 2",
                                      std::getenv("RELIEF_CLIENT")));
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("connected") != std::string::npos; }, 600)) << ReadFile(log);
    // The own player at chair 0 with two others, the table's scene; then broke:
    // no wealth and a score of 0.
    for (const char* line : {"welcome 1001 3 0 0 2", "game scene", "game enter"})
        ctl << line << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 600))
        << ReadFile(log);
    // Lines before the own seat is set up change nothing: wait until it asks for the game's options.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("request game-option ") != std::string::npos; }, 600))
        << ReadFile(log);
    ctl << "user 1001 14=0" << std::endl;
    ctl << "game score 0" << std::endl;
    // One second broke, then the count-down is asked for; it lasts 2 seconds.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("web GET /api/relief ok") != std::string::npos; }, 600))
        << ReadFile(log);
    // A click before the count-down ends falls through to the table.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("relief: ready") != std::string::npos; }, 600))
        << ReadFile(log);
    const std::string broke = dir + "/broke.png";
    ASSERT_TRUE(xvfbrun::TakeScreenshot(broke));
    // The icon said it is ready: the player's one click claims; one the
    // table dropped is money lost.
    ASSERT_EQ(Shell("xdotool mousemove " + std::to_string(kLeft + kIconX) + " " + std::to_string(kTop + kIconY) +
                    " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("web POST /api/relief ok") != std::string::npos; }, 600))
        << "no claim for the click\n" << ReadFile(log);
    // The credit reaches the table a moment later: look until the number has grown.
    const int before = GoldInk(broke);
    ASSERT_GT(before, 0) << "no gold number at the own seat";
    const std::string paid = dir + "/paid.png";
    int after = 0;
    WaitFor(
        [&] {
            after = xvfbrun::TakeScreenshot(paid) ? GoldInk(paid) : 0;
            return after > before * 3;
        },
        100);
    ctl << "quit" << std::endl;
    ctl.close();
    WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200);

    // "0" became "2000": four digits where there was one.
    EXPECT_GT(after, before * 3) << before << " -> " << after;
}
