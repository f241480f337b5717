/*
 * Starts a program through posix_spawnp so that it gets only the descriptors a ChildStart names.
 * Each given stream and handed descriptor is first copied close-on-exec to a number at or above
 * firstClosed. File actions then dup2 the copies into 0–2 and 3 upward and close everything from
 * firstClosed up in the child. The parent closes its copies whether or not the start succeeds,
 * keeping errno.
 */
#include "platform/ChildStart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

pid_t StartChild(const ChildStart& start)
{
    // With no argv[0] there is no program to look up, so the call fails with EINVAL.
    if (start.argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Everything from here up is closed in the child.
    const int firstClosed = ChildStart::kFirstHanded + static_cast<int>(start.handed.size());
    // Each descriptor handed goes through a copy above that, so that placing
    // one never overwrites another before it is placed.
    std::vector<int> copies;
    auto copy = [&](int fd) {
        // For example, with two handed descriptors firstClosed is 5, so every copy is 5 or above
        // and a dup2 into 3 or 4 cannot overwrite a source still waiting to be placed.
        const int c = fcntl(fd, F_DUPFD_CLOEXEC, firstClosed);
        if (c >= 0)
            copies.push_back(c);
        return c;
    };
    auto closeCopies = [&] {
        const int saved = errno;
        for (int c : copies)
            close(c);
        errno = saved;
    };
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    bool ready = true;
    for (int stream = 0; stream < 3 && ready; ++stream) {
        const int given = start.streams[stream];
        // kOurs adds no action, so the child keeps the stream as we have it.
        if (given == ChildStart::kNothing) {
            ready = posix_spawn_file_actions_addopen(&io, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY,
                                                     0) == 0;
        } else if (given >= 0) {
            const int c = copy(given);
            ready = c >= 0 && posix_spawn_file_actions_adddup2(&io, c, stream) == 0;
        }
    }
    for (size_t i = 0; i < start.handed.size() && ready; ++i) {
        const int c = copy(start.handed[i]);
        ready = c >= 0 && posix_spawn_file_actions_adddup2(&io, c, ChildStart::kFirstHanded + static_cast<int>(i)) == 0;
    }
    // The copies themselves are at firstClosed or above, so this also closes them in the child
    // after their dup2.
    if (ready)
        ready = posix_spawn_file_actions_addclosefrom_np(&io, firstClosed) == 0;
    if (!ready) {
        posix_spawn_file_actions_destroy(&io);
        closeCopies();
        return -1;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Process group 0 makes the child the leader of a new group, and the empty mask leaves no
    // signal blocked.
    if (start.ownGroup) {
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setsigmask(&attr, &none);
    }
    std::vector<char*> argv;
    for (const std::string& a : start.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &io, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&io);
    // The parent's copies are not needed once the child exists, and they are not needed after a
    // failed start either.
    closeCopies();
    if (started != 0) {
        // posix_spawnp returns its error number instead of setting errno.
        errno = started;
        return -1;
    }
    return pid;
}

} // namespace platform
