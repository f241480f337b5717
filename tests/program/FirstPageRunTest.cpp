// The table keeps playing while the first web page of a session opens: the
// lobby stand-in runs the client under Xvfb, the player's cannon is on
// automatic fire, and the lobby has a page opened on the table. The stand-in
// logs every fire request; the test notes when each comes. From the lobby's
// word until the page has been served and the cannon has fired on for a
// while, no two fire requests are further apart than the bound: a table that
// stood still while the browser started would leave a gap of its own length.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/TimedLog.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::ReadFile;
using xvfbrun::Shell;
using xvfbrun::WaitFor;
using timedlog::Clock;
using timedlog::Follow;
using timedlog::Ms;
using timedlog::TimedLog;

const char kChildFlag[] = "FIRST_PAGE_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

const int kScreenW = 1366, kScreenH = 768;
// Where the cannon aims, in the table's own pixels: up into the sea, left of
// where the dialog opens.
const int kAimX = 300, kAimY = 300;
const char kFire[] = "request game sub=3 ";
const char kPageServed[] = "web GET /vip page";
// The cannon fires about five times a second, and about once a second on
// one core shared with three busy programs; a dialog's own frames come on
// top. The table goes on while the page opens when no two shots are further
// apart than this; one that stops for the browser's start stands still for
// seconds on such a core.
const std::chrono::milliseconds kLongestGap(2500);
// Shots that show the cannon firing on its own before the page, and going on
// after the page has come.
const int kShotsBefore = 10, kShotsAfter = 15;
// A fish in the sea every 300 ms: the cannon's shots meet fish soon, so that
// it never waits for its shots in the sea to thin out.
const char kLivelySea[] = "game auto 300";

} // namespace

TEST(FirstPageRun, TheTableKeepsFiringWhileTheFirstPageOpens)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool"), "xvfb-run or xdotool is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), kScreenW, kScreenH, "FirstPageRunChild.*"), 0);
}

TEST(FirstPageRunChild, AutomaticFireThroughTheFirstPage)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the first page run test";
    const std::string dir = std::getenv("DIR");
    const std::string logPath = dir + "/log";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port);
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(port), client));
    std::ofstream ctl(dir + "/ctl");
    TimedLog log(logPath);
    ASSERT_TRUE(Follow(log, [&] { return log.Has("first_frame:"); }, 900)) << ReadFile(logPath);
    // The player, a member (user type 2) for automatic fire, at the table.
    for (const char* line : {"welcome 1001 3 0 0 2", "user 1001 3=2", "game scene", "game enter", kLivelySea})
        ctl << line << std::endl;
    ASSERT_TRUE(Follow(log, [&] { return log.Has("table: own cannon in place"); }, 600)) << ReadFile(logPath);
    const std::string table = xvfbrun::TableWindow(dir);
    ASSERT_FALSE(table.empty()) << "no table window";

    // Automatic fire (A) with the table's keyboard, aimed up into the sea. A
    // key the table did not take is given again.
    bool firing = false;
    for (int attempt = 0; attempt < 5 && !firing; ++attempt) {
        ASSERT_EQ(Shell("xdotool mousemove --window " + table + " " + std::to_string(kAimX) + " " +
                        std::to_string(kAimY) + " && xdotool windowfocus --sync " + table + " key a"),
                  0);
        firing = Follow(log, [&] { return log.Has(kFire); }, 100);
    }
    ASSERT_TRUE(firing) << "automatic fire never began\n" << ReadFile(logPath);
    ASSERT_TRUE(Follow(log, [&] { return log.Times(kFire).size() >= size_t(kShotsBefore); }, 600))
        << "the cannon stopped firing before any page\n" << ReadFile(logPath);

    // The lobby opens the session's first page.
    const size_t from = log.Size();
    const Clock::time_point asked = Clock::now();
    ctl << "openurl http://127.0.0.1:" << port << "/vip" << std::endl;
    size_t served = 0;
    const bool fired = Follow(
        log,
        [&] {
            if (!served && log.Has(kPageServed, from))
                served = log.Size();
            return served && log.Times(kFire, served).size() >= size_t(kShotsAfter);
        },
        1200);
    ASSERT_TRUE(served) << "the page was never asked for\n" << ReadFile(logPath);
    ASSERT_TRUE(fired) << "the cannon did not fire " << kShotsAfter << " shots after the page came\n"
                       << ReadFile(logPath);

    const timedlog::Gaps gaps = timedlog::GapsBetween(asked, log.Times(kFire, from));
    EXPECT_LT(gaps.longest, kLongestGap) << "the table stood still for " << Ms(gaps.longest)
                                         << " ms while the page opened; ms between the lobby's word and each shot:"
                                         << gaps.listed;
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(logPath).find("client-exit") != std::string::npos; }, 1200));
}
