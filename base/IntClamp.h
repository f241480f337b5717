#pragma once

#include <algorithm>
#include <cstdint>

// Numbers that come from a peer or a file are summed in 64 bits and held to the
// 32-bit range the program keeps them in: a hostile value saturates, never wraps.
inline int32_t ClampInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Seconds as the servers send them, in milliseconds.
inline int32_t SecondsToMs(int64_t seconds) { return ClampInt32(seconds * 1000); }

// A count-down shown in whole seconds: the ms rounded down to a second, plus the
// 999 ms that keep the last second on screen.
inline int32_t RoundUpToShownSecond(int32_t ms) { return ClampInt32(int64_t(ms) / 1000 * 1000 + 999); }

// a - b for 64-bit amounts from a peer, held at the ends of the range.
inline int64_t SaturatingSub64(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b > 0 ? INT64_MIN : INT64_MAX;
    return r;
}
