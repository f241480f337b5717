// The trial that decides whether the page processes run in WebKit's sandbox:
// stand-in trials (shell scripts) show what turns it on, that nobody waits
// for it and that nothing of a trial outlives its answer; the real trial
// program shows where it lies and what it says without a display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "support/TextLines.h"
#include "support/XvfbRun.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"

namespace {

using Answer = wui::WebSandbox::Answer;

const char kOffLine[] = "web: the sandbox cannot run";
const char kOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// A shell stand-in for the trial program.
std::vector<std::string> Sh(const std::string& script) { return {"/bin/sh", "-c", script}; }

// A stand-in's start: it leaves a helper running, as WebKit leaves its
// processes, and writes its id and the helper's to the file.
std::string Starts(const std::string& pidFile)
{
    return "sleep 60 & echo $$ $! > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile + "'; ";
}

// Asks as the UI thread does, once a turn, until the answer is in; the turns
// taken while it was pending are counted.
Answer AskUntilAnswered(wui::WebSandbox& sandbox, int* pendingTurns = nullptr)
{
    int turns = 0;
    Answer a;
    while ((a = sandbox.Ask()) == Answer::Pending) {
        ++turns;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pendingTurns)
        *pendingTurns = turns;
    return a;
}

// The stand-in's id, or its helper's.
pid_t ReadPid(const std::string& file, bool helper = false)
{
    std::ifstream in(file);
    pid_t pid = 0, helperPid = 0;
    in >> pid >> helperPid;
    return helper ? helperPid : pid;
}

// Runs on: neither gone nor a zombie (one not ours stays a zombie where
// nobody reaps orphans).
bool Runs(const std::string& stat)
{
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// The processes of the group that still run.
std::vector<pid_t> LiveMembers(pid_t group)
{
    std::vector<pid_t> live;
    DIR* proc = opendir("/proc");
    if (!proc)
        return live;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        const std::string stat = xvfbrun::ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group &&
            Runs(stat))
            live.push_back(pid);
    }
    closedir(proc);
    return live;
}

// The trial whose id the file holds is reaped (no zombie of ours), and its
// helper and whatever else of its group are gone: the kill reaches them a
// moment after the answer.
void ExpectNothingLeft(const std::string& pidFile)
{
    const pid_t pid = ReadPid(pidFile), helper = ReadPid(pidFile, true);
    ASSERT_GT(pid, 0);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "the trial " << pid << " is not reaped";
    const std::string helperStat = "/proc/" + std::to_string(helper) + "/stat";
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return !Runs(xvfbrun::ReadFile(helperStat)) && LiveMembers(pid).empty(); }, 50))
        << "the trial's helper or group runs on";
}

} // namespace

TEST(WebSandbox, OnlyATrialThatExitsWellInTimeTurnsItOn)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    const struct {
        const char* name;
        std::vector<std::string> trial;
        bool on;
        const char* why;
    } cases[] = {
        {"exits 0", Sh(Starts(pidFile) + "exit 0"), true, ""},
        {"exits 1", Sh(Starts(pidFile) + "echo 'no page' >&2; echo 'at all' >&2; exit 1"), false,
         "(the trial ends with status 1: no page; at all)"},
        {"is killed", Sh(Starts(pidFile) + "echo 'short read' >&2; kill -TRAP $$"), false,
         "(the trial was killed by signal 5: short read)"},
        {"hangs", Sh(Starts(pidFile) + "exec sleep 30"), false, "(the trial runs past 300 ms)"},
        {"is missing", {"/nonexistent/wui-sandbox-trial"}, false, "does not start"},
        {"is empty", {}, false, "(no trial)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pidFile.c_str());
        testing::internal::CaptureStderr();
        wui::WebSandbox sandbox(c.trial, 300);
        sandbox.Start();
        EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        // Asked again, the answer stands and is told only once.
        EXPECT_EQ(sandbox.Ask(), c.on ? Answer::On : Answer::Off);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::Count(log, kOffLine), c.on ? 0u : 1u) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        if (c.trial.size() > 1)
            ExpectNothingLeft(pidFile);
    }
}

