/*
 * Frame clock on System's microsecond counter: reset() marks the start, and each update() may
 * sleep to cap the frame rate, then stores the time since the previous update and counts whole
 * fixed-length ticks, carrying the leftover fraction.
 */
#include "clan/GameTime.h"

#include "clan/System.h"

namespace clan {

GameTime::GameTime(int ticks_per_second, int max_updates_per_second)
    : ticks_per_second_(ticks_per_second > 0 ? ticks_per_second : 1), max_updates_per_second_(max_updates_per_second) {
    reset();
}

void GameTime::reset() {
    start_us_ = current_us_ = tick_us_ = System::get_microseconds();
    elapsed_us_ = 0;
    ticks_elapsed_ = 0;
}

void GameTime::update() {
    uint64_t now = System::get_microseconds();
    if (max_updates_per_second_ > 0) {
        // Hold the frame rate down by sleeping out the rest of the frame.
        const uint64_t min_frame = 1000000u / uint64_t(max_updates_per_second_);
        if (now - current_us_ < min_frame) {
            System::sleep(int((min_frame - (now - current_us_)) / 1000));
            now = System::get_microseconds();
        }
    }
    elapsed_us_ = now >= current_us_ ? now - current_us_ : 0;
    current_us_ = now;
    const uint64_t tick_len = 1000000u / uint64_t(ticks_per_second_);
    // At 20 ticks per second a tick is 50000 us; 130000 us since tick_us_ gives 2 ticks and moves
    // tick_us_ on 100000, so the remaining 30000 makes the interpolation 0.6.
    ticks_elapsed_ = int((current_us_ - tick_us_) / tick_len);
    tick_us_ += uint64_t(ticks_elapsed_) * tick_len;
}

float GameTime::get_tick_interpolation_time() const {
    const uint64_t tick_len = 1000000u / uint64_t(ticks_per_second_);
    return float(current_us_ - tick_us_) / float(tick_len);
}

} // namespace clan
