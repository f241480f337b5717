// A FIFO named as the trust file for the web API's https addresses: the
// client, run by the lobby stand-in under Xvfb, asks the web API once the
// player is broke, says once that the file cannot be used, and the table
// plays on through a page that starts the web engine's processes; then the
// client quits when asked. A FIFO opened for reading would hold the web
// client's step, and every process start behind it, for as long as no one
// writes to it.
#include "support/AutoFireRun.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/TimedLog.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace {

using timedlog::Follow;
using timedlog::TimedLog;
using xvfbrun::HaveTool;
using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

const char kChildFlag[] = "TRUST_FILE_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

} // namespace

TEST(TrustFileRun, AFifoAsTheTrustFileHoldsNothingUp)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool") && HaveTool("import"),
                     "xvfb-run, xdotool or import is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), 1366, 768, "TrustFileRunChild.*"), 0);
}

TEST(TrustFileRunChild, AFifoAsTheTrustFile)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the trust file run test";
    const std::string dir = std::getenv("DIR");
    const std::string logPath = dir + "/log";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port);
    // The web API over https at the stand-in's port, trusted through a FIFO.
    const std::string fifo = dir + "/trust.pem";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string config = dir + "/game/bin/config.ini";
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    std::string text = std::regex_replace(ReadFile(config), std::regex(origin + "/api/"),
                                          "https://127.0.0.1:" + std::to_string(port) + "/api/");
    const std::smatch count = [&] {
        std::smatch m;
        std::regex_search(text, m, std::regex("\ncount=([0-9]+)\n"));
        return m;
    }();
    ASSERT_FALSE(count.empty()) << text;
    const int n = std::stoi(count[1]);
    text.replace(count.position(0), count.length(0),
                 "\ncount=" + std::to_string(n + 1) + "\nstr" + std::to_string(n) + "=HttpCaFile|" + fifo + "\n");
    std::ofstream(config) << text;
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(port), client));
    std::ofstream ctl(dir + "/ctl");
    TimedLog log(logPath);
    ASSERT_TRUE(autofire::SeatAMember(log, ctl)) << ReadFile(logPath);

    // Broke: the client asks the web API over https.
    ctl << "user 1001 14=0" << std::endl << "game score 0" << std::endl;
    const std::string refused = "http: the trust file " + fifo + " cannot be used (not a regular file)";
    ASSERT_TRUE(Follow(log, [&] { return log.Has(refused); }, 600)) << ReadFile(logPath);
    const std::string table = xvfbrun::TableWindow(dir);
    ASSERT_FALSE(table.empty()) << "no table window";
    ASSERT_TRUE(autofire::GoldAgain(ctl, table, dir)) << "the table never showed the gold\n" << ReadFile(logPath);
    ASSERT_TRUE(autofire::StartAutomaticFire(log, table)) << "automatic fire never began\n" << ReadFile(logPath);
    const autofire::ThroughPage page = autofire::FireThroughPage(log, ctl, origin + "/vip");
    EXPECT_TRUE(page.served) << "the page was never asked for\n" << ReadFile(logPath);
    EXPECT_TRUE(page.fired) << "the cannon stopped firing\n" << ReadFile(logPath);
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(logPath).find("client-exit") != std::string::npos; }, 1200));
    const std::string all = ReadFile(logPath);
    size_t times = 0;
    for (size_t at = all.find(refused); at != std::string::npos; at = all.find(refused, at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << all;
}
