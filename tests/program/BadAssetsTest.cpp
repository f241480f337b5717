// The client started on a program folder whose files are missing or broken:
// each problem is logged, start-up goes on with the fallbacks, the first
// frame is drawn and a stop request ends the program cleanly.
#include "support/BuiltLayouts.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

struct ClientRun {
    std::string log;
    int status = -1;
    bool sawFirstFrame = false;
};

// The client's files come from the folder of its executable: the test's
// folder gets the client itself, as a hard link (or a copy elsewhere).
bool PlaceClient(const std::string& path)
{
    if (link(TC_CLIENT, path.c_str()) == 0)
        return true;
    std::ifstream in(TC_CLIENT, std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
    out.close();
    return out && chmod(path.c_str(), 0755) == 0;
}

// Runs the client placed at `program`, by default under its own name.
ClientRun RunClient(const std::string& program, const std::string& argv0 = "")
{
    ClientRun r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string name = argv0.empty() ? program : argv0;
        char* argv[] = {&name[0], nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    close(fds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[4096];
    bool stopped = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            r.log.append(buf, static_cast<size_t>(n));
        }
        if (!stopped && r.log.find("first_frame:") != std::string::npos) {
            r.sawFirstFrame = true;
            stopped = true;
            kill(pid, SIGTERM);
        }
    }
    if (!stopped)
        kill(pid, SIGKILL);
    EXPECT_TRUE(testsupport::Reaped("the client", pid, r.status, std::chrono::seconds(60)));
    close(fds[0]);
    return r;
}

} // namespace

TEST(BadAssets, StartUpGoesOnWithFallbacks)
{
    if (access(TC_CLIENT, X_OK) != 0)
        GTEST_SKIP() << "the client is not built";
    TempDir dir;
    dir.Write("bin/config.ini", "[Public\nVersion=");
    dir.Write("bin/Resources/resources.xml", "<resources><image name='a'><image file='a.png'/></image><");
    dir.Write("bin/Resources/snd.xml", "<sndresource><item id='x'><snd file='");
    dir.Write("bin/Resources/splash.xml", "<images><background file='missing.png'/></images><tips>");
    dir.Write("items/fileindex.xml", "<fileindex><version version='x'/>");
    // The table screen's layouts and the scene's outlines are there; it draws without pictures.
    CopyBuiltLayouts(std::filesystem::path(TC_CLIENT).parent_path() / "Resources",
                     std::filesystem::path(dir / "bin/Resources"));
    ASSERT_TRUE(PlaceClient(dir / "bin/tableclient"));

    ClientRun r = RunClient(dir / "bin/tableclient");
    EXPECT_TRUE(r.sawFirstFrame) << r.log;
    ASSERT_TRUE(WIFEXITED(r.status)) << r.log;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    for (const char* line : {"config parse error", "resources: ", "sound: cannot read", "splash: cannot read"})
        EXPECT_NE(r.log.find(line), std::string::npos) << line << "\n" << r.log;

    // A broken picture in a readable list is skipped the same way.
    dir.Write("bin/Resources/resources.xml", "<resources><image name='a'><image file='a.png'/></image></resources>");
    dir.Write("bin/Resources/a.png", "not a picture");
    r = RunClient(dir / "bin/tableclient");
    EXPECT_TRUE(r.sawFirstFrame) << r.log;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.log;
    EXPECT_NE(r.log.find("a.png"), std::string::npos) << r.log;

    // The built client started under the name of the broken copy keeps to its
    // own folder and never looks into this one.
    r = RunClient(TC_CLIENT, dir / "bin/tableclient");
    EXPECT_TRUE(r.sawFirstFrame) << r.log;
    EXPECT_EQ(r.log.find(dir.path()), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("config parse error"), std::string::npos) << r.log;
}
