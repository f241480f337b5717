// Start-up time of the client under Xvfb: from exec to the splash's first
// frame and to the table's first frame, against a bare SDL program that opens
// a window and presents once, and against the floor of the table's start-up:
// that bare window plus decoding every picture the client preloads (the
// resource list's and the table's art lists', which it decodes ahead) on the
// resource manager's two threads, measured in the same run. The client's
// start-up trace ("startup: <step> <ms>") is timed as it arrives, so the
// output also says where the milliseconds between the two go.
#include "app/ResManager2.h"
#include "bench/support/BenchXvfb.h"
#include "base/AppSettings.h"
#include "clan/DecodedFiles.h"
#include "clan/RecordingCanvas.h"
#include "program/GameApp.h"

#include <SDL.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRuns = 5;
// A client that has not drawn its table by then is stuck (a message box, a
// missing file): it is killed and the bench fails instead of waiting for ever.
const double kClientLimitMs = 30000;
const char* const kFirstFrame = "first_frame:";
const char* const kTraceMarker = "startup: ";
const char* const kSplashStep = "splash";
const char* const kFramesDrawn = "frames_drawn: ";
// How long the idle table is watched.
const double kIdleMs = 3000;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The baseline: an SDL window with a renderer, cleared and presented once.
int SdlBaseline()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* w = SDL_CreateWindow("baseline", 0, 0, 1280, 734, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r)
        return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 80, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::fprintf(stderr, "%s 0\n", kFirstFrame);
    std::fflush(stderr);
    SDL_Delay(200);
    SDL_Quit();
    return 0;
}

struct Run {
    double firstFrame = -1;  // exec to the first-frame marker
    // Each trace step in arrival order: exec to the line's arrival.
    std::vector<std::pair<std::string, double>> steps;
    std::string output;      // what the program wrote, for a failure's report
};

// A program started with its stderr on a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    double t0 = 0;
    size_t scanned = 0;
};

Child Start(const std::vector<std::string>& argv)
{
    Child child;
    int fds[2];
    if (pipe(fds) != 0)
        return child;
    child.t0 = NowMs();
    child.pid = fork();
    if (child.pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    child.fd = fds[0];
    return child;
}

// Reads the child's output into `run` until `done` holds, the output ends or
// `limitMs` (since exec) passes.
template <class Done>
void ReadUntil(Child& child, Run& run, double limitMs, Done done)
{
    char buf[4096];
    while (!done()) {
        const double left = limitMs - (NowMs() - child.t0);
        pollfd p{child.fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left) + 1) <= 0)
            return;
        ssize_t n = read(child.fd, buf, sizeof buf);
        if (n <= 0)
            return;
        const double at = NowMs() - child.t0;
        run.output.append(buf, static_cast<size_t>(n));
        // Whole lines only: a trace line split over two reads counts once.
        size_t eol;
        while ((eol = run.output.find('\n', child.scanned)) != std::string::npos) {
            const std::string line = run.output.substr(child.scanned, eol - child.scanned);
            child.scanned = eol + 1;
            if (line.compare(0, std::char_traits<char>::length(kTraceMarker), kTraceMarker) == 0) {
                std::string step = line.substr(std::char_traits<char>::length(kTraceMarker));
                step = step.substr(0, step.find(' '));
                run.steps.emplace_back(step, at);
            }
            if (run.firstFrame < 0 && line.find(kFirstFrame) != std::string::npos)
                run.firstFrame = at;
        }
    }
}

void Finish(Child& child)
{
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.fd);
}

// Runs a program until it writes the first-frame marker on stderr (then kills
// it) or until the time limit passes (then kills it and reports -1).
Run TimeToFirstFrame(const std::vector<std::string>& argv)
{
    Run run;
    Child child = Start(argv);
    if (child.pid < 0)
        return run;
    ReadUntil(child, run, kClientLimitMs, [&run] { return run.firstFrame >= 0; });
    Finish(child);
    return run;
}

