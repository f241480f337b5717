/*
 * Tests IsWebUrl on a set of texts, and ShellOpen with the program named by TC_SHELL_OPENER: the
 * caller does not wait for the opener, and an ended opener is reaped by a later ShellOpen or by
 * ReapFinishedOpeners. CountChildren scans /proc for processes whose parent is this process, split
 * into zombies and the rest.
 */
#include "platform/Shell.h"

#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;

namespace {

// Our children by state: running ones, and ended ones nobody has reaped.
struct Children {
    int running = 0;
    int zombies = 0;
};

// The command name in /proc/<pid>/stat is in parentheses and may itself hold spaces or ')', so the
// fields are read from after the last ')'. Example: "123 (a b) Z 456" gives state Z and parent
// 456. Entries that are not processes, or that have vanished, fail to read and are skipped.
Children CountChildren()
{
    Children c;
    DIR* d = opendir("/proc");
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid())
            (state == 'Z' ? c.zombies : c.running)++;
    }
    if (d)
        closedir(d);
    return c;
}

template <class Pred>
bool WaitFor(Pred done)
{
    // Polls the predicate for up to 10 seconds.
    return testsupport::Until([&] { return bool(done()); }, std::chrono::seconds(10));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

} // namespace

TEST(Shell, WebUrls)
{
    // The scheme matches in any letter case and needs "//" after it; a leading space, a missing
    // slash or any other scheme is refused.
    struct Case {
        const char* text;
        bool web;
    } cases[] = {
        {"http://a", true},  {"https://a/b?c", true}, {"HtTpS://A", true}, {"http:/a", false},
        {"https:", false},   {"file:///x", false},    {"/bin/sh", false},  {" http://a", false},
        {"httpx://a", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWebUrl(c.text), c.web) << c.text;
}

// A slow opener does not hold up the caller, and an ended one is reaped by a
// later open instead of staying a zombie.
TEST(Shell, OpenerRunsOnItsOwn)
{
    TempDir dir;
    const std::string go = dir / "go", done = dir / "done";
    const std::string opener = dir.Write("opener", "#!/bin/sh\ni=0\nwhile [ ! -e '" + go +
                                                       "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                       "touch '" + done + "'\n");
    chmod(opener.c_str(), 0700);
    setenv("TC_SHELL_OPENER", opener.c_str(), 1);
    ASSERT_TRUE(ShellOpen("http://slow.example.com/"));
    EXPECT_FALSE(Exists(done)) << "the caller waited for the opener";
    dir.Write("go", "");
    // Once done exists and no child runs, the ended opener stays a zombie, because nothing has
    // waited for it yet.
    ASSERT_TRUE(WaitFor([&] { return Exists(done) && CountChildren().running == 0; }));
    EXPECT_EQ(CountChildren().zombies, 1);

    // The next open reaps the first opener; only the second may be left.
    ASSERT_TRUE(ShellOpen("http://second.example.com/"));
    ASSERT_TRUE(WaitFor([&] { return CountChildren().running == 0; }));
    // The second opener may have ended without being reaped yet, so at most one zombie is allowed
    // until ReapFinishedOpeners.
    EXPECT_LE(CountChildren().zombies, 1);
    ReapFinishedOpeners();
    EXPECT_EQ(CountChildren().zombies, 0);
    unsetenv("TC_SHELL_OPENER");
}
