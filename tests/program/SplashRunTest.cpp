// The start behind the splash, under Xvfb, with a browser module whose load
// does not end (support/HeldWebModule.h) in the client's program folder: the
// splash's bar is not full while the browser is readied; a SIGTERM, or the
// splash's close through the window manager, ends the client at once, the
// way its window's close does; and once the readying has waited long enough
// for the module, the table shows without it and still quits on a SIGTERM.
#include "support/HeldWebModule.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::ReadFile;
using xvfbrun::Shell;
using xvfbrun::WaitFor;

const char kChildFlag[] = "SPLASH_RUN_CHILD";
bool InChild() { return std::getenv(kChildFlag) != nullptr; }

const int kScreenW = 1024, kScreenH = 768;
// Our splash's layout (splash.xml and its pictures): a 600 x 360 picture,
// centred where no window manager moves it, with its 400 x 20 bar at
// (100, 300). Row 10 of the bar is the fill's gold where it is filled, the
// empty bar's blue-grey inside a dark frame where it is not.
const int kSplashW = 600, kSplashH = 360;
const int kBarX = 100, kBarY = 300, kBarW = 400, kBarRow = 10;

// The process running the program at `path`; 0 when none does.
pid_t RunningFrom(const std::string& path)
{
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        char exe[PATH_MAX];
        const ssize_t n = readlink((std::string("/proc/") + e->d_name + "/exe").c_str(), exe, sizeof exe - 1);
        if (std::atoi(e->d_name) > 0 && n > 0 && std::string(exe, static_cast<size_t>(n)) == path)
            found = std::atoi(e->d_name);
    }
    if (proc)
        closedir(proc);
    return found;
}

bool Has(const std::string& path, const std::string& what) { return ReadFile(path).find(what) != std::string::npos; }

// A run of the client under the stand-in, from a program folder of its own
// whose browser module's load never ends.
struct HeldStart {
    std::string dir = std::getenv("DIR");
    std::string log = dir + "/log";
    std::string notes = dir + "/held";
    std::ofstream ctl;
    std::string placed;
    pid_t client = 0;

    bool Start()
    {
        placed = xvfbrun::PlaceClient(TC_CLIENT, dir, "https?://[a-z.]*example\\.com", "http://127.0.0.1:1", false);
        std::filesystem::create_symlink(TC_HELD_WEB_MODULE,
                                        std::filesystem::path(placed).parent_path() / xvfbrun::kBrowserModule);
        setenv(heldmodule::kHeldNotes, notes.c_str(), 1);
        if (!xvfbrun::StartStandin(TC_LOBBY_STANDIN, dir, "", placed))
            return false;
        ctl.open(dir + "/ctl");
        return true;
    }
    // Once the module's load has begun (in a process of the client's): the
    // client's pid.
    bool Held()
    {
        return WaitFor([&] { return Has(notes, "held "); }, 1200) && (client = RunningFrom(placed)) > 0;
    }
    bool Ended() { return WaitFor([&] { return Has(log, "client-exit"); }, 600); }
    ~HeldStart()
    {
        // A client that did not end is not left to hold the X server.
        if (client > 0 && !Has(log, "client-exit"))
            kill(client, SIGKILL);
    }
};

// The bar's filled width on a screenshot, the splash at (x, y); -1 where
// the screenshot does not read.
int BarFill(const std::string& png, int x, int y)
{
    const xvfbrun::Screenshot s(png);
    if (!s.Ok())
        return -1;
    int filled = 0;
    for (int i = 0; i < kBarW; ++i) {
        const xvfbrun::Rgb p = s.At(x + kBarX + i, y + kBarY + kBarRow);
        filled += p.r > 200 && p.g > 100 && p.b < 100;
    }
    return filled;
}

} // namespace

TEST(SplashRun, AQuitBehindTheSplashEndsTheClient)
{
    if (InChild())
        GTEST_SKIP() << "the children run the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import") && HaveTool("xdotool") && HaveTool("openbox") &&
                         HaveTool("xprop"),
                     "xvfb-run, import, xdotool, openbox or xprop is missing");
    for (const char* child : {"SplashRunChild.ASigterm", "SplashRunChild.TheSplashsClose"}) {
        TempDir dir;
        EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), kScreenW, kScreenH, child), 0) << child;
    }
}

