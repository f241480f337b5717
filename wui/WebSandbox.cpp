#include "wui/WebSandbox.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "base/DebugLog.h"
#include "platform/ChildStart.h"
#include "platform/OwnedFd.h"
#include "platform/Process.h"
#include "wui/PageLaunchFolders.h"
#include "wui/WebEngine.h"

namespace wui {

namespace {

using Clock = std::chrono::steady_clock;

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

// The trial's report pipe is its descriptor 3; it gets nothing else but 0, 1
// and 2 (stderr: what it says when it fails). A report is a line of a word
// and what follows:
//   step <name>    it came this far: a sign of work;
//   folder <path>  the folder its WebKit keeps run files in;
//   new <path>     that folder, or a folder of WebKit's of fixed name in it,
//                  made by it;
//   made <path>    a file its WebKit made there for a bus proxy.
// What it made is removed once it has ended, whichever way it ended.
const int kReportFd = 3;
const size_t kReportLineBytes = 4096;
const size_t kReportsKept = 64;
const size_t kStepChars = 40;
// A sign of work is this share of the idle limit spent on or waiting for a
// CPU.
const int kWorkShareOfIdle = 50;

using Fd = platform::OwnedFd;

// A pipe whose ends the program keeps to itself; only its end for reading
// never waits.
bool MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.fd = ends[0];
    writeEnd.fd = ends[1];
    fcntl(readEnd.fd, F_SETFL, O_NONBLOCK);
    return true;
}

// Reads what lies in the pipe now, handing it on in pieces; never waits.
template <class Take>
void ReadPipe(int fd, Take take)
{
    char buf[512];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        take(buf, static_cast<size_t>(n));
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

} // namespace

// What the trial reported; bounded, whatever it writes.
struct TrialReports {
    std::string step;
    std::string folder;
    std::vector<std::string> newPlaces;
    std::vector<std::string> made;
    std::string line;
    bool overlong = false;
    bool stepped = false;  // a step since the last look

    void Take(const char* data, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            if (data[i] != '\n') {
                if (line.size() < kReportLineBytes)
                    line += data[i];
                else
                    overlong = true;
                continue;
            }
            if (!overlong)
                TakeLine();
            line.clear();
            overlong = false;
        }
    }

    void TakeLine()
    {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            return;
        const std::string word = line.substr(0, space), what = line.substr(space + 1);
        if (word == "step") {
            step = OneLine(what.substr(0, kStepChars));
            stepped = true;
        } else if (word == "folder" && folder.empty()) {
            folder = what;
        } else if (word == "new" && newPlaces.size() < kReportsKept) {
            newPlaces.push_back(what);
        } else if (word == "made" && made.size() < kReportsKept) {
            made.push_back(what);
        }
    }
};

namespace {

// Reads a small file whole; empty where it cannot.
std::string ReadSmallFile(const std::string& path)
{
    Fd f;
    f.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    if (f.fd < 0)
        return text;
    ReadPipe(f.fd, [&](const char* data, size_t n) { text.append(data, n); });
    return text;
}

// The time a thread has spent on a CPU and waiting in the run queue for one,
// in ns; where the kernel keeps no such figures (no file, or zeros where its
// scheduler statistics are off), its CPU time alone.
uint64_t ThreadWork(const std::string& task)
{
    unsigned long long onCpu = 0, waiting = 0;
    if (std::sscanf(ReadSmallFile(task + "/schedstat").c_str(), "%llu %llu", &onCpu, &waiting) == 2 &&
        onCpu + waiting > 0)
        return onCpu + waiting;
    const std::string stat = ReadSmallFile(task + "/stat");
    const size_t close = stat.rfind(')');
    unsigned long long user = 0, system = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) != 2)
        return 0;
    return (user + system) * (1000000000ull / static_cast<uint64_t>(sysconf(_SC_CLK_TCK)));
}

// How much the trial's process group works: what its threads add up to,
// counted for each thread since it was last seen, so that threads and
// processes that end take nothing back.
class GroupWork {
public:
    GroupWork(pid_t group, std::string proc) : group_(group), proc_(std::move(proc)) {}

    // The work done since the last call, in ns.
    uint64_t Grown()
    {
        uint64_t grown = 0;
        for (long pid : platform::NumberedEntries(proc_)) {
            const std::string process = proc_ + "/" + std::to_string(pid);
            const std::string stat = ReadSmallFile(process + "/stat");
            const size_t close = stat.rfind(')');
            long pgrp = 0;
            if (close == std::string::npos || std::sscanf(stat.c_str() + close + 1, " %*c %*d %ld", &pgrp) != 1 ||
                pgrp != group_)
                continue;
            for (long tid : platform::NumberedEntries(process + "/task")) {
                const uint64_t work = ThreadWork(process + "/task/" + std::to_string(tid));
                uint64_t& seen = seen_[tid];
                if (work > seen)
                    grown += work - seen;
                seen = std::max(seen, work);
            }
        }
        return grown;
    }

private:
    const pid_t group_;
    const std::string proc_;
    std::map<long, uint64_t> seen_;
};

