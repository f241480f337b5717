// The running client out of sight under Xvfb and openbox: minimised, and
// then wholly covered by another window, the table draws no frame and its
// loop sleeps, yet it goes on with the table (a relief count-down the
// stand-in starts while it is minimised reaches the web service); back in
// sight it draws the table again.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::ReadFile;
using xvfbrun::Shell;
using xvfbrun::WaitFor;

bool InChild() { return std::getenv("HIDDEN_RUN_CHILD") != nullptr; }

const int kScreenW = 1366;
const int kScreenH = 768;
const int kLeft = (kScreenW - 1280) / 2;
const int kTop = (kScreenH - 734) / 2;

// The frame counts of the client's "out of sight" and "in sight again" lines, in order.
std::vector<long long> SightCounts(const std::string& log, const char* what)
{
    std::vector<long long> counts;
    const std::string text = ReadFile(log);
    const std::regex line(std::string("window: ") + what + " after ([0-9]+) frames");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        counts.push_back(std::stoll((*it)[1]));
    return counts;
}

// What the client's frame loop did out of sight, as it says on its return.
struct Away {
    long long turns = 0;
    long long ms = 0;
};
std::vector<Away> AwayTimes(const std::string& log)
{
    std::vector<Away> out;
    const std::string text = ReadFile(log);
    const std::regex line("window: in sight again after [0-9]+ frames and ([0-9]+) turns in ([0-9]+) ms");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoll((*it)[1]), std::stoll((*it)[2])});
    return out;
}

// Pixels of the table's window on the screen that are not black (what the
// screen shows where nothing is drawn).
int LitPixels(const std::string& png)
{
    const xvfbrun::Screenshot s(png);
    if (!s.Ok())
        return -1;
    int n = 0;
    for (int y = kTop; y < kTop + 734; y += 4)
        for (int x = kLeft; x < kLeft + 1280; x += 4) {
            const xvfbrun::Rgb p = s.At(x, y);
            n += p.r + p.g + p.b > 30;
        }
    return n;
}

} // namespace

TEST(HiddenRun, ATableOutOfSightKeepsUpAndDrawsNothing)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool") && HaveTool("openbox") &&
                         HaveTool("xprop") && HaveTool("xmessage"),
                     "xvfb-run, import, xdotool, openbox, xprop or xmessage is missing");
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    TempDir dir;
    const std::string client = xvfbrun::PlaceClient(TC_CLIENT, dir.path(), "https?://(api|pay)\\.example\\.com",
                                                    "http://127.0.0.1:" + std::to_string(port));
    setenv("HIDDEN_CLIENT", client.c_str(), 1);
    setenv("HIDDEN_PORT", std::to_string(port).c_str(), 1);
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb("HIDDEN_RUN_CHILD", dir.path(), kScreenW, kScreenH, "HiddenRunChild.*"), 0);
}

TEST(HiddenRunChild, MinimiseCoverAndBringBack)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the hidden run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    ASSERT_TRUE(xvfbrun::StartWindowManager(dir)) << "openbox did not start";
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir,
                                      std::string("--web ") + std::getenv("HIDDEN_PORT") + " --relief 2",
                                      std::getenv("HIDDEN_CLIENT")));
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("connected") != std::string::npos; }, 600)) << ReadFile(log);
    for (const char* line : {"welcome 1001 3 0 0 2", "game scene", "game enter"})
        ctl << line << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 600))
        << ReadFile(log);
    const std::string win = xvfbrun::TableWindow(dir);
    ASSERT_FALSE(win.empty()) << "no table window";
    const std::string shown = dir + "/shown.png";
    ASSERT_TRUE(WaitFor([&] { return xvfbrun::TakeScreenshot(shown) && LitPixels(shown) > 10000; }, 600))
        << "the table never showed";

    // Minimised: the loop says it stops drawing.
    ASSERT_EQ(Shell("xdotool windowminimize --sync " + win), 0);
    ASSERT_TRUE(WaitFor([&] { return SightCounts(log, "out of sight").size() == 1; }, 600)) << ReadFile(log);
    const std::string minimised = dir + "/minimised.png";
    ASSERT_TRUE(xvfbrun::TakeScreenshot(minimised));
    // The table goes on meanwhile: broke, it asks for relief after a second.
    // Lines that reach the table before its own seat is set up change
    // nothing: the table asks for the game's options once it is.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("request game-option ") != std::string::npos; }, 600))
        << ReadFile(log);
    ctl << "user 1001 14=0" << std::endl;
    ctl << "game score 0" << std::endl;
    const bool asked =
        WaitFor([&] { return ReadFile(log).find("web GET /api/relief ok") != std::string::npos; }, 600);
    EXPECT_TRUE(asked) << ReadFile(log);

    // Back: it draws the table again.
    ASSERT_EQ(Shell("xdotool windowactivate --sync " + win), 0);
    ASSERT_TRUE(WaitFor([&] { return SightCounts(log, "in sight again").size() == 1; }, 600)) << ReadFile(log);
    const std::string back = dir + "/back.png";
    EXPECT_TRUE(WaitFor([&] { return xvfbrun::TakeScreenshot(back) && LitPixels(back) > 10000; }, 600))
        << "the table did not come back";

    // Wholly covered by another window: the same.
    ASSERT_EQ(Shell("(xmessage -geometry " + std::to_string(kScreenW) + "x" + std::to_string(kScreenH) +
                    "+0+0 cover > /dev/null 2>&1 & echo $! > '" + dir + "/cover.pid')"),
              0);
    EXPECT_TRUE(WaitFor([&] { return SightCounts(log, "out of sight").size() == 2; }, 600)) << ReadFile(log);
    Shell("kill $(cat '" + dir + "/cover.pid')");
    EXPECT_TRUE(WaitFor([&] { return SightCounts(log, "in sight again").size() == 2; }, 600)) << ReadFile(log);
    const std::string uncovered = dir + "/uncovered.png";
    EXPECT_TRUE(WaitFor([&] { return xvfbrun::TakeScreenshot(uncovered) && LitPixels(uncovered) > 10000; }, 600))
        << "the table did not come back";

    ctl << "quit" << std::endl;
    ctl.close();
    WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 300);
    xvfbrun::StopWindowManager(dir);

    // Not a frame drawn while out of sight, and some after each return.
    const std::vector<long long> out = SightCounts(log, "out of sight");
    const std::vector<long long> in = SightCounts(log, "in sight again");
    ASSERT_EQ(out.size(), 2u) << ReadFile(log);
    ASSERT_EQ(in.size(), 2u) << ReadFile(log);
    EXPECT_EQ(in[0], out[0]);
    EXPECT_GT(out[1], in[0]);
    EXPECT_EQ(in[1], out[1]);
    // Nothing of the table on the screen while minimised.
    EXPECT_LT(LitPixels(minimised), 1000);
    // The loop sleeps out of sight: a turn takes a frame's time at 60 Hz
    // (fewer turns on a slow machine, never more), where one that spins
    // turns thousands of times a second. Events of the window system may cut
    // a few short.
    const std::vector<Away> away = AwayTimes(log);
    ASSERT_EQ(away.size(), 2u) << ReadFile(log);
    for (const Away& a : away) {
        EXPECT_GT(a.turns, 0) << "the loop stopped";
        EXPECT_LE(a.turns, a.ms / 10 + 20) << a.turns << " turns in " << a.ms << " ms";
    }
}
