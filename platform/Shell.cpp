#include "platform/Shell.h"

#include "platform/ChildStart.h"

#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {

namespace {
std::mutex g_openersMutex;
std::vector<pid_t> g_openers; // started and not yet reaped
} // namespace

void ReapFinishedOpeners()
{
    std::lock_guard<std::mutex> lock(g_openersMutex);
    for (auto it = g_openers.begin(); it != g_openers.end();) {
        int st = 0;
        pid_t r = waitpid(*it, &st, WNOHANG);
        // Gone also when someone else reaped it (ECHILD).
        if (r == *it || (r < 0 && errno != EINTR))
            it = g_openers.erase(it);
        else
            ++it;
    }
}

bool ShellOpen(const std::string& target)
{
    if (target.empty() || target.find('\0') != std::string::npos)
        return false;
    const char* opener = std::getenv("TC_SHELL_OPENER");
    std::string prog = opener && *opener ? opener : "xdg-open";
    // "--" would be taken as a file by xdg-open; a leading "-" is refused instead.
    if (target[0] == '-')
        return false;
    ChildStart start;
    start.argv = {prog, target};
    ReapFinishedOpeners();
    const pid_t pid = StartChild(start);
    if (pid < 0)
        return false;
    // An opener may take its time (or hang); the caller does not wait for it.
    std::lock_guard<std::mutex> lock(g_openersMutex);
    g_openers.push_back(pid);
    return true;
}

bool IsWebUrl(const std::string& text)
{
    auto starts = [&](const char* p) {
        size_t i = 0;
        for (; p[i]; ++i)
            if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != p[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

} // namespace platform
