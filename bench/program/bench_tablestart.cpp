// The table's first seconds and its first page as a player meets them, with
// the browser module and without it (the module absent from the program's
// folder), on a quiet machine and with the client on one core shared with
// busy loops. The lobby stand-in runs the real client under Xvfb; once the
// player is seated, the cannon fires on its own (automatic fire) into a
// lively sea, and the stand-in logs each fire request. The figures are the
// longest gaps between fire requests: from the first shot until 15 s after
// the lobby's word, and from the lobby's opening of the session's first page
// until the page has come and the cannon has fired on a while. A table that
// stood still for the browser's start would leave a gap of that length.
// The screen is watched as well (the X server keeps it in a file): the
// longest spell in which the table's window did not change at all, over the
// same spans (from the lobby's word or the table's first frame, whichever is
// later, then from the page's opening), is the table's longest frame; the
// sea moves on every frame. Also the time from the
// stand-in's start to the table's first frame.
// Sessions of every kind take turns, so all see the same machine; figures
// are medians.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchClock.h"
#include "bench/support/BenchXvfb.h"
#include "tests/support/ProgramPlace.h"
#include "tests/support/ScreenFile.h"

namespace {

const int kRuns = 3;
// The session's first seconds, from the lobby's word.
const double kFirstSecondsMs = 15000;
// Shots after the first page has come, and at least since the lobby opened it.
const int kShotsAfterPage = 15, kShotsWithPage = 25;
// Bounds on what is waited for; a session that runs past one fails the bench.
const double kLimitMs = 90000;
// Programs that spin on the client's core when the machine is busy.
const int kBusyLoops = 3;
const char kFire[] = "request game sub=3 ";
const char kPageServed[] = "web GET /vip page";
// Where the cannon aims, in the table's own pixels: up into the sea, left
// of where the page's dialog opens.
const int kAimX = 300, kAimY = 300;

using benchclock::Median;
using benchclock::NowMs;

std::string Output(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The stand-in, its log read as it comes, each line with the time it came.
class Standin {
public:
    Standin(const std::string& client, int port, int core)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1]})
                close(fd);
            setpgid(0, 0);
            std::vector<std::string> argv = {TC_LOBBY_STANDIN, "--verbose", "--web", std::to_string(port), "--run"};
            // The client alone on the busy core, with what it starts.
            if (core >= 0)
                argv.insert(argv.end(), {"/usr/bin/taskset", "-c", std::to_string(core)});
            argv.push_back(client);
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        setpgid(pid_, pid_);
        close(in[0]);
        close(out[1]);
        control_ = in[1];
        log_ = out[0];
        started_ = NowMs();
    }
    ~Standin()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (control_ >= 0)
            close(control_);
        if (log_ >= 0)
            close(log_);
    }

    bool Running() const { return pid_ > 0; }
    double Started() const { return started_; }
    void Say(const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(control_, text.data(), text.size()) < 0)
            std::perror("bench_tablestart: control line");
    }
    // Reads the log until `done` holds (asked after each read) or `limitMs`
    // passes; false then.
    bool ReadUntil(const std::function<bool()>& done, double limitMs)
    {
        const double end = NowMs() + limitMs;
        while (!done()) {
            const double left = end - NowMs();
            pollfd p{log_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left) + 1) <= 0)
                return false;
            char buf[8192];
            const ssize_t n = read(log_, buf, sizeof buf);
            if (n <= 0)
                return false;
            const double at = NowMs();
            partial_.append(buf, size_t(n));
            for (size_t eol; (eol = partial_.find('\n')) != std::string::npos; partial_.erase(0, eol + 1))
                lines_.push_back({at, partial_.substr(0, eol)});
        }
        return true;
    }
    size_t Size() const { return lines_.size(); }
    // Times of the lines from `from` on that start with `prefix`.
    std::vector<double> Times(const std::string& prefix, size_t from = 0) const
    {
        std::vector<double> out;
        for (size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].text.compare(0, prefix.size(), prefix) == 0)
                out.push_back(lines_[i].at);
        return out;
    }
    bool Has(const std::string& prefix, size_t from = 0) const { return !Times(prefix, from).empty(); }
    std::string Text() const
    {
        std::string all;
        for (const Line& l : lines_)
            all += l.text + "\n";
        return all;
    }

private:
    struct Line {
        double at;
        std::string text;
    };
    pid_t pid_ = -1;
    int control_ = -1, log_ = -1;
    double started_ = 0;
    std::string partial_;
    std::vector<Line> lines_;
};

