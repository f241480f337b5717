// The table keeps playing while the first web page of a session opens: the
// lobby stand-in runs the client under Xvfb, the player's cannon is on
// automatic fire, and the lobby has a page opened on the table. The stand-in
// logs every fire request; the test notes when each comes. From the lobby's
// word until the page has been served and the cannon has fired on for a
// while, no two fire requests are further apart than the bound: a table that
// stood still while the browser started would leave a gap of its own length.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/AutoFireRun.h"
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
using xvfbrun::WaitFor;
using timedlog::Clock;
using timedlog::Follow;
using timedlog::Ms;
using timedlog::TimedLog;
using namespace autofire;

const char kChildFlag[] = "FIRST_PAGE_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

const int kScreenW = 1366, kScreenH = 768;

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
    ASSERT_TRUE(autofire::SeatAMember(log, ctl)) << ReadFile(logPath);
    const std::string table = xvfbrun::TableWindow(dir);
    ASSERT_FALSE(table.empty()) << "no table window";

    ASSERT_TRUE(autofire::StartAutomaticFire(log, table)) << "automatic fire never began\n" << ReadFile(logPath);
    ASSERT_TRUE(Follow(log, [&] { return log.Times(kFire).size() >= size_t(kShotsBefore); }, 600))
        << "the cannon stopped firing before any page\n" << ReadFile(logPath);

    // The lobby opens the session's first page.
    const autofire::ThroughPage page = autofire::FireThroughPage(log, ctl, "http://127.0.0.1:" + std::to_string(port) + "/vip");
    ASSERT_TRUE(page.served) << "the page was never asked for\n" << ReadFile(logPath);
    ASSERT_TRUE(page.fired) << "the cannon did not fire " << kShotsAfter << " shots after the page came\n"
                            << ReadFile(logPath);
    const timedlog::Gaps& gaps = page.gaps;
    EXPECT_LT(gaps.longest, kLongestGap) << "the table stood still for " << Ms(gaps.longest)
                                         << " ms while the page opened; ms between the lobby's word and each shot:"
                                         << gaps.listed;
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(logPath).find("client-exit") != std::string::npos; }, 1200));
}
