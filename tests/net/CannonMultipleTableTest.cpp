/*
 * Checks the cannon multiple table. The order table lists level indices by ascending multiple,
 * stepping moves one place along that order and stops at either end, and the lookups map a
 * multiple back to its index.
 */
#include "net/CannonMultipleTable.h"

#include <gtest/gtest.h>

TEST(CannonMultipleTable, OrderIsAscendingByMultiple)
{
    for (size_t i = 1; i < CannonMultipleOrderTable.size(); ++i)
        EXPECT_LT(CannonMultiple(CannonMultipleOrderTable[i - 1]), CannonMultiple(CannonMultipleOrderTable[i]));
    EXPECT_EQ(CannonMultiple(20), 9999);
    // Index 23 is not a level, and its multiple reads as 0.
    EXPECT_EQ(CannonMultiple(23), 0);
}

TEST(CannonMultipleTable, StepsWalkTheOrderAndStopAtTheEnds)
{
    struct Case {
        uint16_t level, next, prev;
    } cases[] = {
        {0, 1, 0},     // lowest: prev stays
        {11, 21, 10},  // 200 -> 300
        {21, 12, 11},  // 300 -> 500, back to 200
        {12, 22, 21},  // 500 -> 800
        {22, 13, 12},  // 800 -> 1000
        {20, 20, 19},  // highest: next stays
        {23, 23, 23},  // not a level
        {0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextMultipleIndex(c.level), c.next) << c.level;
        EXPECT_EQ(PrevMultipleIndex(c.level), c.prev) << c.level;
    }
}

TEST(CannonMultipleTable, ValueLookups)
{
    struct Case {
        int64_t value;
        uint16_t exact, atOrBelow;
    } cases[] = {
        {1, 0, 0},        {300, 21, 21},   {800, 22, 22},   {9999, 20, 20},
        {250, 1, 11},     // between 200 and 300
        {0, 1, 0},        // below the first
        {10000, 1, 0},    // above every multiple
        {-5, 1, 0},
    };
    // A value that is not an exact multiple gives index 1 from MultipleIndexOfValue.
    // MultipleIndexAtOrBelow gives the nearest lower level, 11 for 250, and gives 0 when the value
    // is below the first multiple or above the last.
    for (const auto& c : cases) {
        EXPECT_EQ(MultipleIndexOfValue(c.value), c.exact) << c.value;
        EXPECT_EQ(MultipleIndexAtOrBelow(c.value), c.atOrBelow) << c.value;
    }
}
