#pragma once
#include <cstdint>

namespace clan {

// The Windows C runtime's rand(): the formulas of the game assume its range.
constexpr int CRT_RAND_MAX = 32767;

// Next value in 0..CRT_RAND_MAX from the one program-wide generator
// (UI thread only): seed = seed * 214013 + 2531011, value = (seed >> 16) & 0x7FFF.
int CrtRand();
// Seeds the generator; the runtime starts with seed 1.
void CrtSrand(uint32_t seed);

} // namespace clan
