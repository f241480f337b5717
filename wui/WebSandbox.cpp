#include "wui/WebSandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "wui/WebEngine.h"

extern char** environ;

namespace wui {

namespace {

const char kTrialProgram[] = "wui-sandbox-trial";
// WebKit leaves the sandbox off whenever this is set to anything but "0",
// whatever the program asks.
const char kSandboxOffVariable[] = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";
// What the trial says first tells why it failed; the rest (WebKit's own
// complaints that follow) is read and dropped.
const size_t kKeptOutputBytes = 1024;
const size_t kToldOutputChars = 400;
// How often the trial's thread looks whether it has ended.
const int kTickMs = 5;
const char kStoppedEarly[] = "the program stopped before the trial ended";

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

// Reads what lies in the pipe now, keeping the start; never waits.
void ReadOutput(int fd, std::string& kept)
{
    char buf[512];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        if (kept.size() < kKeptOutputBytes)
            kept.append(buf, std::min(static_cast<size_t>(n), kKeptOutputBytes - kept.size()));
    }
}

// The trial's output as one line for the log: its lines joined, controls
// and runs of blanks as one space, cut short.
std::string OneLine(const std::string& output)
{
    std::string line, part;
    auto endPart = [&] {
        if (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (!part.empty())
            line += (line.empty() ? "" : "; ") + part;
        part.clear();
    };
    for (char c : output) {
        if (c == '\n')
            endPart();
        else if (static_cast<unsigned char>(c) > ' ' && c != '\x7f')
            part += c;
        else if (!part.empty() && part.back() != ' ')
            part += ' ';
    }
    endPart();
    if (line.size() > kToldOutputChars)
        line = line.substr(0, kToldOutputChars) + "...";
    return line;
}

// Kills whatever is left of the trial's process group (WebKit's helpers,
// bubblewrap, page processes) and reaps the trial. Until it is reaped its id
// still names the group, so no other group is hit.
int EndTrial(pid_t pid)
{
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool SandboxTurnedOffByEnvironment()
{
    const char* value = std::getenv(kSandboxOffVariable);
    return value && std::strcmp(value, "0") != 0;
}

} // namespace

std::vector<std::string> WebSandboxTrial()
{
    const std::string module = WebEngineModuleFile();
    if (module.empty())
        return {};
    return {module.substr(0, module.find_last_of('/') + 1) + kTrialProgram};
}

WebSandbox::WebSandbox(std::vector<std::string> trial, int timeoutMs) : trial_(std::move(trial)), timeoutMs_(timeoutMs)
{
}

WebSandbox::~WebSandbox() { Stop(); }

namespace {
std::unique_ptr<WebSandbox>& ProgramSandbox()
{
    static std::unique_ptr<WebSandbox> sandbox;
    return sandbox;
}
} // namespace

WebSandbox& WebSandbox::ForProgram()
{
    std::unique_ptr<WebSandbox>& sandbox = ProgramSandbox();
    if (!sandbox)
        sandbox = std::make_unique<WebSandbox>();
    return *sandbox;
}

void WebSandbox::SetProgramTrial(std::vector<std::string> trial, int timeoutMs)
{
    ProgramSandbox() = std::make_unique<WebSandbox>(std::move(trial), timeoutMs);
}

void WebSandbox::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_)
        return;
    started_ = true;
    if (SandboxTurnedOffByEnvironment()) {
        why_ = std::string(kSandboxOffVariable) + " is set";
        answer_ = static_cast<int>(Answer::Off);
        return;
    }
    thread_ = std::thread(&WebSandbox::Run, this);
}

WebSandbox::Answer WebSandbox::Ask()
{
    const Answer answer = static_cast<Answer>(answer_.load());
    if (answer == Answer::Off && !told_) {
        told_ = true;
        DebugLog("web: the sandbox cannot run on this machine (" + why_ + "); pages run without it");
    }
    return answer;
}

void WebSandbox::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    int pending = static_cast<int>(Answer::Pending);
    if (answer_.compare_exchange_strong(pending, static_cast<int>(Answer::Off)) && why_.empty())
        why_ = kStoppedEarly;
}

void WebSandbox::Run()
{
    std::string why;
    const bool on = RunsCleanly(why);
    why_ = why;
    answer_ = static_cast<int>(on ? Answer::On : Answer::Off);
}

// True when the trial exits 0 within the time. It runs in a process group of
// its own, which is ended with it, and with the program's environment, as
// WebKit's processes would.
bool WebSandbox::RunsCleanly(std::string& why)
{
    if (trial_.empty()) {
        why = "no trial";
        return false;
    }
    Fd outRead, outWrite;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("no pipe for the trial: ") + std::strerror(errno);
        return false;
    }
    outRead.fd = out[0];
    outWrite.fd = out[1];
    // Only our end never waits: the trial writes as it would anywhere.
    fcntl(outRead.fd, F_SETFL, O_NONBLOCK);
    std::vector<char*> args;
    for (const std::string& a : trial_)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&io, outWrite.fd, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &io, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&io);
    // The trial and its children hold the writing end now.
    outWrite.Close();
    if (started != 0) {
        why = trial_[0] + " does not start: " + std::strerror(started);
        return false;
    }
    std::string output;
    bool outOpen = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    for (;;) {
        // Left unreaped, so that its group is ended first.
        siginfo_t ended{};
        const int w = waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
        ReadOutput(outRead.fd, output);
        if (w == 0 && ended.si_pid == pid) {
            const int status = EndTrial(pid);
            const std::string said = OneLine(output);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return true;
            if (WIFSIGNALED(status))
                why = "the trial was killed by signal " + std::to_string(WTERMSIG(status));
            else
                why = "the trial ends with status " + std::to_string(WEXITSTATUS(status));
            if (!said.empty())
                why += ": " + said;
            return false;
        }
        if (w != 0 && errno != EINTR) {
            // Reaped elsewhere: its id may name another process by now.
            why = std::string("the trial is lost: ") + std::strerror(errno);
            return false;
        }
        const bool late = std::chrono::steady_clock::now() >= end;
        if (late || stop_) {
            EndTrial(pid);
            why = late ? "the trial runs past " + std::to_string(timeoutMs_) + " ms" : kStoppedEarly;
            return false;
        }
        // Once every writer has closed the pipe, only the tick wakes us.
        pollfd wake{outOpen ? outRead.fd : -1, POLLIN, 0};
        if (poll(&wake, 1, kTickMs) > 0 && (wake.revents & (POLLHUP | POLLERR)) && !(wake.revents & POLLIN))
            outOpen = false;
    }
}

} // namespace wui
