/*
 * Maps cannon levels to bet multiples and steps through them in ascending order of multiple. The
 * level table is not sorted, so stepping up or down goes through the order table. A compile-time
 * inverse of the order table gives each level's position in that order.
 */
#include "net/CannonMultipleTable.h"

namespace {
// Position of each level in the ascending order.
constexpr std::array<uint16_t, kCannonLevelCount> MakeOrderPositions()
{
    std::array<uint16_t, kCannonLevelCount> pos{};
    for (uint16_t i = 0; i < kCannonLevelCount; ++i)
        pos[CannonMultipleOrderTable[i]] = i;
    return pos;
}
constexpr auto kOrderPosition = MakeOrderPositions();
} // namespace

int32_t CannonMultiple(uint32_t level)
{
    return level < kCannonLevelCount ? CannonMultipleTable[level] : 0;
}

uint16_t MultipleIndexOfValue(int64_t multiple)
{
    for (uint16_t i = 0; i < kCannonLevelCount; ++i)
        if (CannonMultipleTable[i] == multiple)
            return i;
    return 1;
}

uint16_t MultipleIndexAtOrBelow(int64_t multiple)
{
    for (uint16_t i = 0; i < kCannonLevelCount; ++i) {
        const uint16_t level = CannonMultipleOrderTable[i];
        if (CannonMultipleTable[level] == multiple)
            return level;
        // This walks in ascending order. For example, with 350 the walk passes 300 (level 21) and
        // stops at 500 (level 12), so it returns level 21.
        if (CannonMultipleTable[level] > multiple)
            return i == 0 ? 0 : CannonMultipleOrderTable[i - 1];
    }
    return 0;
}

uint16_t NextMultipleIndex(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return level;
    const uint16_t pos = kOrderPosition[level];
    // At the top of the order, level 20 with 9999 is at position 22, so the level itself comes
    // back.
    return pos + 1 < kCannonLevelCount ? CannonMultipleOrderTable[pos + 1] : level;
}

uint16_t PrevMultipleIndex(uint16_t level)
{
    if (level >= kCannonLevelCount)
        return level;
    const uint16_t pos = kOrderPosition[level];
    return pos > 0 ? CannonMultipleOrderTable[pos - 1] : level;
}
