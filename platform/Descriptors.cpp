#include "platform/Descriptors.h"

#include <fcntl.h>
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

// Only system calls: no allocation, no stdio, no locks.
bool SealByListing()
{
    const int dir = static_cast<int>(syscall(SYS_open, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
                Seal(fd);
            at += length;
        }
    }
    close(dir);
    return true;
}

} // namespace

void SealDescriptors()
{
    if (syscall(SYS_close_range, kFirstSealed, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    if (SealByListing())
        return;
    // Neither the call nor /proc: every number the limit allows.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    for (rlim_t fd = kFirstSealed; fd < limit.rlim_cur; ++fd)
        Seal(static_cast<int>(fd));
}

void SealDescriptorsByListing() { SealByListing(); }

} // namespace platform
