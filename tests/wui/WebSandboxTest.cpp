// The trial that decides whether the page processes run in WebKit's sandbox:
// stand-in trials (shell scripts) show what turns it on, that nobody waits
// for it and that nothing of a trial outlives its answer; the real trial
// program shows where it lies and what it says without a display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/FolderListing.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "support/Until.h"
#include "support/XvfbRun.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"

namespace {

using Answer = wui::WebSandbox::Answer;

const char kOffLine[] = "web: the sandbox cannot run";
const char kOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";
// Limits for trials that are meant to end by themselves: never reached on
// any machine, so that a slow one cannot turn a case around.
const wui::SandboxTrialLimits kGenerous = {600000, 600000};

// A shell stand-in for the trial program.
std::vector<std::string> Sh(const std::string& script) { return {"/bin/sh", "-c", script}; }

// A stand-in's start: it leaves a helper running, as WebKit leaves its
// processes, and writes its id and the helper's to the file.
std::string Starts(const std::string& pidFile)
{
    return "sleep 60 & echo $$ $! > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile + "'; ";
}

// Asks as the UI thread does, once a turn, until the answer is in; the turns
// taken while it was pending are counted. Pending when none came in the
// bound, far beyond any trial the cases mean to end.
Answer AskUntilAnswered(wui::WebSandbox& sandbox, int* pendingTurns = nullptr)
{
    int turns = 0;
    Answer a = Answer::Pending;
    EXPECT_TRUE(testsupport::Until(
        "the sandbox's answer",
        [&] {
            if ((a = sandbox.Ask()) != Answer::Pending)
                return true;
            ++turns;
            return false;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(1)));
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
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return !Runs(xvfbrun::ReadFile(helperStat)) && LiveMembers(pid).empty(); }, 300))
        << "the trial's helper or group runs on";
}

} // namespace

TEST(WebSandbox, OnlyATrialThatExitsWellTurnsItOn)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    const struct {
        const char* name;
        std::vector<std::string> trial;
        wui::SandboxTrialLimits limits;
        bool on;
        const char* why;
    } cases[] = {
        {"exits 0", Sh(Starts(pidFile) + "exit 0"), kGenerous, true, ""},
        {"exits 1", Sh(Starts(pidFile) + "echo 'no page' >&2; echo 'at all' >&2; exit 1"), kGenerous, false,
         "(the trial ends with status 1: no page; at all)"},
        {"is killed", Sh(Starts(pidFile) + "echo 'short read' >&2; kill -TRAP $$"), kGenerous, false,
         "(the trial was killed by signal 5: short read)"},
        // Sleeping, it shows no sign of work: hung, however long it is given.
        {"hangs", Sh(Starts(pidFile) + "exec sleep 30"), {300, 600000}, false,
         "(the trial has done nothing for 300 ms, before its first step)"},
        {"hangs after a step", Sh(Starts(pidFile) + "echo 'step waiting for bwrap' >&3; exec sleep 30"),
         {300, 600000}, false, "(the trial has done nothing for 300 ms, at its step 'waiting for bwrap')"},
        // Working for ever, it is given up at the bound.
        {"works for ever", Sh(Starts(pidFile) + "while :; do :; done"), {600000, 300}, false,
         "(the trial runs past 300 ms)"},
        {"is missing", {"/nonexistent/wui-sandbox-trial"}, kGenerous, false, "does not start"},
        {"is empty", {}, kGenerous, false, "(no trial)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pidFile.c_str());
        testing::internal::CaptureStderr();
        wui::WebSandbox sandbox(c.trial, c.limits);
        sandbox.Start();
        EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        // Asked again, the answer stands and is told only once.
        EXPECT_EQ(sandbox.Ask(), c.on ? Answer::On : Answer::Off);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::Count(log, kOffLine), c.on ? 0u : 1u) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        // Given up at its bound, a trial may not have come as far as its
        // first line; then there is nothing of it to look for.
        if (c.trial.size() > 1 && (c.on || ReadPid(pidFile) > 0 || c.limits.totalMs == kGenerous.totalMs))
            ExpectNothingLeft(pidFile);
    }
}