bool StartsWith(const std::string& s, const std::string& start) { return s.compare(0, start.size(), start) == 0; }

// Removes what the trial's WebKit made in the run folder and left there: its
// launches' folders, the bus proxies' sockets in webkitgtk, and where the
// trial made them and they are empty, the folders. Only those names are
// touched, whatever the trial reported. The empty files in webkitgtk that
// bubblewrap mounts the proxies on have the same names for every WebKit
// program of the user, whose sandboxes may hold them by now: they stay.
void RemoveLeftovers(PageLaunchFolders& launches, const TrialReports& reports)
{
    launches.RemoveAfterOwner();
    const std::string& folder = reports.folder;
    if (folder.size() < 2 || folder[0] != '/' || folder.find("/..") != std::string::npos)
        return;
    const std::string flatpak = folder + "/.flatpak", proxies = folder + "/webkitgtk";
    for (const std::string& path : reports.made) {
        const std::string name = StartsWith(path, proxies + "/") ? path.substr(proxies.size() + 1) : "";
        const size_t dash = name.rfind("-proxy-");
        if (dash != std::string::npos && dash > 0 && name.size() == dash + 7 + 6 &&
            name.find('/') == std::string::npos)
            unlink(path.c_str());
    }
    // Last made, first removed: a folder empties before its parent.
    for (auto made = reports.newPlaces.rbegin(); made != reports.newPlaces.rend(); ++made)
        if (*made == proxies || *made == flatpak || *made == folder)
            rmdir(made->c_str());
}

bool SandboxTurnedOffByEnvironment()
{
    const char* value = std::getenv(kSandboxOffVariable);
    return value && std::strcmp(value, "0") != 0;
}

} // namespace

struct SandboxTrialWatch::State {
    State(pid_t group, SandboxTrialLimits l, Clock::time_point start, std::string proc)
        : limits(l), work(group, std::move(proc)), start(start), lastSign(start), nextLook(start)
    {
    }
    const SandboxTrialLimits limits;
    TrialReports reports;
    GroupWork work;
    const Clock::time_point start;
    Clock::time_point lastSign, nextLook;
    uint64_t workSinceSign = 0;
};

SandboxTrialWatch::SandboxTrialWatch(pid_t group, SandboxTrialLimits limits, Clock::time_point start, std::string proc)
    : s_(std::make_unique<State>(group, limits, start, std::move(proc)))
{
}

SandboxTrialWatch::~SandboxTrialWatch() = default;

void SandboxTrialWatch::Take(const char* data, size_t n) { s_->reports.Take(data, n); }

const TrialReports& SandboxTrialWatch::Reports() const { return s_->reports; }

const std::string& SandboxTrialWatch::Step() const { return s_->reports.step; }

SandboxTrialWatch::Verdict SandboxTrialWatch::Judge(const std::function<Clock::time_point()>& clock)
{
    State& s = *s_;
    const auto idle = std::chrono::milliseconds(s.limits.idleMs);
    const uint64_t workPerSign = static_cast<uint64_t>(s.limits.idleMs) * 1000000 / kWorkShareOfIdle;
    const auto lookEvery = std::chrono::milliseconds(std::min(250, std::max(10, s.limits.idleMs / 10)));
    auto now = clock();
    if (s.reports.stepped) {
        s.reports.stepped = false;
        s.lastSign = now;
        s.workSinceSign = 0;
    }
    // Looked at before it is judged idle: a look that comes late (this
    // thread waited for a CPU too) still sees the work done meanwhile.
    if (now >= s.nextLook || now - s.lastSign >= idle) {
        s.workSinceSign += s.work.Grown();
        now = clock();
        if (s.workSinceSign >= workPerSign) {
            s.lastSign = now;
            s.workSinceSign = 0;
        }
        s.nextLook = now + lookEvery;
    }
    if (now - s.start >= std::chrono::milliseconds(s.limits.totalMs))
        return Verdict::Late;
    return now - s.lastSign >= idle ? Verdict::Hung : Verdict::Working;
}

