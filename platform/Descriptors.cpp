#include "platform/Descriptors.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace platform {

namespace {

const int kFirstSealed = 3;

void Seal(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

struct Kept {
    const int* fds;
    int count;
    bool Holds(int fd) const
    {
        for (int i = 0; i < count; ++i)
            if (fds[i] == fd)
                return true;
        return false;
    }
};

// Calls act on every descriptor above 2 that /proc/self/fd lists, but the
// listing's own. False when there is no listing. Only system calls: no
// allocation, no stdio, no locks.
template <class Act>
bool ForEachListed(Act act)
{
    const int dir =
        static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir < 0)
        return false;
    alignas(8) char buf[4096];
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            // linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            uint16_t length;
            __builtin_memcpy(&length, buf + at + 16, sizeof length);
            const char* name = buf + at + 19;
            int fd = 0;
            bool number = *name != '\0';
            for (const char* p = name; *p && number; ++p) {
                number = *p >= '0' && *p <= '9';
                fd = fd * 10 + (*p - '0');
            }
            if (number && fd >= kFirstSealed && fd != dir)
                act(fd);
            at += length;
        }
    }
    close(dir);
    return true;
}

// Every number the limit allows, where neither the call nor /proc helps.
template <class Act>
void ForEachPossible(Act act)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    for (rlim_t fd = kFirstSealed; fd < limit.rlim_cur; ++fd)
        act(static_cast<int>(fd));
}

bool CloseRange(unsigned first, unsigned last) { return syscall(SYS_close_range, first, last, 0U) == 0; }

// Openings share it, a launch holds it alone. A launch waiting keeps new
// openings out: several threads' openings that overlap must not hold a
// launch off for ever.
pthread_rwlock_t* LaunchLock()
{
    static pthread_rwlock_t* lock = [] {
        static pthread_rwlock_t made;
        pthread_rwlockattr_t attr;
        pthread_rwlockattr_init(&attr);
        pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&made, &attr);
        pthread_rwlockattr_destroy(&attr);
        return &made;
    }();
    return lock;
}

} // namespace

void SealDescriptors()
{
    if (syscall(SYS_close_range, kFirstSealed, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (!ForEachListed(Seal))
        ForEachPossible(Seal);
}

void SealDescriptorsByListing() { ForEachListed(Seal); }

void CloseDescriptorsBut(const int* kept, int count)
{
    // The kept ones in order, so that each gap between them goes in one call.
    int sorted[kMaxKept];
    int n = 0;
    for (int i = 0; i < count && n < kMaxKept; ++i) {
        int fd = kept[i];
        if (fd < kFirstSealed)
            continue;
        int at = n++;
        for (; at > 0 && sorted[at - 1] > fd; --at)
            sorted[at] = sorted[at - 1];
        sorted[at] = fd;
    }
    unsigned from = kFirstSealed;
    bool closed = true;
    for (int i = 0; i < n && closed; ++i) {
        const unsigned fd = static_cast<unsigned>(sorted[i]);
        if (fd > from)
            closed = CloseRange(from, fd - 1);
        if (fd + 1 > from)
            from = fd + 1;
    }
    if (closed && CloseRange(from, ~0U))
        return;
    CloseDescriptorsButByListing(sorted, n);
}

void CloseDescriptorsButByListing(const int* kept, int count)
{
    const Kept keep{kept, count};
    // Closing while listing may let the listing skip a number: list again
    // until a pass finds nothing more to close.
    for (bool again = true; again;) {
        again = false;
        const bool listed = ForEachListed([&](int fd) {
            if (!keep.Holds(fd)) {
                close(fd);
                again = true;
            }
        });
        if (!listed) {
            ForEachPossible([&](int fd) {
                if (!keep.Holds(fd))
                    close(fd);
            });
            return;
        }
    }
}

UnmarkedOpening::UnmarkedOpening() { pthread_rwlock_rdlock(LaunchLock()); }

UnmarkedOpening::~UnmarkedOpening() { pthread_rwlock_unlock(LaunchLock()); }

SealedLaunch::SealedLaunch()
{
    pthread_rwlock_wrlock(LaunchLock());
    SealDescriptors();
}

SealedLaunch::~SealedLaunch() { pthread_rwlock_unlock(LaunchLock()); }

} // namespace platform