// A trial that works for much longer than the idle limit is waited for and
// turns the sandbox on when it ends well, whether it works itself or through
// a process it started, and however busy the machine keeps it waiting for a
// CPU. It works until the test opens the gate.
TEST(WebSandbox, ASlowTrialThatKeepsWorkingIsWaitedFor)
{
    TempDir dir;
    const std::string gate = dir / "go", pidFile = dir / "pid";
    const std::string work = "while [ ! -e '" + gate + "' ]; do :; done; ";
    const struct {
        const char* name;
        std::vector<std::string> trial;
    } cases[] = {
        {"works itself", Sh(Starts(pidFile) + work + "exit 0")},
        {"its child works", Sh(Starts(pidFile) + "sh -c \"" + work + "\"; exit 0")},
    };
    const int kIdleMs = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(gate.c_str());
        std::remove(pidFile.c_str());
        testing::internal::CaptureStderr();
        wui::WebSandbox sandbox(c.trial, {kIdleMs, 600000});
        sandbox.Start();
        // Working from here on (or given up, which the answer shows).
        xvfbrun::WaitFor([&] { return ReadPid(pidFile) > 0 || sandbox.Ask() != Answer::Pending; }, 600);
        EXPECT_FALSE(testsupport::Until([&] { return sandbox.Ask() != Answer::Pending; },
                                        std::chrono::milliseconds(5 * kIdleMs)))
            << "given up while it worked";
        std::ofstream(gate).put('\n');
        EXPECT_EQ(AskUntilAnswered(sandbox), Answer::On);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::Count(log, kOffLine), 0u) << log;
        ExpectNothingLeft(pidFile);
    }
}

// A trial that hangs holds up nobody: the answer is pending at once and
// while the UI turns, Off once it has done nothing for the idle limit, and
// nothing of the trial is left.
TEST(WebSandbox, AHangingTrialBlocksNobody)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh(Starts(pidFile) + "exec sleep 30"), {500, 600000});
    sandbox.Start();
    EXPECT_EQ(sandbox.Ask(), Answer::Pending);
    int turns = 0;
    EXPECT_EQ(AskUntilAnswered(sandbox, &turns), Answer::Off);
    EXPECT_GT(turns, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("has done nothing for 500 ms"), std::string::npos) << log;
    ExpectNothingLeft(pidFile);
}

// What the trial's WebKit leaves in the run folder it reports (the folder,
// the places it made, the bus proxies' files) is removed once the trial has
// ended, whether it ended by itself or was found hung: its launches'
// bwrapinfo.json and only that, the proxies it names inside webkitgtk and
// the folders it made where they are empty. Other programs' files stay, and
// so does the proxies' mount point even where the trial made it: every
// WebKit program of the user mounts on that same name.
TEST(WebSandbox, WhatTheTrialLeavesIsRemoved)
{
    const struct {
        const char* name;
        bool othersThere;  // other programs' files, in folders made before
        const char* end;
        wui::SandboxTrialLimits limits;
        bool on;
    } cases[] = {
        {"among others' files, ending well", true, "exit 0", kGenerous, true},
        {"among others' files, hung", true, "exec sleep 30", {300, 600000}, false},
        {"in a folder it made, ending well", false, "exit 0", kGenerous, true},
        {"in a folder it made, failing", false, "exit 1", kGenerous, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string run = dir / "run";
        const std::vector<std::string> others = {
            "run/.flatpak/webkit-1-7/bwrapinfo.json", "run/webkitgtk/bus-proxy-Other1", "run/webkitgtk/at-spi-bus",
            "run/kept-proxy-AbC123", "run/elsewhere/x"};
        if (c.othersThere)
            for (const std::string& path : others)
                dir.Write(path, "");
        const std::string script =
            "f='" + run + "'; say() { echo \"$1 $2\" >&3; }; say folder \"$f\"; " +
            (c.othersThere ? ""
                           : "say new \"$f\"; say new \"$f/.flatpak\"; say new \"$f/webkitgtk\"; "
                             "say new \"$f/webkitgtk/at-spi-bus\"; ") +
            "mkdir -p \"$f/.flatpak/webkit-$$-7\" \"$f/.flatpak/webkit-$$-12\" \"$f/webkitgtk\" && "
            ": > \"$f/webkitgtk/at-spi-bus\" && "
            ": > \"$f/.flatpak/webkit-$$-7/bwrapinfo.json\" && : > \"$f/.flatpak/webkit-$$-12/bwrapinfo.json\" && "
            ": > \"$f/webkitgtk/bus-proxy-AbC123\" && : > \"$f/webkitgtk/a11y-proxy-XyZ789\" && "
            "say made \"$f/webkitgtk/bus-proxy-AbC123\"; say made \"$f/webkitgtk/a11y-proxy-XyZ789\"; "
            // Reports that name what is not its own change nothing.
            "say made \"$f/kept-proxy-AbC123\"; say made \"$f/webkitgtk/../kept-proxy-AbC123\"; "
            "say new \"$f/elsewhere\"; say new /; say folder /; " +
            c.end;
        testing::internal::CaptureStderr();
        {
            wui::WebSandbox sandbox(Sh(script), c.limits, run);
            sandbox.Start();
            EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        }
        testing::internal::GetCapturedStderr();
        std::vector<std::string> left = {"run", "run/webkitgtk", "run/webkitgtk/at-spi-bus"};
        if (c.othersThere)
            left = {"run",
                    "run/.flatpak",
                    "run/.flatpak/webkit-1-7",
                    "run/.flatpak/webkit-1-7/bwrapinfo.json",
                    "run/elsewhere",
                    "run/elsewhere/x",
                    "run/kept-proxy-AbC123",
                    "run/webkitgtk",
                    "run/webkitgtk/at-spi-bus",
                    "run/webkitgtk/bus-proxy-Other1"};
        EXPECT_EQ(Listing(dir.path()), left);
    }
}

// The trial gets its standard descriptors and its report pipe, and none of
// what the program holds open without close-on-exec; seen from outside
// while it sleeps, so that no shell of the test's holds one of its own.
TEST(WebSandbox, TheTrialGetsOnlyItsOwnDescriptors)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    const int file = open("/dev/null", O_RDONLY);
    int ends[2] = {-1, -1};
    ASSERT_GE(file, 0);
    ASSERT_EQ(pipe(ends), 0);
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh("echo $$ > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile +
                               "'; exec sleep 30"),
                            kGenerous);
    sandbox.Start();
    ASSERT_TRUE(xvfbrun::WaitFor([&] { return ReadPid(pidFile) > 0; }, 600));
    const std::string fds = "/proc/" + std::to_string(ReadPid(pidFile)) + "/fd";
    // Its descriptors once the shell has become sleep and sleep sleeps: the
    // loader before that opens files of its own for a moment.
    const std::string syscallFile = "/proc/" + std::to_string(ReadPid(pidFile)) + "/syscall";
    ASSERT_TRUE(xvfbrun::WaitFor(
        [&] {
            long call = -1;
            std::sscanf(xvfbrun::ReadFile(syscallFile).c_str(), "%ld", &call);
#ifdef SYS_nanosleep
            if (call == SYS_nanosleep)
                return true;
#endif
            return call == SYS_clock_nanosleep;
        },
        600));
    std::map<std::string, std::string> held;
    for (const auto& e : std::filesystem::directory_iterator(fds))
        held[e.path().filename().string()] = std::filesystem::read_symlink(e.path()).string().substr(0, 5);
    const std::map<std::string, std::string> own = {
        {"0", "/dev/"}, {"1", "/dev/"}, {"2", "pipe:"}, {"3", "pipe:"}};
    EXPECT_EQ(held, own);
    sandbox.Stop();
    testing::internal::GetCapturedStderr();
    close(file);
    close(ends[0]);
    close(ends[1]);
}

