#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wui {

// WebKit's sandbox for its page processes runs them under bubblewrap. Where
// the tool cannot run as WebKit calls it, WebKit aborts at the first page, so
// a trial run of the tool decides before the first page; it runs on a thread
// of its own, started early, so that no frame waits for it.

// The descriptors a trial finds open: the seccomp filter to read, the pipe
// for the tool's report of its child, and the bytes of a data bind.
const int kTrialFilterFd = 3;
const int kTrialInfoFd = 4;
const int kTrialDataFd = 5;

// The trial: the sandbox tool WebKit calls, with the kinds of arguments WebKit
// passes it (namespaces, mounts, try binds, a data bind, a seccomp filter and
// an info pipe, on the descriptors above), around a program that does nothing.
std::vector<std::string> WebSandboxTrial();

// The trial's seccomp filter as the tool reads it: classic BPF for this
// machine's architecture that refuses a few calls WebKit refuses as well.
std::string WebSandboxFilter();

class WebSandbox {
public:
    enum class Answer { Pending, On, Off };
    static const int kTrialTimeoutMs = 5000;

    explicit WebSandbox(std::vector<std::string> trial = WebSandboxTrial(), int timeoutMs = kTrialTimeoutMs);
    // Stops a trial still running.
    ~WebSandbox();
    WebSandbox(const WebSandbox&) = delete;
    WebSandbox& operator=(const WebSandbox&) = delete;

    // Starts the trial on its thread; later calls do nothing. Where the
    // environment turns WebKit's sandbox off, no trial runs.
    void Start();
    // Never waits (UI thread): Pending while the trial runs. On only for a trial that
    // ended well within its time; the first Off given says why, once.
    Answer Ask();
    // Kills a trial still running and joins its thread; the answer is then
    // Off unless it was in.
    void Stop();

    // The program's one decision, made on the UI thread and stopped at
    // shutdown (or at exit).
    static WebSandbox& ForProgram();
    // A test program's own trial for it, named before the first page.
    static void SetProgramTrial(std::vector<std::string> trial, int timeoutMs);

private:
    void Run();
    bool RunsCleanly(std::string& why);

    const std::vector<std::string> trial_;
    const int timeoutMs_;
    std::mutex mutex_;  // the thread's start and stop
    std::thread thread_;
    bool started_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> answer_{static_cast<int>(Answer::Pending)};
    std::string why_;  // written by the thread before the answer
    bool told_ = false;
};

} // namespace wui
