/*
 * Supplies time from a process-wide replaceable function, falling back to the steady clock while
 * none is set.
 */
#include "clan/System.h"

#include <chrono>
#include <thread>

namespace clan {

namespace {
System::Clock& fake_clock() {
    // Created on first use and empty until set_clock installs a function.
    static System::Clock clock;
    return clock;
}
} // namespace

uint64_t System::get_microseconds() {
    if (fake_clock()) return fake_clock()();
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void System::sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void System::set_clock(Clock clock) { fake_clock() = std::move(clock); }

} // namespace clan