// CPU milliseconds the process has used so far.
double CpuMs(pid_t pid)
{
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char text[2048] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const char* p = std::strrchr(text, ')');
    if (!p || n == 0)
        return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The client at its idle table (no lobby): CPU per drawn frame over a few
// seconds, and the frames per second it drew. False when it did not run.
bool IdleCost(double& cpuPerFrame, double& framesPerSecond)
{
    Run run;
    Child child = Start({TC_CLIENT_PATH});
    ReadUntil(child, run, kClientLimitMs, [&run] { return run.firstFrame >= 0; });
    if (run.firstFrame < 0) {
        Finish(child);
        return false;
    }
    const double cpu0 = CpuMs(child.pid), wall0 = NowMs();
    const double until = NowMs() - child.t0 + kIdleMs;
    ReadUntil(child, run, until, [] { return false; });
    const double cpu1 = CpuMs(child.pid), wall1 = NowMs();
    // A polite stop, so that the client says how many frames it drew.
    kill(child.pid, SIGTERM);
    const size_t at = run.output.size();
    ReadUntil(child, run, NowMs() - child.t0 + kClientLimitMs,
              [&] { return run.output.find(kFramesDrawn, at) != std::string::npos &&
                           run.output.find('\n', run.output.find(kFramesDrawn, at)) != std::string::npos; });
    Finish(child);
    const size_t pos = run.output.find(kFramesDrawn, at);
    if (pos == std::string::npos || cpu0 < 0 || cpu1 < 0)
        return false;
    const double frames = std::atof(run.output.c_str() + pos + std::strlen(kFramesDrawn));
    if (frames <= 0)
        return false;
    // The frames after the last sample are few next to the idle seconds'.
    const double seconds = (NowMs() - wall0) / 1000;
    framesPerSecond = frames / seconds;
    cpuPerFrame = (cpu1 - cpu0) / (framesPerSecond * (wall1 - wall0) / 1000);
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The program's own preload, as the client runs it, on a canvas that only
// records, with the art lists' pictures decoded ahead on the same two
// threads: the decoding floor of the table's start-up. Milliseconds.
double DecodePreloaded(const std::string& resourcesXml, const std::vector<std::string>& artLists)
{
    clan::RecordingCanvas canvas;
    ResManager2 res;
    const double t0 = NowMs();
    res.Load(resourcesXml);
    res.SetCanvas(&canvas);
    res.WillDecodeAhead();
    std::thread textures(&ResManager2::DecodeTextures, &res);
    std::thread images(&ResManager2::DecodeImages, &res);
    res.DecodeAhead(artLists);
    while (!res.PreloadStep())
        res.WaitForDecoded(5);
    // The decoders end once every queued file is decoded.
    textures.join();
    images.join();
    const double t = NowMs() - t0;
    clan::DecodedFiles::instance().clear();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--sdl-baseline")
        return SdlBaseline();

    auto xvfb = std::make_unique<benchdisplay::Xvfb>(90);
    if (xvfb->Display().empty()) {
        std::printf("bench_startup: Xvfb did not start; nothing measured\n");
        return 1;
    }
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    GetGlobalSettings().ParseCommandLine({TC_CLIENT_PATH}, TC_CLIENT_PATH);
    const std::string resourcesXml = GetGlobalSettings().GetResourcesXmlPath();
    std::vector<std::string> artLists;
    for (const std::string& list : GameApp::ArtLists())
        artLists.push_back(GetGlobalSettings().GetResourcesDir() + list);

    // Interleaved, so that all three see the same machine load.
    std::vector<double> baseline, splash, table, decode, listDecode;
    std::map<std::string, std::vector<double>> steps;
    std::vector<std::string> order;
    DecodePreloaded(resourcesXml, artLists);  // warms the file cache
    int rc = 0;
    for (int i = 0; i < kRuns && rc == 0; ++i) {
        baseline.push_back(TimeToFirstFrame({argv[0], "--sdl-baseline"}).firstFrame);
        decode.push_back(DecodePreloaded(resourcesXml, artLists));
        listDecode.push_back(DecodePreloaded(resourcesXml, {}));
        Run client = TimeToFirstFrame({TC_CLIENT_PATH});
        if (client.firstFrame < 0) {
            std::printf("bench_startup: the client drew no table within %.0f s; it wrote:\n%s\n",
                        kClientLimitMs / 1000, client.output.c_str());
            rc = 1;
            break;
        }
        table.push_back(client.firstFrame);
        double previous = 0;
        for (const auto& s : client.steps) {
            if (!steps.count(s.first))
                order.push_back(s.first);
            steps[s.first].push_back(s.second - previous);
            previous = s.second;
            if (s.first == kSplashStep)
                splash.push_back(s.second);
        }
    }
    double idleCpu = -1, idleFps = -1;
    if (rc == 0 && !IdleCost(idleCpu, idleFps))
        std::printf("bench_startup: the idle client did not report its frames\n");
    xvfb.reset();
    if (rc != 0 || *std::min_element(baseline.begin(), baseline.end()) < 0) {
        std::printf("bench_startup: a run failed; nothing measured\n");
        return 1;
    }

    std::printf("start-up trace (median ms of each step, exec to the step's end):\n");
    for (const std::string& s : order)
        std::printf("  %-24s %7.1f\n", s.c_str(), Median(steps[s]));
    const double b = Median(baseline), c = Median(table), s = Median(splash), d = Median(decode);
    std::printf("sdl_window_first_frame: %.1f ms\n", b);
    std::printf("preload_decode_2t: %.1f ms\n", d);
    // For the record: the resource list's preload alone, without the art lists.
    std::printf("resource_list_decode_2t: %.1f ms\n", Median(listDecode));
    std::printf("startup_to_splash: %.1f ms\n", s);
    std::printf("startup_to_first_frame: %.1f ms\n", c);
    std::printf("startup_vs_sdl_window ratio: %.2f\n", c / b);
    if (s > 0)
        std::printf("splash_vs_sdl_window ratio: %.2f\n", s / b);
    if (idleCpu >= 0) {
        std::printf("idle_table_frames_per_s: %.1f frames/s\n", idleFps);
        std::printf("idle_table_cpu_ms_per_frame: %.2f ms\n", idleCpu);
    }
    std::printf("table_vs_floor ratio: %.2f\n", c / (b + d));
    return 0;
}