// At shutdown a trial still running is killed with its group and its thread
// joined at once, not at the end of its time.
TEST(WebSandbox, StoppingKillsATrialStillRunning)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh(Starts(pidFile) + "exec sleep 30"), kGenerous);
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
    wui::WebSandbox sandbox(Sh("[ \"$WEB_SANDBOX_PROBE\" = 'as the program has it' ]"), kGenerous);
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
            wui::WebSandbox sandbox(Sh("touch '" + ran + "'"), kGenerous);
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

// The trial's group is ended with the trial itself, and what is named after
// the trial's id is seen to while that id is still its own: dead, not yet
// reaped, so that no process that comes after can have taken it.
TEST(WebSandbox, WhatIsNamedAfterTheTrialIsSeenToBeforeItsIdIsFree)
{
    const char* argv[] = {"/bin/sh", "-c", "sleep 60 & exec sleep 60", nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attr, const_cast<char**>(argv), environ), 0);
    posix_spawnattr_destroy(&attr);
    int calls = 0;
    bool deadAndUnreaped = false;
    const int status = wui::EndProcessGroup(pid, [&] {
        ++calls;
        siginfo_t info{};
        deadAndUnreaped = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                          info.si_pid == pid;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(deadAndUnreaped);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "not reaped";
    EXPECT_TRUE(xvfbrun::WaitFor([&] { return LiveMembers(pid).empty(); }, 300)) << "its group runs on";
}

// A leader the kill of its group does not end (here one that is not in the
// group it would lead, as one stuck where no signal reaches it is not ended)
// holds no one: it is given up on at the bound, named in the log, left
// unreaped and unseen to.
TEST(WebSandbox, ALeaderThatDoesNotEndIsGivenUpOnAtTheBound)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        pause();
        _exit(0);
    }
    auto outcome = std::make_shared<std::pair<int, int>>(0, 0);  // status, calls
    testing::internal::CaptureStderr();
    const ::testing::AssertionResult returned = testsupport::ReturnsWithin(
        "ending the group",
        [pid, outcome] {
            outcome->first = wui::EndProcessGroup(pid, [outcome] { ++outcome->second; }, std::chrono::milliseconds(300));
        },
        std::chrono::seconds(20));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(returned);
    if (returned) {
        EXPECT_EQ(outcome->first, -1);
        EXPECT_EQ(outcome->second, 0);
        EXPECT_NE(log.find("web: process " + std::to_string(pid) + " did not end within 300 ms"), std::string::npos)
            << log;
        siginfo_t info{};
        EXPECT_TRUE(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
            << "reaped or ended";
    }
    kill(pid, SIGKILL);
    int status = 0;
    EXPECT_TRUE(testsupport::Reaped("the leader", pid, status, std::chrono::seconds(30)));
}
