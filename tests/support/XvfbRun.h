#pragma once
// What the tests on a real display share: tool checks, re-running the test
// executable itself inside its own X server (xvfb-run), and screenshots of
// that server's screen read back as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/Until.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace xvfbrun {

inline bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// A log or page the programs under test wrote, whole.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits (bounded, in tenths of a second of the clock, however long each look
// takes) until the condition holds.
inline bool WaitFor(const std::function<bool()>& done, int tenths)
{
    return testsupport::Until(done, std::chrono::milliseconds(100 * tenths), std::chrono::milliseconds(100));
}

// CI services set CI; there a test that cannot run for a missing tool fails
// instead of passing unseen as a skip.
inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

// Our script packages announce things on the table (a notice in the middle
// of the screen that takes the pointer) only on the hour and at half past,
// by the local clock. A run that started just before such a time would meet
// one; the programs started after this call see a clock 30 s past one, so a
// run of up to 29 minutes meets none.
inline void QuietLocalClock()
{
    const long past = long(std::time(nullptr) % 1800);
    const long ahead = (1830 - past) % 1800;
    char zone[32];
    // POSIX zones count westwards: "-" puts the local clock ahead of UTC.
    std::snprintf(zone, sizeof zone, "TCQ-0:%02ld:%02ld", ahead / 60, ahead % 60);
    setenv("TZ", zone, 1);
}

} // namespace xvfbrun

// Skips the test when `ready` is false, or fails it under CI.
#define TC_REQUIRE_TOOLS(ready, what)                                          \
    do {                                                                       \
        if (!(ready)) {                                                        \
            if (xvfbrun::UnderCi())                                            \
                FAIL() << what << " (required under CI)";                      \
            GTEST_SKIP() << what;                                              \
        }                                                                      \
    } while (0)

// Skips a run test when the client or the lobby stand-in it drives is not
// built (TC_CLIENT and TC_LOBBY_STANDIN name them where they are used).
#define TC_REQUIRE_PROGRAMS()                                                             \
    do {                                                                                  \
        if (!xvfbrun::Executable(TC_LOBBY_STANDIN) || !xvfbrun::Executable(TC_CLIENT))    \
            GTEST_SKIP() << "the lobby stand-in or the client is not built";              \
    } while (0)

namespace xvfbrun {

// This test executable; empty when it cannot be named.
inline std::string SelfPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// A run of this test executable under an X server of its own.
struct Child {
    std::string flag;        // set to 1 in the child's environment
    std::string filter;      // the cases the child runs
    int width = 0, height = 0;
    std::string dir;         // DIR in the child's environment, when not empty
    bool sdl = false;  // the child draws through SDL on X11
    bool alsoDisabled = false;  // the child's cases are disabled ones
    // A command the run goes through (given the rest as its arguments), as
    // one that changes what the child may do; empty for none.
    std::string through;
    // With it, the server keeps its screen in a file there (ScreenFile reads it).
    std::string screenDir;
};

// The child's exit status, or -1 when the executable cannot be named.
inline int RunSelfUnderXvfb(const Child& c)
{
    const std::string self = SelfPath();
    if (self.empty())
        return -1;
    QuietLocalClock();
    std::string env = c.flag + "=1";
    if (!c.dir.empty())
        env += " DIR='" + c.dir + "'";
    if (c.sdl)
        env += " SDL_VIDEODRIVER=x11";
    if (!c.through.empty())
        env += " " + c.through;
    // Spread the display numbers so parallel runs rarely meet.
    return Shell(env + " xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 " +
                 std::to_string(c.width) + "x" + std::to_string(c.height) + "x24" +
                 (c.screenDir.empty() ? std::string() : " -fbdir " + c.screenDir) + "' '" + self +
                 "' --gtest_filter=" + c.filter + (c.alsoDisabled ? " --gtest_also_run_disabled_tests" : ""));
}

inline int RunSelfUnderXvfb(const std::string& childFlag, const std::string& dir, int w, int h,
                            const std::string& filter)
{
    Child c;
    c.flag = childFlag;
    c.dir = dir;
    c.width = w;
    c.height = h;
    c.filter = filter;
    return RunSelfUnderXvfb(c);
}

// A bash script under an X server of w x h, `env` (NAME='value' words) in its
// environment; `quiet` drops its output. With `screenDir` the server keeps its
// screen in a file there (ScreenFile reads it). The script's exit status.
inline int RunScriptUnderXvfb(const std::string& env, int w, int h, const std::string& script, bool quiet = false,
                              const std::string& screenDir = std::string())
{
    QuietLocalClock();
    // Spread like the children's, so that X scenarios run side by side rarely meet.
    return Shell(env + " xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 " +
                 std::to_string(w) + "x" + std::to_string(h) + "x24" +
                 (screenDir.empty() ? std::string() : " -fbdir " + screenDir) + "' bash '" + script + "'" +
                 (quiet ? " > /dev/null 2>&1" : ""));
}

// The running test again in a child that draws through SDL on a w x h screen.
inline Child SdlChild(const std::string& flag, int w, int h)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    Child c;
    c.flag = flag;
    c.filter = std::string(test->test_suite_name()) + "." + test->name();
    c.width = w;
    c.height = h;
    c.sdl = true;
    return c;
}

