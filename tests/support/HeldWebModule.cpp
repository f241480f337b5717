// Plain C calls only: it is loaded into a program that may not be sanitized.
#include "support/HeldWebModule.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void Hold()
{
    const char* notes = std::getenv(heldmodule::kHeldNotes);
    if (!notes)
        return;
    const int fd = open(notes, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        dprintf(fd, "held %d\n", static_cast<int>(getpid()));
        close(fd);
    }
    char released[4096];
    std::snprintf(released, sizeof released, "%s%s", notes, heldmodule::kReleased);
    while (access(released, F_OK) != 0)
        usleep(20000);
}

} // namespace
