#pragma once
#include <array>
#include <cstdint>

// Bet multiples of the cannon levels. The list grew over time, so it is not
// sorted: two levels are always compared by their multiples, never by index.
constexpr uint16_t kCannonLevelCount = 23;

inline constexpr std::array<int32_t, kCannonLevelCount> CannonMultipleTable{
    1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200,
    500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 9999, 300, 800};

// The levels in ascending order of multiple.
inline constexpr std::array<uint16_t, kCannonLevelCount> CannonMultipleOrderTable{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 12, 22, 13, 14, 15, 16, 17, 18, 19, 20};

// The multiple of a level; 0 for a level outside the table.
int32_t CannonMultiple(uint32_t level);

// The level whose multiple is exactly the value; 1 when no level has it (the
// server sends multiples, and 1 is what a stray value falls back to).
uint16_t MultipleIndexOfValue(int64_t multiple);

// The level of the highest multiple not above the value, walking up the order:
// an exact match wins, else the level before the first larger multiple (0 when
// that is the first); 0 when the value is above every multiple.
uint16_t MultipleIndexAtOrBelow(int64_t multiple);

// One step up or down the ascending order; the level itself at either end or
// when it is not a level at all.
uint16_t NextMultipleIndex(uint16_t level);
uint16_t PrevMultipleIndex(uint16_t level);