// Busy loops on one core for as long as this lives.
class BusyCore {
public:
    explicit BusyCore(int core)
    {
        for (int i = 0; i < kBusyLoops; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(core, &set);
                sched_setaffinity(0, sizeof set, &set);
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            loops_.push_back(pid);
        }
    }
    ~BusyCore()
    {
        for (pid_t pid : loops_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> loops_;
};

// The table's window on the screen (centred on it), looked at every few
// milliseconds for as long as this lives: the times it changed.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& dir)
        : thread_([this, dir] {
              ScreenFile screen(dir);
              uint64_t last = 0;
              while (!stop_) {
                  if (screen.Ok()) {
                      const int left = (screen.Width() - kTableW) / 2, top = (screen.Height() - kTableH) / 2;
                      uint64_t hash = 1469598103934665603ull;
                      for (int y = top; y < top + kTableH; y += 8)
                          for (int x = left; x < left + kTableW; x += 8)
                              hash = (hash ^ screen.At(x, y)) * 1099511628211ull;
                      if (hash != last) {
                          last = hash;
                          std::lock_guard<std::mutex> lock(mutex_);
                          changes_.push_back(NowMs());
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~ScreenWatch()
    {
        stop_ = true;
        thread_.join();
    }
    // The longest spell without a change from `from` until `to`.
    double LongestStill(double from, double to)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        double longest = 0, last = from;
        for (double t : changes_) {
            if (t <= from)
                continue;
            longest = std::max(longest, std::min(t, to) - last);
            last = t;
            if (t >= to)
                break;
        }
        return longest;
    }

private:
    static constexpr int kTableW = 1280, kTableH = 734;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> changes_;
    std::thread thread_;
};

// The longest gap between consecutive times, `from` counting as the first.
double LongestGap(double from, const std::vector<double>& times)
{
    double longest = 0, last = from;
    for (double t : times) {
        longest = std::max(longest, t - last);
        last = t;
    }
    return longest;
}

struct Figures {
    double firstFrame = -1;  // the stand-in's start to the table's first frame
    double firstSeconds = -1;
    double firstPage = -1;
    double stillFirstSeconds = -1;  // the screen's longest still spell
    double stillFirstPage = -1;
    std::string failure;
};

Figures Session(ScreenWatch& screen, const std::string& dir, bool module, int core)
{
    Figures f;
    const int port = xvfbrun::FreePort();
    const std::string client = xvfbrun::PlaceClientWithPagesAt(TC_PROGRAM_PATH, dir, port, module);
    Standin lobby(client, port, core);
    if (!lobby.Running() || !lobby.ReadUntil([&] { return lobby.Has("connected"); }, kLimitMs)) {
        f.failure = "the client never connected";
        return f;
    }
    // The player, a member (user type 2) for automatic fire, at a lively table.
    for (const char* line : {"welcome 1001 3 0 0 2", "user 1001 3=2", "game scene", "game enter", "game auto 300"})
        lobby.Say(line);
    const double word = NowMs();
    if (!lobby.ReadUntil([&] { return lobby.Has("table: own cannon in place"); }, kLimitMs)) {
        f.failure = "the player was never seated";
        return f;
    }
    if (lobby.Times("first_frame:").empty()) {
        f.failure = "the table drew no frame";
        return f;
    }
    f.firstFrame = lobby.Times("first_frame:")[0] - lobby.Started();
    const std::string win = Output(std::string("'") + TC_SOURCE_DIR + "/scripts/table-window'");
    bool firing = false;
    for (int attempt = 0; attempt < 5 && !win.empty() && !firing; ++attempt) {
        std::system(("xdotool mousemove --window " + win + " " + std::to_string(kAimX) + " " + std::to_string(kAimY) +
                     " && xdotool windowfocus --sync " + win + " key a")
                        .c_str());
        firing = lobby.ReadUntil([&] { return lobby.Has(kFire); }, 10000);
    }
    if (!firing) {
        f.failure = "automatic fire never began";
        return f;
    }
    lobby.ReadUntil([&] { return !lobby.Times(kFire).empty() && lobby.Times(kFire).back() > word + kFirstSecondsMs; },
                    kLimitMs);
    const std::vector<double> shots = lobby.Times(kFire);
    // With the first shot after them: a stop at their end counts too.
    std::vector<double> early;
    for (double t : shots)
        if (early.empty() || early.back() <= word + kFirstSecondsMs)
            early.push_back(t);
    f.firstSeconds = early.size() > 1 ? LongestGap(early[0], early) : -1;
    // Not before the table's first frame: until then the splash stands there.
    f.stillFirstSeconds = screen.LongestStill(std::max(word, lobby.Times("first_frame:")[0]), word + kFirstSecondsMs);

    const size_t from = lobby.Size();
    const double asked = NowMs();
    lobby.Say("openurl http://127.0.0.1:" + std::to_string(port) + "/vip");
    size_t served = 0;
    const bool fired = lobby.ReadUntil(
        [&] {
            if (!served && lobby.Has(kPageServed, from))
                served = lobby.Size();
            return lobby.Times(kFire, from).size() >= size_t(kShotsWithPage) &&
                   (!module || (served && lobby.Times(kFire, served).size() >= size_t(kShotsAfterPage)));
        },
        kLimitMs);
    if (!fired) {
        f.failure = served || !module ? "the cannon stopped with the page" : "the page never came";
        return f;
    }
    f.firstPage = LongestGap(asked, lobby.Times(kFire, from));
    f.stillFirstPage = screen.LongestStill(asked, NowMs());
    lobby.Say("quit");
    lobby.ReadUntil([&] { return lobby.Has("client-exit"); }, kLimitMs);
    return f;
}

} // namespace

int main()
{
    char base[] = "/tmp/bench-tablestart-XXXXXX";
    if (!mkdtemp(base))
        return 1;
    // Gone once the server that keeps its screen there has ended.
    struct Remove {
        std::string dir;
        ~Remove() { std::system(("rm -rf '" + dir + "'").c_str()); }
    } removeAtEnd{base};
    benchdisplay::Xvfb xvfb(470, base);
    if (xvfb.Display().empty()) {
        std::printf("bench_tablestart: Xvfb did not start; nothing measured\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    // Our script packages' notices on the hour and the half hour would take
    // the pointer: a clock 30 s past one.
    const long past = long(std::time(nullptr) % 1800), ahead = (1830 - past) % 1800;
    char zone[32];
    std::snprintf(zone, sizeof zone, "TCQ-0:%02ld:%02ld", ahead / 60, ahead % 60);
    setenv("TZ", zone, 1);
    const int core = int(sysconf(_SC_NPROCESSORS_ONLN)) - 1;

    struct Kind {
        const char* name;
        bool module;
        bool loaded;
        std::vector<double> firstFrame, firstSeconds, firstPage, stillFirstSeconds, stillFirstPage;
    };
    std::vector<Kind> kinds = {{"engine quiet", true, false, {}, {}, {}, {}, {}},
                               {"no engine quiet", false, false, {}, {}, {}, {}, {}},
                               {"engine loaded", true, true, {}, {}, {}, {}, {}},
                               {"no engine loaded", false, true, {}, {}, {}, {}, {}}};
    ScreenWatch screen(base);
    int rc = 0;
    for (int run = 0; run < kRuns && rc == 0; ++run)
        for (Kind& k : kinds) {
            const std::string dir = std::string(base) + "/" + std::to_string(run) + (k.module ? "m" : "n") +
                                    (k.loaded ? "l" : "q");
            Figures f;
            {
                std::unique_ptr<BusyCore> busy = k.loaded ? std::make_unique<BusyCore>(core) : nullptr;
                f = Session(screen, dir, k.module, k.loaded ? core : -1);
            }
            if (!f.failure.empty()) {
                std::printf("bench_tablestart: a session (%s) failed: %s\n", k.name, f.failure.c_str());
                rc = 1;
                break;
            }
            std::printf("run %d, %s: first frame %.0f ms after the start; longest gap between shots %.0f ms in the "
                        "first 15 s, %.0f ms with the first page; longest still screen %.0f ms and %.0f ms\n",
                        run + 1, k.name, f.firstFrame, f.firstSeconds, f.firstPage, f.stillFirstSeconds,
                        f.stillFirstPage);
            std::fflush(stdout);
            k.firstFrame.push_back(f.firstFrame);
            k.firstSeconds.push_back(f.firstSeconds);
            k.firstPage.push_back(f.firstPage);
            k.stillFirstSeconds.push_back(f.stillFirstSeconds);
            k.stillFirstPage.push_back(f.stillFirstPage);
        }
    if (rc != 0)
        return rc;
    for (const Kind& k : kinds) {
        std::printf("tablestart %s first 15 s longest shot gap: %.0f ms\n", k.name, Median(k.firstSeconds));
        std::printf("tablestart %s first page longest shot gap: %.0f ms\n", k.name, Median(k.firstPage));
        std::printf("tablestart %s first 15 s longest still screen: %.0f ms\n", k.name, Median(k.stillFirstSeconds));
        std::printf("tablestart %s first page longest still screen: %.0f ms\n", k.name, Median(k.stillFirstPage));
        std::printf("tablestart %s first frame: %.0f ms\n", k.name, Median(k.firstFrame));
    }
    for (int loaded = 0; loaded < 2; ++loaded) {
        const Kind& with = kinds[size_t(2 * loaded)];
        const Kind& without = kinds[size_t(2 * loaded + 1)];
        const char* how = loaded ? "loaded" : "quiet";
        std::printf("tablestart %s first 15 s engine vs none ratio: %.2f\n", how,
                    Median(with.firstSeconds) / Median(without.firstSeconds));
        std::printf("tablestart %s first page engine vs none ratio: %.2f\n", how,
                    Median(with.firstPage) / Median(without.firstPage));
        std::printf("tablestart %s first 15 s still screen engine vs none ratio: %.2f\n", how,
                    Median(with.stillFirstSeconds) / Median(without.stillFirstSeconds));
        std::printf("tablestart %s first page still screen engine vs none ratio: %.2f\n", how,
                    Median(with.stillFirstPage) / Median(without.stillFirstPage));
    }
    return 0;
}