TEST(SplashRun, TheTableShowsPastAModuleThatNeverLoads)
{
    if (InChild())
        GTEST_SKIP() << "the child runs the display part";
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("import"), "xvfb-run or import is missing");
    TempDir dir;
    EXPECT_EQ(xvfbrun::RunSelfUnderXvfb(kChildFlag, dir.path(), kScreenW, kScreenH, "SplashRunChild.NeverLoads"),
              0);
}

// A SIGTERM behind the splash.
TEST(SplashRunChild, ASigterm)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the splash run test";
    HeldStart run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Held()) << ReadFile(run.log);
    ASSERT_TRUE(WaitFor([&] { return Has(run.log, "startup: splash"); }, 1200)) << ReadFile(run.log);
    ASSERT_EQ(kill(run.client, SIGTERM), 0);
    ASSERT_TRUE(run.Ended()) << "the client did not end behind the splash\n" << ReadFile(run.log);
    const std::string log = ReadFile(run.log);
    EXPECT_NE(log.find("client-exit 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("first_frame:"), std::string::npos) << "the table showed first\n" << log;
}

// The splash closed through the window manager, as a player closes a window.
TEST(SplashRunChild, TheSplashsClose)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the splash run test";
    HeldStart run;
    ASSERT_TRUE(xvfbrun::StartWindowManager(run.dir)) << "openbox did not start";
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Held()) << ReadFile(run.log);
    ASSERT_TRUE(WaitFor([&] { return Has(run.log, "startup: splash"); }, 1200)) << ReadFile(run.log);
    const std::string splash =
        xvfbrun::Output("xdotool search --onlyvisible --pid " + std::to_string(run.client) + " | head -1");
    ASSERT_FALSE(splash.empty()) << "no splash on the screen";
    ASSERT_EQ(Shell("xdotool windowactivate --sync " + splash + " key --clearmodifiers alt+F4"), 0);
    ASSERT_TRUE(run.Ended()) << "the client did not end behind the splash\n" << ReadFile(run.log);
    const std::string log = ReadFile(run.log);
    EXPECT_NE(log.find("client-exit 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("first_frame:"), std::string::npos) << "the table showed first\n" << log;
    xvfbrun::StopWindowManager(run.dir);
}

// While the readying waits for the module the splash's bar is not full;
// then the readying gives the module up: the table shows on the screen, and
// a SIGTERM ends the client while the module's load still has not.
TEST(SplashRunChild, NeverLoads)
{
    if (!InChild())
        GTEST_SKIP() << "runs only under the splash run test";
    HeldStart run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Held()) << ReadFile(run.log);
    ASSERT_TRUE(WaitFor([&] { return Has(run.log, "startup: preload"); }, 1200)) << ReadFile(run.log);
    // The bar as it stands: the same on two screenshots in a row, the
    // preload's last step drawn.
    const int x = (kScreenW - kSplashW) / 2, y = (kScreenH - kSplashH) / 2;
    const std::string png = run.dir + "/splash.png";
    int fill = -1, previous = -2;
    ASSERT_TRUE(WaitFor(
        [&] {
            previous = fill;
            fill = xvfbrun::TakeScreenshot(png) ? BarFill(png, x, y) : -1;
            return fill > 0 && fill == previous;
        },
        600))
        << "no splash bar at " << x << "," << y;
    EXPECT_LT(fill, kBarW - 10) << "the bar stands full while the browser is readied";
    ASSERT_FALSE(Has(run.log, "startup: browser")) << "the screenshots came after the readying\n" << ReadFile(run.log);
    ASSERT_TRUE(WaitFor([&] { return Has(run.log, "first_frame:"); }, 1200))
        << "the table waited for the module\n" << ReadFile(run.log);
    // The table covers the screen nearly whole; the splash, a quarter of it.
    const std::string table = run.dir + "/table.png";
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!xvfbrun::TakeScreenshot(table))
                return false;
            const xvfbrun::Screenshot s(table);
            int lit = 0;
            for (int py = 0; s.Ok() && py < s.Height(); py += 8)
                for (int px = 0; px < s.Width(); px += 8) {
                    const xvfbrun::Rgb p = s.At(px, py);
                    lit += p.r + p.g + p.b > 30;
                }
            return lit > (s.Width() / 8) * (s.Height() / 8) * 3 / 4;
        },
        600))
        << "the table never showed";
    ASSERT_EQ(kill(run.client, SIGTERM), 0);
    ASSERT_TRUE(run.Ended()) << "the client did not end\n" << ReadFile(run.log);
    EXPECT_NE(ReadFile(run.log).find("client-exit 0"), std::string::npos) << ReadFile(run.log);
}
