#pragma once
// The benches' clock and their one summary of repeated runs.
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchclock {

inline double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The middle figure of the runs (the upper one of an even count); -1 for none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace benchclock
