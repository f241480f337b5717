// Start-up time of the client: from exec to its first presented frame, under
// Xvfb, against a bare SDL program that opens a window and presents once.
#include <SDL.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kRuns = 5;
const char* const kMarker = "first_frame:";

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
    std::fprintf(stderr, "%s 0\n", kMarker);
    std::fflush(stderr);
    SDL_Delay(200);
    SDL_Quit();
    return 0;
}

// Milliseconds from exec until the program writes the marker on stderr; -1 on failure.
double TimeToFirstFrame(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    double t0 = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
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
    std::string seen;
    char buf[4096];
    double result = -1;
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        seen.append(buf, static_cast<size_t>(n));
        if (seen.find(kMarker) != std::string::npos) {
            result = NowMs() - t0;
            break;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    return result;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--sdl-baseline")
        return SdlBaseline();

    // Our own X server, so that neither run pays for starting it.
    int display = 90 + static_cast<int>(getpid() % 100);
    std::string disp = ":" + std::to_string(display);
    pid_t xvfb = fork();
    if (xvfb == 0) {
        execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        usleep(100000);
        ready = std::system(("xdpyinfo -display " + disp + " >/dev/null 2>&1").c_str()) == 0;
    }
    if (!ready) {
        std::printf("bench_startup: Xvfb did not start; nothing measured\n");
        kill(xvfb, SIGTERM);
        return 0;
    }
    setenv("DISPLAY", disp.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");

    std::vector<double> client, baseline;
    for (int i = 0; i < kRuns; ++i) {
        baseline.push_back(TimeToFirstFrame({argv[0], "--sdl-baseline"}));
        client.push_back(TimeToFirstFrame({TC_CLIENT_PATH}));
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);

    double c = Median(client), b = Median(baseline);
    std::printf("sdl_window_first_frame: %.1f ms\n", b);
    std::printf("startup_to_first_frame: %.1f ms\n", c);
    if (c > 0 && b > 0)
        std::printf("startup_vs_sdl_window ratio: %.2f\n", c / b);
    return 0;
}
