/*
 * Defines the grade thresholds and the 36-entry prize table, grade by grade, with a bounds-checked
 * lookup.
 */
#include "dialogs/LotteryTables.h"

const int32_t LotteryScoreThresholds[kLotteryGradeCount] = {0, 10000, 100000, 200000, 400000, 1000000};

const LotteryPrizeEntry LotteryPrizeTable[kLotteryGradeCount * kLotterySlotCount] = {
    {3, 10},    {1, 5},  {1, 10},   {0, 500},    {0, 2000},    {0, 1000},
    {3, 60},    {1, 10}, {1, 20},   {0, 4000},   {0, 15000},   {0, 6000},
    {3, 1000},  {1, 100}, {1, 300}, {0, 50000},  {0, 150000},  {0, 80000},
    {3, 2000},  {1, 300}, {1, 500}, {0, 100000}, {0, 300000},  {0, 150000},
    {3, 4000},  {2, 10}, {1, 1000}, {0, 200000}, {0, 600000},  {0, 300000},
    {3, 10000}, {2, 30}, {1, 3000}, {0, 500000}, {0, 1500000}, {0, 800000},
};

const LotteryPrizeEntry* FindLotteryPrize(int index)
{
    // Index 16 is grade 2, slot 4, which holds type 0 with amount 150000; an index of -1, or of 36
    // and above, gives null.
    if (index < 0 || index >= kLotteryGradeCount * kLotterySlotCount) return nullptr;
    return &LotteryPrizeTable[index];
}