int EndProcessGroup(pid_t leader, const std::function<void()>& beforeReaped, std::chrono::milliseconds bound)
{
    kill(-leader, SIGKILL);
    // A leader the kill does not end (one stuck in the kernel where no signal
    // reaches it) would hold the trial's thread and whoever joins it: it is
    // given up on at the bound, left unreaped so that its id stays its own.
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        siginfo_t ended{};
        const int w = waitid(P_PID, static_cast<id_t>(leader), &ended, WEXITED | WNOHANG | WNOWAIT);
        if (w == 0 && ended.si_pid == leader)
            break;
        if (w < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= end) {
            DebugLog("web: process " + std::to_string(leader) + " did not end within " + std::to_string(bound.count()) +
                     " ms of the kill of its group; it is left behind");
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    beforeReaped();
    int status = 0;
    while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<std::string> WebSandboxTrial()
{
    const std::string module = WebEngineModuleFile();
    if (module.empty())
        return {};
    return {module.substr(0, module.find_last_of('/') + 1) + kTrialProgram};
}

WebSandbox::WebSandbox(std::vector<std::string> trial, SandboxTrialLimits limits, std::string runFolder)
    : trial_(std::move(trial)), limits_(limits),
      runFolder_(runFolder.empty() ? PageLaunchFolders::RunFolder() : std::move(runFolder))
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

void WebSandbox::SetProgramTrial(std::vector<std::string> trial, SandboxTrialLimits limits)
{
    ProgramSandbox() = std::make_unique<WebSandbox>(std::move(trial), limits);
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

// True when the trial exits 0 before it is found hung or past its time (the
// rule is in SandboxTrialLimits). It runs in a process group of its own,
// which is ended with it, and with the program's environment, as WebKit's
// processes would.
bool WebSandbox::RunsCleanly(std::string& why)
{
    if (trial_.empty()) {
        why = "no trial";
        return false;
    }
    Fd errRead, errWrite, reportRead, reportWrite;
    if (!MakePipe(errRead, errWrite) || !MakePipe(reportRead, reportWrite)) {
        why = std::string("no pipe for the trial: ") + std::strerror(errno);
        return false;
    }
    // Whatever else the program holds open stays out of the trial and of
    // the processes WebKit starts from it; its report pipe is its first
    // descriptor handed.
    static_assert(kReportFd == platform::ChildStart::kFirstHanded, "the report pipe is handed first");
    // Its launches' folders are named after it: one there before it starts
    // is not its own.
    PageLaunchFolders launches(runFolder_);
    platform::ChildStart start;
    start.argv = trial_;
    start.streams[0] = start.streams[1] = platform::ChildStart::kNothing;
    start.streams[2] = errWrite.fd;
    start.handed = {reportWrite.fd};
    start.ownGroup = true;
    const pid_t pid = platform::StartChild(start);
    const int started = pid < 0 ? errno : 0;
    // The trial and its children hold the writing ends now.
    errWrite.Close();
    reportWrite.Close();
    if (started != 0) {
        why = trial_[0] + " does not start: " + std::strerror(started);
        return false;
    }
    launches.OwnedBy(pid);
    std::string output;
    SandboxTrialWatch watch(pid, limits_, Clock::now());
    auto readPipes = [&] {
        ReadPipe(errRead.fd, [&](const char* data, size_t n) {
            if (output.size() < kKeptOutputBytes)
                output.append(data, std::min(n, kKeptOutputBytes - output.size()));
        });
        ReadPipe(reportRead.fd, [&](const char* data, size_t n) { watch.Take(data, n); });
    };
    // Ends the trial's group and removes what it left while the trial's id
    // is still its own: the names of its launches are made of it.
    auto endTrial = [&] {
        return EndProcessGroup(pid, [&] {
            readPipes();
            RemoveLeftovers(launches, watch.Reports());
        });
    };
    bool errOpen = true, reportOpen = true;
    for (;;) {
        // Left unreaped, so that its group is ended first.
        siginfo_t ended{};
        const int w = waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
        readPipes();
        if (w == 0 && ended.si_pid == pid) {
            const int status = endTrial();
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
        const SandboxTrialWatch::Verdict verdict = watch.Judge([] { return Clock::now(); });
        if (verdict != SandboxTrialWatch::Verdict::Working || stop_) {
            endTrial();
            const std::string& step = watch.Step();
            if (stop_)
                why = kStoppedEarly;
            else if (verdict == SandboxTrialWatch::Verdict::Late)
                why = "the trial runs past " + std::to_string(limits_.totalMs) + " ms";
            else
                why = "the trial has done nothing for " + std::to_string(limits_.idleMs) + " ms, " +
                      (step.empty() ? "before its first step" : "at its step '" + step + "'");
            return false;
        }
        // Once every writer has closed a pipe, only the tick wakes us.
        pollfd wake[2] = {{errOpen ? errRead.fd : -1, POLLIN, 0}, {reportOpen ? reportRead.fd : -1, POLLIN, 0}};
        if (poll(wake, 2, kTickMs) > 0) {
            for (int i = 0; i < 2; ++i)
                if ((wake[i].revents & (POLLHUP | POLLERR)) && !(wake[i].revents & POLLIN))
                    (i == 0 ? errOpen : reportOpen) = false;
        }
    }
}

} // namespace wui