// Output of a shell command, trimmed of its line end.
inline std::string Output(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The whole screen of the X server in DISPLAY, as a PNG at `path`.
inline bool TakeScreenshot(const std::string& path) { return Shell("import -window root '" + path + "'") == 0; }

// Shell lines that start openbox on the display and succeed once it manages
// the screen; its pid is kept in the folder for StopWindowManager, what it
// says in its wm.log. One that ends before it manages the screen (it can
// find the display not yet open) is started again.
inline std::string WindowManagerStart(const std::string& dir)
{
    const std::string pid = "'" + dir + "/wm.pid'", running = "kill -0 \"$(cat " + pid + ")\" 2>/dev/null";
    return "( for start in 1 2 3; do openbox --sm-disable >> '" + dir + "/wm.log' 2>&1 & echo $! > " + pid +
           "; for i in $(seq 1 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && "
           "exit 0; " + running + " || break; sleep 0.1; done; " + running + " && exit 1; done; exit 1 )";
}

// Openbox on the display, true once it manages the screen.
inline bool StartWindowManager(const std::string& dir)
{
    if (Shell(WindowManagerStart(dir)) == 0)
        return true;
    std::fprintf(stderr, "openbox did not manage the screen; it said:\n%s\n", ReadFile(dir + "/wm.log").c_str());
    return false;
}
inline void StopWindowManager(const std::string& dir) { Shell("kill $(cat '" + dir + "/wm.pid') 2>/dev/null"); }

// The client's table window, as scripts/table-window finds it (the run
// command's way); "" if it never does. `dir` keeps its answer.
inline std::string TableWindow(const std::string& dir)
{
    const char* source = std::getenv("TC_SOURCE_DIR");
    const std::string file = dir + "/table-window";
    if (Shell("'" + std::string(source ? source : ".") + "/scripts/table-window' > '" + file + "'") != 0)
        return std::string();
    std::string win = ReadFile(file);
    win.erase(win.find_last_not_of(" \n") + 1);
    return win;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
    std::string Text() const { return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b); }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.Text(); }

// A screenshot's pixels.
class Screenshot {
public:
    explicit Screenshot(const std::string& path)
    {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Screenshot()
    {
        if (s_)
            SDL_FreeSurface(s_);
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool Ok() const { return s_ != nullptr; }
    int Width() const { return s_ ? s_->w : 0; }
    int Height() const { return s_ ? s_->h : 0; }
    Rgb At(int x, int y) const
    {
        const Uint8* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* s_ = nullptr;
};

} // namespace xvfbrun
