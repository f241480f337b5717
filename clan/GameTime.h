#pragma once
#include <cstdint>

namespace clan {

// Frame clock: update() once per frame, then read the time since the previous
// update and since the start (construction or reset).
class GameTime {
public:
    explicit GameTime(int ticks_per_second = 20, int max_updates_per_second = 0);

    void update();
    void reset();

    float get_time_elapsed() const { return float(elapsed_us_) / 1000000.0f; } // seconds
    int get_time_elapsed_ms() const { return int(elapsed_us_ / 1000); }
    uint64_t get_time_elapsed_us() const { return elapsed_us_; }
    uint64_t get_current_time_ms() const { return (current_us_ - start_us_) / 1000; }
    uint64_t get_current_time_us() const { return current_us_ - start_us_; }
    // Whole ticks that passed in the last update (ticks per second as given).
    int get_ticks_elapsed() const { return ticks_elapsed_; }
    float get_tick_interpolation_time() const;
    int get_ticks_per_second() const { return ticks_per_second_; }

private:
    int ticks_per_second_;
    int max_updates_per_second_;
    uint64_t start_us_ = 0;
    uint64_t current_us_ = 0;
    uint64_t elapsed_us_ = 0;
    uint64_t tick_us_ = 0; // time of the last whole tick
    int ticks_elapsed_ = 0;
};

} // namespace clan
