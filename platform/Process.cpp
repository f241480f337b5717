/*
 * Small process helpers over Linux's /proc and POSIX signals: reading a link while refusing a
 * target that may be cut short, listing a folder's all-digit entries, and a stop flag that the
 * signal handler sets and StopRequested reads.
 */
#include "platform/Process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<bool> g_stop{false};
extern "C" void OnStopSignal(int) { g_stop = true; }
} // namespace

std::string ReadLinkWhole(const std::string& link, size_t room)
{
    // readlink writes no closing NUL and returns the byte count, so the string is sized to room
    // first and cut to n afterwards.
    std::string target(room, '\0');
    const ssize_t n = readlink(link.c_str(), &target[0], room);
    // A target that fills the room may have been cut short.
    if (n <= 0 || static_cast<size_t>(n) >= room)
        return std::string();
    target.resize(static_cast<size_t>(n));
    return target;
}

std::string ExecutablePath() { return ReadLinkWhole("/proc/self/exe", PATH_MAX); }

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<long> NumberedEntries(const std::string& folder)
{
    std::vector<long> numbers;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return numbers;
    while (const dirent* e = readdir(dir))
        if (AllDigits(e->d_name))
            numbers.push_back(std::atol(e->d_name));
    closedir(dir);
    return numbers;
}

void InstallStopHandler()
{
    // sa_flags stays zero from the value-initialisation, so there is no SA_RESTART: a blocking
    // call cut into by SIGINT or SIGTERM fails with EINTR.
    struct sigaction sa{};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool StopRequested() { return g_stop; }

} // namespace platform
