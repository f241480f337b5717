#include "wui/WebSandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/DebugLog.h"

extern char** environ;

namespace wui {

namespace {

// Where Debian's WebKit calls the tool.
const char kSandboxTool[] = "/usr/bin/bwrap";

// True when the program ends with status 0 within the time; one still
// running then is killed.
bool RunsCleanly(const std::vector<std::string>& argv, int timeoutMs)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (started != 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        usleep(2000);
    }
}

} // namespace

std::vector<std::string> WebSandboxTrial()
{
    return {kSandboxTool, "--die-with-parent", "--unshare-pid", "--unshare-uts", "--unshare-net", "--unshare-ipc",
            "--ro-bind",  "/",                 "/",             "--dev",         "/dev",          "--proc",
            "/proc",      "--tmpfs",           "/tmp",          "--",            "/bin/true"};
}

bool ChooseWebSandbox(const std::vector<std::string>& trial, int timeoutMs)
{
    if (RunsCleanly(trial, timeoutMs))
        return true;
    DebugLog("web: the sandbox cannot run on this machine (bubblewrap fails); pages run without it");
    return false;
}

} // namespace wui
