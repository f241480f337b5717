// The trial that decides whether the page processes run in WebKit's sandbox:
// stand-in trials show what turns it on and that nobody waits for it; the
// real tool, run here with an argv of the test's own, shows that the trial
// agrees with it.
#include <gtest/gtest.h>

#include <errno.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "wui/WebSandbox.h"

namespace {

using Answer = wui::WebSandbox::Answer;

const char kOffLine[] = "web: the sandbox cannot run";
const char kOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A shell stand-in for the tool.
std::vector<std::string> Sh(const std::string& script) { return {"/bin/sh", "-c", script}; }

// What the tool writes on its info pipe for a good start.
const std::string kReportsChild = "printf '{\\n    \"child-pid\": 4242\\n}\\n' >&" + std::to_string(wui::kTrialInfoFd);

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

// The tool itself, run with the smallest argv that makes the namespaces and
// mounts a sandbox needs: whether bubblewrap works on this machine at all.
bool ToolRunsHere()
{
    return std::system("/usr/bin/bwrap --unshare-pid --unshare-net --ro-bind / / --proc /proc --dev /dev -- "
                       "/bin/true > /dev/null 2>&1") == 0;
}

bool Alive(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

pid_t ReadPid(const std::string& file)
{
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

} // namespace

TEST(WebSandbox, OnlyATrialThatEndsWellAndReportsItsChildTurnsItOn)
{
    const struct {
        const char* name;
        std::vector<std::string> trial;
        bool on;
        const char* why;
    } cases[] = {
        {"ends well", Sh(kReportsChild), true, ""},
        {"reports no child", Sh("exit 0"), false, "reports no child"},
        {"reports child 0", Sh("echo '{\"child-pid\": 0}' >&4"), false, "reports no child"},
        {"reports other things", Sh("echo '{\"pid-namespace\": 12}' >&4"), false, "reports no child"},
        {"fails", Sh(kReportsChild + "; exit 1"), false, "status 1"},
        {"is killed", Sh(kReportsChild + "; kill -9 $$"), false, "signal 9"},
        {"is missing", {"/nonexistent/bwrap", "--unshare-pid", "--", "/bin/true"}, false, "does not start"},
        {"is empty", {}, false, "no trial"},
        {"runs on", {"/bin/sleep", "30"}, false, "runs past 300 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        wui::WebSandbox sandbox(c.trial, 300);
        sandbox.Start();
        EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        // Asked again, the answer stands and is told only once.
        EXPECT_EQ(sandbox.Ask(), c.on ? Answer::On : Answer::Off);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(log, kOffLine), c.on ? 0u : 1u) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
    }
}

// The trial finds the filter, the info pipe and the data on the numbers its
// argv names.
TEST(WebSandbox, TheTrialGetsItsDescriptors)
{
    const std::string filter = wui::WebSandboxFilter();
    ASSERT_FALSE(filter.empty());
    const std::string script = "[ \"$(wc -c <&3)\" -eq " + std::to_string(filter.size()) +
                               " ] && [ -s /dev/fd/5 ] && " + kReportsChild;
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh(script), 2000);
    sandbox.Start();
    EXPECT_EQ(AskUntilAnswered(sandbox), Answer::On);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
}

// A trial that hangs holds up nobody: the answer is pending at once and
// while the UI turns, Off after the limit, and the hanging child is gone.
TEST(WebSandbox, AHangingTrialBlocksNobody)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh("echo $$ > " + pidFile + "; exec sleep 30"), 500);
    sandbox.Start();
    EXPECT_EQ(sandbox.Ask(), Answer::Pending);
    int turns = 0;
    EXPECT_EQ(AskUntilAnswered(sandbox, &turns), Answer::Off);
    EXPECT_GT(turns, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("runs past 500 ms"), std::string::npos) << log;
    const pid_t pid = ReadPid(pidFile);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(Alive(pid));
}

