// The browser module comes only from the program's own folder. The client
// runs from a program folder of the test's own that lacks the module, while
// the build's folder, where the build made it, still holds one: the client
// shows no page, says so once, and never maps a module from elsewhere.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char kChildFlag[] = "WEB_MODULE_CHILD";
const char kNoModule[] = "web: the browser module did not load; pages are not shown:";

bool InChild() { return std::getenv(kChildFlag) != nullptr; }

using xvfbrun::ReadFile;
using xvfbrun::WaitFor;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The memory map of the running program started from `path`; empty when none runs.
std::string MapsOf(const std::string& path)
{
    std::string maps;
    DIR* proc = opendir("/proc");
    if (!proc)
        return maps;
    while (dirent* e = readdir(proc)) {
        if (std::atoi(e->d_name) <= 0)
            continue;
        char exe[PATH_MAX];
        const std::string base = std::string("/proc/") + e->d_name;
        const ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
        if (n > 0 && std::string(exe, static_cast<size_t>(n)) == path)
            maps = ReadFile(base + "/maps");
    }
    closedir(proc);
    return maps;
}

} // namespace

TEST(WebModuleRun, OnlyFromTheProgramFolder)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(xvfbrun::HaveTool("xvfb-run"), "xvfb-run is missing");
    // Where the build put the module: what an older client also tried.
    const std::string built = std::string(TC_CLIENT).substr(0, std::string(TC_CLIENT).rfind('/') + 1) +
                              xvfbrun::kBrowserModule;
    ASSERT_EQ(access(built.c_str(), R_OK), 0) << built;
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), 1024, 768, "WebModuleRunChild.*"), 0);
}

TEST(WebModuleRunChild, NoModuleNoPages)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the web module run test";
    const std::string dir = std::getenv("DIR");
    const std::string log = dir + "/log";
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    // Pages the table hands to the desktop's browser are written down: one
    // sent after the others shows when the client has taken them all.
    const std::string opened = dir + "/opened";
    {
        std::ofstream opener(dir + "/opener");
        opener << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
    }
    ASSERT_EQ(chmod((dir + "/opener").c_str(), 0755), 0);
    setenv("TC_SHELL_OPENER", (dir + "/opener").c_str(), 1);
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_CLIENT, dir, port, false);
    ASSERT_TRUE(xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "--web " + std::to_string(port), client));
    std::ofstream ctl(dir + "/ctl");
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("first_frame:") != std::string::npos; }, 600))
        << ReadFile(log);
    ctl << "welcome 1001 3 0 0 2" << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("reply ok") != std::string::npos; }, 600)) << ReadFile(log);

    // Two pages: the first finds no module, the second does not look again.
    ctl << "openurl http://127.0.0.1:" << port << "/task" << std::endl;
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find(kNoModule) != std::string::npos; }, 600)) << ReadFile(log);
    ctl << "openurl http://127.0.0.1:" << port << "/vip" << std::endl;
    ctl << "openurl http://127.0.0.1:" << port << "/after-vip 2" << std::endl;
    ASSERT_TRUE(WaitFor([&] { return ReadFile(opened).find("/after-vip") != std::string::npos; }, 600))
        << ReadFile(log);
    const std::string maps = MapsOf(client);
    EXPECT_NE(maps, "") << "the client is not running";
    EXPECT_EQ(maps.find(xvfbrun::kBrowserModule), std::string::npos) << maps;
    ctl << "quit" << std::endl;
    ctl.close();
    EXPECT_TRUE(WaitFor([&] { return ReadFile(log).find("client-exit") != std::string::npos; }, 1200));

    const std::string text = ReadFile(log);
    EXPECT_EQ(Count(text, kNoModule), 1u) << text;
    // No page was asked for.
    EXPECT_EQ(text.find("web GET /task"), std::string::npos) << text;
    EXPECT_EQ(text.find("web GET /vip"), std::string::npos) << text;
}
