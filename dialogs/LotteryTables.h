#pragma once
#include <cstdint>

// The lottery's six grades and the six prizes of each, shared by the side
// panel, the lottery dialog, the box-opening animation and the game view.

constexpr int kLotteryGradeCount = 6;
constexpr int kLotterySlotCount = 6;
constexpr int kLotteryTopGrade = kLotteryGradeCount - 1;

// The score a grade needs; a grade is reachable at or above it.
extern const int32_t LotteryScoreThresholds[kLotteryGradeCount];

struct LotteryPrizeEntry {
    int32_t type;    // picks the prize pictures' frame and the prize callback
    int32_t amount;
};

// Index = grade * kLotterySlotCount + slot; the server's draw result is such an index.
extern const LotteryPrizeEntry LotteryPrizeTable[kLotteryGradeCount * kLotterySlotCount];

// The entry at a server's result index, or null when the index lies outside the table.
const LotteryPrizeEntry* FindLotteryPrize(int index);
