// Plain C calls only: preloaded, it goes into every program a test starts.
#include "support/SlowNames.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

// Resolves the next getaddrinfo after this one in lookup order (the system's) once, on first use,
// and keeps it in a static.
Lookup System()
{
    static const Lookup next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next;
}

bool Slow(const char* node)
{
    // Matches the suffix case-insensitively and only after at least one character, so
    // "a.slow.test" (11 characters against the suffix's 10) is slow but ".slow.test" alone is not.
    const size_t n = std::strlen(node), suffix = sizeof slownames::kSlowSuffix - 1;
    return n > suffix && strcasecmp(node + n - suffix, slownames::kSlowSuffix) == 0;
}

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    if (!node || !Slow(node))
        return System()(node, service, hints, res);
    const char* notes = std::getenv(slownames::kSlowNotes);
    const char* seconds = std::getenv(slownames::kSlowSeconds);
    char released[4096] = "";
    if (notes) {
        const int fd = open(notes, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dprintf(fd, "%s\n", node);
            close(fd);
        }
        std::snprintf(released, sizeof released, "%s%s", notes, slownames::kReleased);
    }
    // An unparsable kSlowSeconds reads as 0 through atof and ends the wait at once.
    const double end = Now() + (seconds ? std::atof(seconds) : 30);
    // Without kSlowNotes, released stays empty, so only the clock ends the wait.
    while (Now() < end && !(released[0] && access(released, F_OK) == 0))
        usleep(20000);
    return System()("127.0.0.1", service, hints, res);
}
