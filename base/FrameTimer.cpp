#include "base/FrameTimer.h"

#include <chrono>

namespace {
uint64_t SteadyMicros()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

FrameTimer::FrameTimer() : FrameTimer(SteadyMicros) {}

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
    carried_ = latest_ - (d % 1000);
    return static_cast<int>(d / 1000);
}
