#pragma once
#include "net/CannonMultipleTable.h"

#include <array>
#include <cstdint>

// Cannon patches needed to unlock each cannon level; -1: the level cannot be unlocked.
inline constexpr std::array<int32_t, kCannonLevelCount> CannonUnlockCostTable{
    0, 5, 10, 20, 30, 40, 50, 60, 70, 80, 100, 120, 200, 500, -1, -1, -1, -1, -1, -1, -1, 150, 300};

// Fish gold paid when a level is unlocked.
inline constexpr std::array<int32_t, kCannonLevelCount> CannonUnlockRewardTable{
    0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000,
    50000, 100000, 0, 0, 0, 0, 0, 0, 0, 30000, 80000};
