// What a started program gets of ours: its standard streams and what its
// start hands it on purpose, nothing else, however the descriptor came to
// us (inherited, or opened later without the close-on-exec mark by code
// that forgot it) and however the program is started (a spawn after the
// seal, or a fork whose child seals or closes what it is not handed, as
// the crash hook's does), each way also by its listing fallback alone.
#include "platform/Descriptors.h"

#include "support/HeldDescriptors.h"
#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Descriptors opened the plain way, without the mark: a pipe, a socket and
// a file.
struct Plain {
    int fds[4] = {-1, -1, -1, -1};
    explicit Plain(const std::string& file)
    {
        int ends[2];
        if (pipe(ends) == 0) {
            fds[0] = ends[0];
            fds[1] = ends[1];
        }
        fds[2] = socket(AF_UNIX, SOCK_STREAM, 0);
        fds[3] = open(file.c_str(), O_RDWR | O_CREAT, 0600);
    }
    ~Plain()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    std::vector<int> List() const { return std::vector<int>(std::begin(fds), std::end(fds)); }
};

bool Marked(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// The child's argv: a shell that prints which of the numbers it holds.
std::vector<std::string> Lister(const std::vector<int>& fds)
{
    std::vector<std::string> args = {"/bin/sh", "-c", "for fd; do [ -e /proc/self/fd/$fd ] && echo $fd; done; exit 0",
                                     "sh"};
    for (int fd : fds)
        args.push_back(std::to_string(fd));
    return args;
}

// A start: runs argv with its stdout on `out`; extra (when >= 0) is handed
// to it on purpose as descriptor `as`. The child's id.
using Start = std::function<pid_t(const std::vector<std::string>& argv, int out, int extra, int as)>;

std::vector<char*> Argv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A plain spawn (it runs no fork handlers).
pid_t Spawn(const std::vector<std::string>& args, int out, int extra, int as)
{
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, out, 1);
    if (extra >= 0)
        posix_spawn_file_actions_adddup2(&io, extra, as);
    std::vector<char*> argv = Argv(args);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&io);
    return pid;
}

// Ours: seal, then spawn.
template <void (*Seal)()>
pid_t SealThenSpawn(const std::vector<std::string>& args, int out, int extra, int as)
{
    Seal();
    return Spawn(args, out, extra, as);
}

// Fork, seal in the child, put in place what it hands on, exec.
pid_t ForkSealAndExec(const std::vector<std::string>& args, int out, int extra, int as)
{
    std::vector<char*> argv = Argv(args);
    const pid_t pid = fork();
    if (pid == 0) {
        platform::SealDescriptors();
        dup2(out, 1);
        if (extra >= 0)
            dup2(extra, as);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Fork, close in the child all but what it hands on, put that in place, exec.
template <void (*Close)(const int*, int)>
pid_t ForkCloseAndExec(const std::vector<std::string>& args, int out, int extra, int as)
{
    std::vector<char*> argv = Argv(args);
    const pid_t pid = fork();
    if (pid == 0) {
        const int kept[] = {out, extra};
        Close(kept, extra >= 0 ? 2 : 1);
        dup2(out, 1);
        if (extra >= 0) {
            dup2(extra, as);
            close(extra);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Which of `fds` the started child holds.
std::string HeldByChild(const Start& start, const std::vector<int>& fds, int extra = -1, int as = -1)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return "no pipe";
    std::vector<int> asked = fds;
    if (extra >= 0)
        asked.push_back(as);
    const pid_t pid = start(Lister(asked), out[1], extra, as);
    close(out[1]);
    if (pid <= 0) {
        close(out[0]);
        return "the child did not run";
    }
    // What it says ends when it ends; a child that hangs is given up on.
    const auto bound = std::chrono::seconds(30);
    std::string said;
    bool closed = false;
    testsupport::Until(
        [&] {
            char buf[256];
            for (pollfd p{out[0], POLLIN, 0}; !closed && poll(&p, 1, 0) > 0;) {
                const ssize_t n = read(out[0], buf, sizeof buf);
                if (n > 0)
                    said.append(buf, size_t(n));
                else
                    closed = true;
            }
            return closed;
        },
        bound);
    close(out[0]);
    int status = -1;
    const ::testing::AssertionResult ended = testsupport::Reaped("the child", pid, status, bound);
    if (!closed)
        return "the child did not close its output within 30 s";
    if (!ended)
        return ended.message();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not run";
    std::istringstream lines(said);
    std::string held, line;
    while (std::getline(lines, line))
        held += (held.empty() ? "" : " ") + line;
    return held;
}

} // namespace

TEST(Descriptors, AStartedProgramGetsNothingButWhatItIsHanded)
{
    TempDir dir;
    const struct {
        const char* name;
        Start start;
        bool seals;  // the parent's descriptors carry the mark after the start
    } starts[] = {
        {"sealed, then spawned", SealThenSpawn<platform::SealDescriptors>, true},
        {"sealed by listing, then spawned", SealThenSpawn<platform::SealDescriptorsByListing>, true},
        {"forked, sealed in the child and exec'd", ForkSealAndExec, false},
        {"forked, closed in the child and exec'd", ForkCloseAndExec<platform::CloseDescriptorsBut>, false},
        {"forked, closed by listing in the child and exec'd",
         ForkCloseAndExec<platform::CloseDescriptorsButByListing>, false},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        // Stands for what whoever started us left open to us: the lowest
        // numbers, from 3 up.
        Plain inherited(dir / "inherited");
        // Opened later by code that forgot the mark.
        Plain later(dir / "later");
        // Each way starts from nothing marked, so that each must reach every
        // number by itself, the lowest ones too.
        for (int fd : testsupport::HeldDescriptors())
            fcntl(fd, F_SETFD, 0);
        std::vector<int> ours = testsupport::HeldDescriptors();
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(ours.front(), 3);
        for (int fd : inherited.List())
            ASSERT_NE(std::find(ours.begin(), ours.end(), fd), ours.end()) << fd;
        EXPECT_EQ(HeldByChild(s.start, ours), "");
        if (s.seals)
            for (int fd : testsupport::HeldDescriptors())
                EXPECT_TRUE(Marked(fd)) << fd;
        // What the start hands on purpose still arrives, and only that.
        const int handed = later.fds[1], as = 200;
        EXPECT_EQ(HeldByChild(s.start, ours, handed, as), std::to_string(as));
        // The standard streams stay as they were.
        for (int fd = 0; fd <= 2; ++fd)
            EXPECT_FALSE(Marked(fd)) << fd;
    }
}
