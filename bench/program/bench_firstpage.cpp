// The table's longest frame while the first page of a session opens, against
// the same for the second page of that session, under Xvfb. The first page
// is a session's once only, so each session is a process of its own (this
// program again), on the bench's one X server: the browser gets ready as the
// program readies it before the table shows (or, for the record, is left
// unready, as before the program readied it), the table is up, then the
// first page opens in a web dialog, closes, and the second opens. The table
// is the sea with a crowd of fish and bullets, in the client's frame loop:
// the frame, a 1 ms wait for input, the toolkit's pump. A page is open from
// the frame that opens its dialog until a second after the page has loaded
// (it says so), so that its first drawing counts too. The sessions of both
// kinds take turns, so all see the same machine load; figures are medians.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/AppSettings.h"
#include "bench/support/BenchSea.h"
#include "bench/support/BenchWeb.h"
#include "bench/support/BenchClock.h"
#include "bench/support/BenchXvfb.h"
#include "program/GameApp.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/NativeWindow.h"
#include "wui/WebEngine.h"
#include "wui/WebSandbox.h"
#include "wui/wuiWebDlg.h"

namespace {

const int kRuns = 5;
const char kSessionFlag[] = "--session";
const char kPrepared[] = "prepared", kUnprepared[] = "unprepared";
// The table plays this long before anything else, as a player's first
// seconds at it do.
const double kSettleMs = 1000;
// Bounds on what is waited for: the sandbox's answer, the browser getting
// ready, a page loading.
const double kLimitMs = 60000;
// A page counts as opening until this long after it has loaded.
const double kAfterLoadMs = 1000;
const double kAfterCloseMs = 300;
const char kResultMarker[] = "session:";

using benchclock::Median;
using benchclock::NowMs;

const char kPage[] = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head>"
                     "<body style=\"margin:0;background:#fff4d6;font-family:sans-serif\"><h1>VIP</h1>"
                     "<p>A short page with a heading, some text and a link.</p>"
                     "<p><a href=\"vornix://CloseMyself\">close</a></p><script>fetch('/ready');</script></body></html>";

class BenchApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

// The client's frame loop with the sea as its table.
class FrameLoop {
public:
    // Runs frames until `done` holds (asked after each) or `limitMs` passes;
    // `first` runs within the first frame. The longest frame in ms, or -1 when
    // `done` never held.
    double Run(const std::function<bool()>& done, double limitMs, const std::function<void()>& first = nullptr)
    {
        double longest = 0;
        const double t0 = NowMs();
        for (bool firstFrame = true;; firstFrame = false) {
            const double start = NowMs();
            sea_.Frame(static_cast<int>(start - last_));
            last_ = start;
            if (firstFrame && first)
                first();
            usleep(1000);
            wui::KeepAlive::Process();
            longest = std::max(longest, NowMs() - start);
            if (done())
                return longest;
            if (NowMs() - t0 > limitMs)
                return -1;
        }
    }
    // Runs frames for `ms`; the longest.
    double RunFor(double ms)
    {
        const double until = NowMs() + ms;
        return Run([until] { return NowMs() >= until; }, ms + kLimitMs);
    }

private:
    benchtable::BusySea sea_;
    double last_ = NowMs();
};

// The longest frame from the one that opens the page's dialog until a while
// after the page has loaded; the dialog is closed afterwards. -1 when the
// page did not load.
double LongestFrameWithPage(BenchApp& app, FrameLoop& loop, benchweb::Pages& server)
{
    const int before = server.Requests("/ready");
    double loaded = -1;
    const double longest = loop.Run(
        [&] {
            if (loaded < 0 && server.Requests("/ready") > before)
                loaded = NowMs();
            return loaded >= 0 && NowMs() - loaded >= kAfterLoadMs;
        },
        kLimitMs, [&] { app.OpenWebWindow(server.Url("/page"), 0, 0); });
    for (const auto& d : app.GetWebWindows())
        if (!d->IsClosed())
            d->GetHostWindow()->SendClose();
    loop.RunFor(kAfterCloseMs);
    return longest;
}

// One session: prints the longest frames while the browser got ready (0 when
// it was left unready), with the first page and with the second.
int Session(bool prepare)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return 1;
    GetGlobalSettings().ParseCommandLine({TC_PROGRAM_PATH}, TC_PROGRAM_PATH);
    wui::SetWebEngineModule(TC_WEBKIT_MODULE);
    // As in the program: the toolkit's windows are up with the table, and the
    // sandbox is decided from the program's start.
    wui::NativeBackend::Get();
    wui::WebSandbox::ForProgram().Start();
    // As the program behind its splash: a step, a few milliseconds' wait.
    double longestStep = 0;
    if (prepare)
        for (bool ready = false; !ready;) {
            const double start = NowMs();
            ready = wui::ReadyWebEngineStep();
            longestStep = std::max(longestStep, NowMs() - start);
            usleep(5000);
        }
    benchweb::Pages server;
    server.Page("/page", kPage);
    benchtable::SetUpSea();
    BenchApp app;
    app.InstallHooks();
    FrameLoop loop;
    loop.RunFor(kSettleMs);
    if (loop.Run([] { return wui::WebSandbox::ForProgram().Ask() != wui::WebSandbox::Answer::Pending; },
                 kLimitMs) < 0)
        return 1;
    const double first = LongestFrameWithPage(app, loop, server);
    const double second = LongestFrameWithPage(app, loop, server);
    wui::StopReadyingWebEngine();
    wui::WebSandbox::ForProgram().Stop();
    std::printf("%s %.1f %.1f %.1f\n", kResultMarker, longestStep, first, second);
    return first < 0 || second < 0 ? 1 : 0;
}

