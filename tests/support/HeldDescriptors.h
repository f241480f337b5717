#pragma once
#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "platform/Process.h"

namespace testsupport {

// Every descriptor above 2 this process holds, in order, as /proc/self/fd
// lists them: read apart from the library's own walk, which the tests of
// descriptors check.
inline std::vector<int> HeldDescriptors()
{
    std::vector<int> fds;
    for (long fd : platform::NumberedEntries("/proc/self/fd"))
        // The listing's own descriptor is closed by now.
        if (fd > 2 && fcntl(static_cast<int>(fd), F_GETFD) >= 0)
            fds.push_back(static_cast<int>(fd));
    std::sort(fds.begin(), fds.end());
    return fds;
}

} // namespace testsupport
