// The table keeps playing while the web API's name takes long to look up:
// the lobby stand-in runs the client under Xvfb with a name server that
// answers the web API's name only after tens of seconds. The player runs out
// of gold, so that the client asks the web API, then gets gold again and
// fires automatically; once the client's connect timeout has given the
// request up, the lobby opens a page on the table, which starts the web
// engine's processes. From the lobby's word until the page has been served
// and the cannon has fired on for a while, no two fire requests are further
// apart than the first page's bound: a page start that waited for the lookup
// would leave a gap of the lookup's length.
#include "app/HttpApiClient.h"
#include "support/ProgramFolder.h"
#include "support/SlowNames.h"
#include "support/TempDir.h"
#include "support/AutoFireRun.h"
#include "support/TimedLog.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace {

using timedlog::Clock;
using timedlog::Follow;
using timedlog::Ms;
using timedlog::TimedLog;
using namespace autofire;
using xvfbrun::HaveTool;
using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

const char kChildFlag[] = "SLOW_NAME_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

const int kScreenW = 1366, kScreenH = 768;
// The web API's name, and how long its lookup takes: far longer than the
// client's connect timeout, and than the bound.
const std::string kApiName = std::string("api") + slownames::kSlowSuffix;
const char kLookupSeconds[] = "60";
// Past the connect timeout, the client has given the lookup up.
const std::chrono::seconds kGivenUp(HttpApiClient::kConnectTimeoutSeconds + 2);

} // namespace

TEST(SlowNameRun, TheTableKeepsFiringWhileTheWebApisNameIsLookedUp)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("import"),
                     "xvfb-run, xdotool or import is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), kScreenW, kScreenH, "SlowNameRunChild.*"), 0);
}

TEST(SlowNameRunChild, AutomaticFireThroughASlowLookupAndAPage)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the slow name run test";
    const std::string dir = std::getenv("DIR");
    const std::string logPath = dir + "/log";
    const std::string lookups = dir + "/lookups";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port);
    // The web API at the stand-in too, by the slow name.
    const std::string config = dir + "/game/bin/config.ini";
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    const std::string placed = ReadFile(config);
    std::ofstream(config) << std::regex_replace(placed, std::regex(origin + "/api/"),
                                                "http://" + kApiName + ":" + std::to_string(port) + "/api/");
    ASSERT_NE(ReadFile(config).find(kApiName), std::string::npos) << ReadFile(config);
    // The client and everything it starts get the slow name server.
    setenv("LD_PRELOAD", TC_SLOW_NAMES, 1);
    setenv(slownames::kSlowNotes, lookups.c_str(), 1);
    setenv(slownames::kSlowSeconds, kLookupSeconds, 1);
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(port), client));
    unsetenv("LD_PRELOAD");
    std::ofstream ctl(dir + "/ctl");
    TimedLog log(logPath);
    ASSERT_TRUE(autofire::SeatAMember(log, ctl)) << ReadFile(logPath);

    // Broke: the client asks the web API, by the slow name.
    ctl << "user 1001 14=0" << std::endl << "game score 0" << std::endl;
    ASSERT_TRUE(Follow(log, [&] { return ReadFile(lookups).find(kApiName) != std::string::npos; }, 600))
        << "the client never looked the web API up\n"
        << ReadFile(logPath);
    const Clock::time_point lookedUp = Clock::now();
    // Gold again, and automatic fire (A) aimed up into the sea.
    const std::string table = xvfbrun::TableWindow(dir);
    ASSERT_FALSE(table.empty()) << "no table window";
    ASSERT_TRUE(autofire::GoldAgain(ctl, table, dir)) << "the table never showed the gold\n" << ReadFile(logPath);
    ASSERT_TRUE(autofire::StartAutomaticFire(log, table)) << "automatic fire never began\n" << ReadFile(logPath);
    // The page once the client has given the lookup up: the lookup itself
    // goes on for long after.
    ASSERT_TRUE(Follow(
        log,
        [&] { return log.Times(kFire).size() >= size_t(kShotsBefore) && Clock::now() - lookedUp >= kGivenUp; },
        600))
        << "the cannon stopped firing before any page\n"
        << ReadFile(logPath);

    const autofire::ThroughPage page = autofire::FireThroughPage(log, ctl, origin + "/vip");
    ASSERT_TRUE(page.served) << "the page was never asked for\n" << ReadFile(logPath);
    ASSERT_TRUE(page.fired) << "the cannon did not fire " << kShotsAfter << " shots after the page came\n"
                            << ReadFile(logPath);
    const timedlog::Gaps& gaps = page.gaps;
    const Clock::time_point asked = page.asked;
    std::cout << "lookups: " << ReadFile(lookups) << "opened " << Ms(asked - lookedUp)
              << " ms after the lookup began; ms between the lobby's word and each shot:" << gaps.listed << std::endl;
    EXPECT_LT(gaps.longest, kLongestGap) << "the table stood still for " << Ms(gaps.longest)
                                         << " ms while the web API's name was looked up";
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(logPath).find("client-exit") != std::string::npos; }, 1200));
}
