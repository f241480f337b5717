/*
 * Vector helpers and a private random generator for particle ranges.
 */
#include "scene/L_Vec2.h"

#include <cmath>
#include <cstring>

namespace {
uint32_t g_rangeSeed = 0;
}

L_Vec2 L_Vec2::Polar(float r, float a) { return {r * std::cos(a), r * std::sin(a)}; }

L_Vec2 L_Vec2::Normalised() const
{
    const float sq = x * x + y * y;
    uint32_t bits;
    std::memcpy(&bits, &sq, sizeof bits);
    bits = 0x5F375A86u - (bits >> 1);
    float inv;
    std::memcpy(&inv, &bits, sizeof inv);
    inv = inv * (1.5f - 0.4999f * sq * inv * inv);
    return {x * inv, y * inv};
}

float L_Vec2::Angle() const
{
    if (x == 0 || y == 0) return 0;
    return std::atan2(y, x);
}

float L_RandomRange(float a, float b)
{
    // Takes a linear congruential step on a shared seed. The top 16 bits over 65535 give 0 to 1
    // inclusive, so b itself can come out, and seeding repeats the sequence.
    g_rangeSeed = g_rangeSeed * 214013u + 2531011u;
    return a + float((g_rangeSeed >> 16) & 65535u) / 65535.0f * (b - a);
}

void L_SeedRandomRange(uint32_t seed) { g_rangeSeed = seed; }
