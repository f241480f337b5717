#include "platform/Process.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace platform {

namespace {
std::atomic<bool> g_stop{false};
extern "C" void OnStopSignal(int) { g_stop = true; }
} // namespace

std::string ReadLinkWhole(const std::string& link, size_t room)
{
    std::string target(room, '\0');
    const ssize_t n = readlink(link.c_str(), &target[0], room);
    // A target that fills the room may have been cut short.
    if (n <= 0 || static_cast<size_t>(n) >= room)
        return std::string();
    target.resize(static_cast<size_t>(n));
    return target;
}

std::string ExecutablePath() { return ReadLinkWhole("/proc/self/exe", PATH_MAX); }

void InstallStopHandler()
{
    struct sigaction sa{};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool StopRequested() { return g_stop; }

} // namespace platform
