// Without a display (SDL's dummy video driver and no DISPLAY, as a lobby on
// a machine without one runs it) the client runs its toolkit headless: the
// browser is never readied, a page asked for shows none, and the table plays
// on. Once the player sits broke at the table, the table asks the web API
// for relief by itself and counts it down on its own clock: seconds of play
// after the lobby's word, which the client lives through and ends cleanly.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

namespace {

using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

bool Has(const std::string& log, const std::string& what) { return ReadFile(log).find(what) != std::string::npos; }

} // namespace

TEST(HeadlessRun, WithoutADisplayTheTablePlaysOn)
{
    TC_REQUIRE_PROGRAMS();
    // A stand-in that ended with its client fails the test, not its writes.
    signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    const std::string log = dir.path() + "/log";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir.path(), port);
    // The relief counts down for 3 s.
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir.path(), "--web " + std::to_string(port) + " --relief 3",
                                      client, true));
    std::ofstream ctl(dir.path() + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return Has(log, "connected"); }, 600)) << ReadFile(log);
    for (const char* line : {"welcome 1001 3 0 0 2", "game scene", "game enter", "game auto 300"})
        ctl << line << std::endl;
    ASSERT_TRUE(WaitFor([&] { return Has(log, "table: own cannon in place") || Has(log, "client-exit"); }, 600))
        << ReadFile(log);
    ctl << "openurl http://127.0.0.1:" << port << "/vip" << std::endl;
    ctl << "user 1001 14=0" << std::endl;
    ctl << "game score 0" << std::endl;
    const bool counted = WaitFor([&] { return Has(log, "relief: ready") || Has(log, "client-exit"); }, 600);
    const std::string played = ReadFile(log);
    EXPECT_TRUE(counted && Has(log, "relief: ready")) << "the table did not play on\n" << played;
    EXPECT_EQ(played.find("client-exit"), std::string::npos) << "the client ended by itself\n" << played;
    EXPECT_NE(played.find("web GET /api/relief ok"), std::string::npos) << played;
    EXPECT_NE(played.find("web: no display; the browser is not readied"), std::string::npos) << played;
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return Has(log, "client-exit"); }, 600)) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("client-exit 0"), std::string::npos) << ReadFile(log);
}
