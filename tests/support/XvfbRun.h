#pragma once
// What the tests that run the real client under Xvfb share: tool checks and
// re-running the test executable itself inside xvfb-run.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace xvfbrun {

inline bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// CI services set CI; there a test that cannot run for a missing tool fails
// instead of passing unseen as a skip.
inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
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

namespace xvfbrun {

// Runs this test executable again under its own X server of w x h, with
// `childFlag`=1 and DIR=`dir` in its environment, limited to `filter`.
// Answers the exit status, or -1 when the executable cannot be named.
inline int RunSelfUnderXvfb(const std::string& childFlag, const std::string& dir, int w, int h,
                            const std::string& filter)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = 0;
    // Spread the display numbers so parallel runs rarely meet.
    return Shell(childFlag + "=1 DIR='" + dir + "' xvfb-run -a -n " + std::to_string(100 + getpid() % 800) +
                 " -s '-screen 0 " + std::to_string(w) + "x" + std::to_string(h) + "x24' '" + self +
                 "' --gtest_filter=" + filter);
}

} // namespace xvfbrun
