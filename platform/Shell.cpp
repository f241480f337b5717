#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

extern char** environ;

namespace platform {

bool ShellOpen(const std::string& target)
{
    if (target.empty() || target.find('\0') != std::string::npos)
        return false;
    const char* opener = std::getenv("TC_SHELL_OPENER");
    std::string prog = opener && *opener ? opener : "xdg-open";
    // "--" would be taken as a file by xdg-open; a leading "-" is refused instead.
    if (target[0] == '-')
        return false;
    char* argv[] = {prog.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open returns at once after handing over; reap it so no zombie is left.
    int st = 0;
    waitpid(pid, &st, 0);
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
