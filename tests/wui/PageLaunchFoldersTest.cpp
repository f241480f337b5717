// The launch folders of the program's sandboxed pages: it removes those it
// saw appear and nothing else, through no link, and none whose file is not
// read whole.
#include "wui/PageLaunchFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/XvfbRun.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A process that has ended and been reaped: its id names nobody now.
pid_t EndedProcess()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return pid;
}

// What bubblewrap writes for a sandbox whose child is `child`.
std::string Info(pid_t child)
{
    return "{\n    \"child-pid\": " + std::to_string(child) + ",\n    \"pid-namespace\": 4026532\n}\n";
}

} // namespace

// One program (and a second beside it, of another id, and a trial the first
// started) in one run folder: a story of four sweeps, the first program's
// with a new page, the second's with a new page, the trial's once it has
// ended, and the first's at its exit. What each row plants is there or gone
// after each of them.
TEST(PageLaunchFolders, RemovesOnlyWhatItSawAppear)
{
    TempDir dir;
    const std::string launches = dir / ".flatpak";
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const pid_t self = getpid(), other = getpid() + 1, trial = getpid() + 2;
    // Files of someone else's that links point at.
    const std::string elsewhere = dir.Write("elsewhere/bwrapinfo.json", Info(ended));
    const std::string target = dir.Write("target.json", Info(ended));
    const std::string half = Info(ended).substr(0, Info(ended).find(','));

    using Plant = std::function<void(const std::string& path)>;
    const auto folder = [](const std::string& info) -> Plant {
        return [info](const std::string& path) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
            std::ofstream(path + "/bwrapinfo.json") << info;
        };
    };
    const auto link = [](const std::string& to) -> Plant {
        return [to](const std::string& path) { ASSERT_EQ(symlink(to.c_str(), path.c_str()), 0) << path; };
    };
    const Plant infoLink = [&](const std::string& path) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        ASSERT_EQ(symlink(target.c_str(), (path + "/bwrapinfo.json").c_str()), 0) << path;
    };
    const Plant noFile = [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path; };

    const bool kept = true, gone = false;
    const struct {
        const char* what;
        pid_t owner;
        const char* n;
        bool beforeStart;
        Plant plant;
        bool there[4];  // after the first's page, the second's page, the trial's end, the first's exit
    } rows[] = {
        {"planted before the start", self, "1", true, folder(Info(ended)), {kept, kept, kept, kept}},
        {"a link named like a launch", self, "2", false, link(dir / "elsewhere"), {kept, kept, kept, kept}},
        {"its file a link", self, "3", false, infoLink, {kept, kept, kept, kept}},
        {"its file half-written", self, "4", false, folder(half), {kept, kept, kept, kept}},
        {"its own, the sandbox ended", self, "5", false, folder(Info(ended)), {gone, gone, gone, gone}},
        {"its own, the sandbox running", self, "6", false,
         folder("{\"child-pid\": " + std::to_string(self) + "}"), {kept, kept, kept, gone}},
        {"its own, no child said yet", self, "7", false, folder(""), {kept, kept, kept, kept}},
        {"its own, no file yet", self, "8", false, noFile, {kept, kept, kept, gone}},
        {"the second's, the sandbox ended", other, "5", false, folder(Info(ended)), {kept, gone, gone, gone}},
        {"the second's, the sandbox running", other, "6", false, folder(Info(self)), {kept, kept, kept, kept}},
        // The trial's go whatever their files hold, once it has ended.
        {"the trial's, planted before it started", trial, "1", true, folder(Info(ended)), {kept, kept, kept, kept}},
        {"the trial's, planted before it started with no file", trial, "2", true, noFile, {kept, kept, kept, kept}},
        {"the trial's, a link named like a launch", trial, "3", false, link(dir / "elsewhere"),
         {kept, kept, kept, kept}},
        {"the trial's, its file a link", trial, "4", false, infoLink, {kept, kept, kept, kept}},
        {"the trial's, its file half-written", trial, "5", false, folder(half), {kept, kept, gone, gone}},
        {"the trial's, the sandbox running", trial, "6", false, folder(Info(self)), {kept, kept, gone, gone}},
        {"the trial's, no file yet", trial, "7", false, noFile, {kept, kept, gone, gone}},
    };
    const auto path = [&](const auto& row) {
        return launches + "/webkit-" + std::to_string(row.owner) + "-" + row.n;
    };
    ASSERT_EQ(mkdir(launches.c_str(), 0700), 0);
    for (const auto& row : rows)
        if (row.beforeStart)
            row.plant(path(row));
    // The trial's first look comes before its id is known.
    wui::PageLaunchFolders first(dir.path(), self), second(dir.path(), other), trialLaunches(dir.path());
    trialLaunches.OwnedBy(trial);
    for (const auto& row : rows)
        if (!row.beforeStart)
            row.plant(path(row));

    const std::vector<std::pair<const char*, std::function<void()>>> sweeps = {
        {"the first's page", [&] { first.RemoveEnded(); }},
        {"the second's page", [&] { second.RemoveEnded(); }},
        {"the trial's end", [&] { trialLaunches.RemoveAfterOwner(); }},
        {"the first's exit", [&] { first.RemoveAll(); }},
    };
    for (size_t s = 0; s < sweeps.size(); ++s) {
        sweeps[s].second();
        for (const auto& row : rows)
            EXPECT_EQ(Exists(path(row)), row.there[s]) << row.what << ", after " << sweeps[s].first;
        EXPECT_EQ(xvfbrun::ReadFile(elsewhere), Info(ended)) << "after " << sweeps[s].first;
        EXPECT_EQ(xvfbrun::ReadFile(target), Info(ended)) << "after " << sweeps[s].first;
    }
}

// The launch folders are reached through no link, not even the run folder's
// .flatpak: where that is a link, what it leads to stays whichever sweep
// comes, also the launches of the program that it holds.
TEST(PageLaunchFolders, GoesThroughNoLinkToTheLaunches)
{
    TempDir dir;
    const pid_t self = getpid(), ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string real = dir / "real", run = dir / "run";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), (run + "/.flatpak").c_str()), 0);
    wui::PageLaunchFolders folders(run, self);
    // Launches of the program, made after its first look: in a real
    // .flatpak, every sweep would take them.
    const std::string launch = real + "/webkit-" + std::to_string(self) + "-";
    const std::vector<std::string> planted = {launch + "1", launch + "2"};
    ASSERT_EQ(mkdir(planted[0].c_str(), 0700), 0);
    std::ofstream(planted[0] + "/bwrapinfo.json") << Info(ended);
    ASSERT_EQ(mkdir(planted[1].c_str(), 0700), 0);
    folders.RemoveEnded();
    folders.RemoveAfterOwner();
    folders.RemoveAll();
    for (const std::string& path : planted)
        EXPECT_TRUE(Exists(path)) << path;
    EXPECT_EQ(xvfbrun::ReadFile(planted[0] + "/bwrapinfo.json"), Info(ended));
}
