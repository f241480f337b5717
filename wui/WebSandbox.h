#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wui {

// WebKit's sandbox for its page processes runs them under bubblewrap. Where
// WebKit's launch of it fails or hangs, WebKit aborts the program at the
// first page or leaves it waiting. So before the first page a program of
// ours makes that same launch in a process of its own (the trial); only a
// trial that ends well turns the sandbox on. It runs from a thread of its
// own, started early, so that no frame waits for it.

// The trial program beside the browser module: it loads an empty page in a
// sandboxed web context and exits 0 once it has loaded.
std::vector<std::string> WebSandboxTrial();

// How long the trial is waited for. A busy machine makes a healthy trial
// slow, not idle, so the trial is judged by what it does rather than by the
// clock alone. The rule, all of it:
// - Signs of work are a step the trial reports on its report pipe, and time
//   its process group spends on a CPU or waiting in the run queue for one
//   (summed over every thread of the group), once that adds up to 2% of
//   idleMs since the last sign.
// - A trial with no sign of work for idleMs is hung: it sleeps on something
//   that does not come (a tool that hangs, a lost connection).
// - A trial still running after totalMs is given up however it works, so
//   that no page waits longer than that.
// On a loaded machine a trial waits for a CPU, which counts as work; only
// one that sleeps is taken for hung.
struct SandboxTrialLimits {
    int idleMs = 10000;
    int totalMs = 120000;
};

struct TrialReports;

// The rule above on one running trial: fed with what the trial reports, it
// looks at the work of the trial's process group in `proc` (the system's
// process list, or a test's stand-in for it) and tells whether the trial is
// still to be waited for.
class SandboxTrialWatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Working, Hung, Late };

    SandboxTrialWatch(pid_t group, SandboxTrialLimits limits, Clock::time_point start, std::string proc = "/proc");
    ~SandboxTrialWatch();
    SandboxTrialWatch(const SandboxTrialWatch&) = delete;
    SandboxTrialWatch& operator=(const SandboxTrialWatch&) = delete;

    // Bytes from the trial's report pipe, as they come.
    void Take(const char* data, size_t n);
    // The verdict at the time `now` tells. The group's work is looked at
    // when a look is due and before the trial is found hung; `now` is asked
    // again after a look, which may come late on a busy machine.
    Verdict Judge(const std::function<Clock::time_point()>& now);
    const TrialReports& Reports() const;
    // Its last step reported, for the log; empty before its first.
    const std::string& Step() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Kills the process group `leader` leads and waits for the leader to end:
// `beforeReaped` runs while its id still names it, dead and unreaped, so that
// names made of that id are its own still; then it is reaped. Returns its
// wait status, or -1 when it has not ended within `bound` (logged; it is
// left unreaped and `beforeReaped` does not run).
int EndProcessGroup(pid_t leader, const std::function<void()>& beforeReaped,
                    std::chrono::milliseconds bound = std::chrono::seconds(5));

class WebSandbox {
public:
    enum class Answer { Pending, On, Off };

    // `runFolder` is where the trial's WebKit makes its launch folders; the
    // user's run folder where empty, as the trial runs with the program's
    // environment.
    explicit WebSandbox(std::vector<std::string> trial = WebSandboxTrial(), SandboxTrialLimits limits = {},
                        std::string runFolder = std::string());
    // Stops a trial still running.
    ~WebSandbox();
    WebSandbox(const WebSandbox&) = delete;
    WebSandbox& operator=(const WebSandbox&) = delete;

    // Starts the trial on its thread; later calls do nothing. Where the
    // environment turns WebKit's sandbox off, no trial runs.
    void Start();
    // Never waits (UI thread): Pending while the trial runs. On only for a
    // trial that ended well; the first Off given says why, once. What the
    // trial's WebKit left in the user's folders is gone by the answer, but
    // for the bus proxies' mount points every WebKit program shares.
    Answer Ask();
    // Kills a trial still running and joins its thread; the answer is then
    // Off unless it was in.
    void Stop();

    // The program's one decision, made on the UI thread and stopped at
    // shutdown (or at exit).
    static WebSandbox& ForProgram();
    // A test program's own trial for it, named before the first page.
    static void SetProgramTrial(std::vector<std::string> trial, SandboxTrialLimits limits);

private:
    void Run();
    bool RunsCleanly(std::string& why);

    const std::vector<std::string> trial_;
    const SandboxTrialLimits limits_;
    const std::string runFolder_;
    std::mutex mutex_;  // the thread's start and stop
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> answer_{static_cast<int>(Answer::Pending)};
    std::string why_;  // written by the thread before the answer
    bool told_ = false;
};

} // namespace wui