// A trial that hangs holds up nobody: the answer is pending at once and
// while the UI turns, Off after the limit, and nothing of the trial is left.
TEST(WebSandbox, AHangingTrialBlocksNobody)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh(Starts(pidFile) + "exec sleep 30"), 500);
    sandbox.Start();
    EXPECT_EQ(sandbox.Ask(), Answer::Pending);
    int turns = 0;
    EXPECT_EQ(AskUntilAnswered(sandbox, &turns), Answer::Off);
    EXPECT_GT(turns, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("runs past 500 ms"), std::string::npos) << log;
    ExpectNothingLeft(pidFile);
}

// At shutdown a trial still running is killed with its group and its thread
// joined at once, not at the end of its time.
TEST(WebSandbox, StoppingKillsATrialStillRunning)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh(Starts(pidFile) + "exec sleep 30"), 60000);
    sandbox.Start();
    ASSERT_TRUE(xvfbrun::WaitFor([&] { return ReadPid(pidFile) > 0; }, 100));
    sandbox.Stop();
    ExpectNothingLeft(pidFile);
    EXPECT_EQ(sandbox.Ask(), Answer::Off);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("stopped before the trial ended"), std::string::npos) << log;
}

// The trial runs with the program's environment, which is what WebKit's
// processes get.
TEST(WebSandbox, TheTrialHasTheProgramsEnvironment)
{
    setenv("WEB_SANDBOX_PROBE", "as the program has it", 1);
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh("[ \"$WEB_SANDBOX_PROBE\" = 'as the program has it' ]"), 2000);
    sandbox.Start();
    EXPECT_EQ(AskUntilAnswered(sandbox), Answer::On);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
    unsetenv("WEB_SANDBOX_PROBE");
}

// The variable that makes WebKit leave its sandbox off is told like a failed
// trial, and no trial runs then.
TEST(WebSandbox, TheEnvironmentCanTurnItOff)
{
    TempDir dir;
    const std::string ran = dir / "ran";
    const struct {
        const char* value;  // null: unset
        bool on;
    } cases[] = {{nullptr, true}, {"1", false}, {"yes", false}, {"", false}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        std::remove(ran.c_str());
        if (c.value)
            setenv(kOffVariable, c.value, 1);
        else
            unsetenv(kOffVariable);
        testing::internal::CaptureStderr();
        {
            wui::WebSandbox sandbox(Sh("touch '" + ran + "'"), 2000);
            sandbox.Start();
            EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::Count(log, kOffLine), c.on ? 0u : 1u) << log;
        EXPECT_EQ(log.find(kOffVariable) != std::string::npos, !c.on) << log;
        EXPECT_EQ(access(ran.c_str(), F_OK) == 0, c.on);
    }
    unsetenv(kOffVariable);
}

// The program's trial is the program beside the browser module; without a
// display it says so (the pages need one too).
TEST(WebSandbox, TheTrialProgramNeedsADisplay)
{
    const std::vector<std::string> trial = wui::WebSandboxTrial();
    const std::string module = wui::WebEngineModuleFile();
    ASSERT_EQ(trial.size(), 1u);
    EXPECT_EQ(trial[0], module.substr(0, module.rfind('/')) + "/wui-sandbox-trial");
    ASSERT_TRUE(xvfbrun::Executable(trial[0])) << trial[0];
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name)) {
            kept.emplace_back(name, value);
            unsetenv(name);
        }
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox;
    sandbox.Start();
    EXPECT_EQ(AskUntilAnswered(sandbox), Answer::Off);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const auto& v : kept)
        setenv(v.first.c_str(), v.second.c_str(), 1);
    EXPECT_NE(log.find("(the trial ends with status 3: wui-sandbox-trial: no display)"), std::string::npos) << log;
}
