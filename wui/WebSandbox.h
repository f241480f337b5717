#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wui {

// WebKit's sandbox for its page processes runs them under bubblewrap. Where
// WebKit's launch of it fails or hangs, WebKit aborts the program at the
// first page or leaves it waiting. So before the first page a program of
// ours makes that same launch in a process of its own (the trial); only a
// trial that ends well in time turns the sandbox on. It runs from a thread
// of its own, started early, so that no frame waits for it.

// The trial program beside the browser module: it loads an empty page in a
// sandboxed web context and exits 0 once it has loaded.
std::vector<std::string> WebSandboxTrial();

class WebSandbox {
public:
    enum class Answer { Pending, On, Off };
    // A cold start of WebKit's processes on a busy two-core machine takes a
    // few seconds; a launch that hangs stops the first page only this long.
    static const int kTrialTimeoutMs = 15000;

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