// At shutdown a trial still running is killed and its thread joined at
// once, not at the end of its time.
TEST(WebSandbox, StoppingKillsATrialStillRunning)
{
    TempDir dir;
    const std::string pidFile = dir / "pid";
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(Sh("echo $$ > " + pidFile + "; exec sleep 30"), 60000);
    sandbox.Start();
    while (ReadPid(pidFile) <= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t pid = ReadPid(pidFile);
    sandbox.Stop();
    EXPECT_FALSE(Alive(pid));
    EXPECT_EQ(sandbox.Ask(), Answer::Off);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("stopped before the trial ended"), std::string::npos) << log;
}

// The variable that makes WebKit leave its sandbox off is told like a failed
// trial, and no trial runs then.
TEST(WebSandbox, TheEnvironmentCanTurnItOff)
{
    const struct {
        const char* value;  // null: unset
        bool on;
    } cases[] = {{nullptr, true}, {"1", false}, {"yes", false}, {"", false}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv(kOffVariable, c.value, 1);
        else
            unsetenv(kOffVariable);
        testing::internal::CaptureStderr();
        wui::WebSandbox sandbox(Sh(kReportsChild), 2000);
        sandbox.Start();
        EXPECT_EQ(AskUntilAnswered(sandbox), c.on ? Answer::On : Answer::Off);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(log, kOffLine), c.on ? 0u : 1u) << log;
        EXPECT_EQ(log.find(kOffVariable) != std::string::npos, !c.on) << log;
    }
    unsetenv(kOffVariable);
}

// The filter is a program the kernel takes: under it a call WebKit refuses
// fails with EPERM while others work; without it the same call works.
TEST(WebSandbox, TheFilterRefusesWhatItNames)
{
    const std::string bytes = wui::WebSandboxFilter();
    ASSERT_EQ(bytes.size() % sizeof(sock_filter), 0u);
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "plain");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<sock_filter> program(bytes.size() / sizeof(sock_filter));
            std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(program.data()));
            sock_fprog prog{static_cast<unsigned short>(program.size()), program.data()};
            if (filtered && (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                             prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0))
                _exit(10);
            const long policy = syscall(SYS_get_mempolicy, nullptr, nullptr, 0, nullptr, 0);
            const int refusal = errno;
            if (syscall(SYS_getpid) <= 0)
                _exit(11);
            if (filtered)
                _exit(policy == -1 && refusal == EPERM ? 0 : 12);
            _exit(policy == 0 ? 0 : 13);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Where the tool runs here at all, the client's decision is "on"; where it
// does not, "off".
TEST(WebSandbox, TheDecisionFollowsTheToolOnThisMachine)
{
    const bool runs = ToolRunsHere();
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox;
    sandbox.Start();
    const Answer answer = AskUntilAnswered(sandbox);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, runs ? Answer::On : Answer::Off) << log;
    std::cout << "bubblewrap " << (runs ? "runs" : "does not run") << " here" << std::endl;
}

// Inside the trial's sandbox, what WebKit asks for is in place: a seccomp
// filter, the data bind, a process namespace of its own.
TEST(WebSandbox, TheTrialSandboxIsWebKitsKind)
{
    if (!ToolRunsHere())
        GTEST_SKIP() << "bubblewrap does not run here";
    std::vector<std::string> trial = wui::WebSandboxTrial();
    const auto data = std::find(trial.begin(), trial.end(), "--ro-bind-data");
    ASSERT_TRUE(data != trial.end() && data + 2 < trial.end());
    const std::string dataPath = *(data + 2);
    const auto program = std::find(trial.begin(), trial.end(), "--");
    ASSERT_TRUE(program != trial.end());
    trial.erase(program + 1, trial.end());
    trial.insert(trial.end(), {"/bin/sh", "-c",
                               "grep -q '^Seccomp:[[:space:]]*2' /proc/self/status && "
                               "grep -q '^NoNewPrivs:[[:space:]]*1' /proc/self/status && "
                               "[ -s " + dataPath + " ] && [ ! -w " + dataPath + " ] && [ $$ -le 2 ]"});
    testing::internal::CaptureStderr();
    wui::WebSandbox sandbox(trial);
    sandbox.Start();
    const Answer answer = AskUntilAnswered(sandbox);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, Answer::On) << log;
}
