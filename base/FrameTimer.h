#pragma once
#include <cstdint>
#include <functional>

// Turns the frame clock into whole milliseconds per frame; the sub-millisecond
// rest is carried so that no time is lost over many frames.
class FrameTimer {
public:
    using Clock = std::function<uint64_t()>; // microseconds, monotonic

    // The program's own clock, which input is judged on too.
    explicit FrameTimer(Clock clock);

    void Reset();
    // Samples the clock; ElapsedMs reads the latest sample.
    void Update();
    int ElapsedMs();

private:
    Clock clock_;
    uint64_t start_ = 0;
    uint64_t latest_ = 0;
    uint64_t carried_ = 0;
};
