/*
 * Samples a microsecond clock and hands out whole milliseconds per frame.
 */
#include "base/FrameTimer.h"

FrameTimer::FrameTimer(Clock clock) : clock_(std::move(clock)) { Reset(); }

void FrameTimer::Reset()
{
    start_ = clock_();
    latest_ = 0;
    carried_ = 0;
}

void FrameTimer::Update() { latest_ = clock_() - start_; }

int FrameTimer::ElapsedMs()
{
    uint64_t d = latest_ - carried_;
    // Example: 2500 us gives 2 ms and carries 2000; at 3700 us it gives 1 ms, 3 ms in all.
    carried_ = latest_ - (d % 1000);
    return static_cast<int>(d / 1000);
}
