#pragma once
#include <cstdint>
#include <functional>

namespace clan {

// Monotonic time for game time and timers. Tests may install a fake clock.
class System {
public:
    static uint64_t get_microseconds();
    static uint64_t get_time() { return get_microseconds() / 1000; } // milliseconds
    static void sleep(int ms);

    using Clock = std::function<uint64_t()>; // microseconds
    // An empty clock restores the steady clock.
    static void set_clock(Clock clock);
};

} // namespace clan