// This program's own path; empty when it cannot be read.
std::string SelfPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

struct SessionFigures {
    double preparing = -1, first = -1, second = -1;
    std::string output;
};

SessionFigures RunSession(const std::string& self, const char* kind)
{
    SessionFigures f;
    if (FILE* p = popen(("'" + self + "' " + kSessionFlag + " " + kind + " 2>&1").c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            f.output += line;
            if (std::strncmp(line, kResultMarker, sizeof kResultMarker - 1) == 0 &&
                std::sscanf(line + sizeof kResultMarker - 1, "%lf %lf %lf", &f.preparing, &f.first, &f.second) != 3)
                f.first = -1;
        }
        if (pclose(p) != 0)
            f.first = -1;
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kSessionFlag) == 0)
        return Session(std::strcmp(argv[2], kPrepared) == 0);

    benchdisplay::Xvfb xvfb(390);
    if (xvfb.Display().empty()) {
        std::printf("bench_firstpage: Xvfb did not start; nothing measured\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    const std::string self = SelfPath();
    std::vector<double> preparing, first, second, unpreparedFirst, unpreparedSecond;
    for (int i = 0; i < kRuns; ++i) {
        for (const char* kind : {kPrepared, kUnprepared}) {
            const SessionFigures f = RunSession(self, kind);
            if (f.first < 0 || f.second < 0) {
                std::printf("bench_firstpage: a %s session failed; it wrote:\n%s\n", kind, f.output.c_str());
                return 1;
            }
            const bool prepared = kind == kPrepared;
            std::printf("run %d, %s: longest step %.1f ms while getting ready behind the splash, longest frame "
                        "%.1f ms with the first page, %.1f ms with the second\n",
                        i + 1, kind, f.preparing, f.first, f.second);
            if (prepared) {
                preparing.push_back(f.preparing);
                first.push_back(f.first);
                second.push_back(f.second);
            } else {
                unpreparedFirst.push_back(f.first);
                unpreparedSecond.push_back(f.second);
            }
        }
    }
    const double p = Median(preparing), f = Median(first), s = Median(second);
    const double uf = Median(unpreparedFirst), us = Median(unpreparedSecond);
    std::printf("firstpage first page longest frame: %.1f ms\n", f);
    std::printf("firstpage second page longest frame: %.1f ms\n", s);
    std::printf("firstpage first vs second ratio: %.2f\n", f / s);
    std::printf("firstpage getting ready behind the splash longest step: %.1f ms\n", p);
    std::printf("firstpage unprepared first page longest frame: %.1f ms\n", uf);
    std::printf("firstpage unprepared first vs second ratio: %.2f\n", uf / us);
    return 0;
}
