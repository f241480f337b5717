#pragma once
// Waits bounded by the clock, however long each look takes: the bound is
// where a test gives up on an event, never how fast the machine must be.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Looks until `done` holds, `step` apart, for at most `bound`; one last look
// after it.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds bound,
                  std::chrono::milliseconds step = std::chrono::milliseconds(5))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

} // namespace testsupport
