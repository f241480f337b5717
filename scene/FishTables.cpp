/*
 * Holds the per-kind numbers for the 40 fish kinds and the rules built on them. Kinds 29 to 39
 * have a multiplier and speed bonus of 0. Rotation mode comes from fixed kind lists, then from the
 * outlined range, and death time from the multiplier.
 */
#include "scene/FishTables.h"

const int FishMultiplier[kFishKindCount] = {
    2, 2, 3, 4, 10, 6, 5, 12, 16, 20,
    10, 8, 40, 6, 30, 12, 15, 50, 60, 80,
    150, 120, 200, 100, 300, 200, 400, 400, 400, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const int FishSpeedBonus[kFishKindCount] = {
    75, 70, 65, 60, 50, 60, 60, 55, 60, 50,
    50, 60, 50, 45, 30, 50, 55, 60, 55, 50,
    40, 35, 30, 30, 25, 15, 10, 10, 10, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

namespace {
constexpr int kLongDeathMultiplier = 50;
constexpr int kLongDeathTime = 1500;
constexpr int kShortDeathTime = 500;
constexpr int kFirstOutlinedKind = 30;
}

bool IsValidFishKind(int kind) { return kind >= 0 && kind < kFishKindCount; }

FishRotationMode FishRotationModeOf(int kind)
{
    switch (kind) {
    case 5: case 9: case 16: case 18: case 24:
        return kRotateMirrorTopBottom;
    case 10: case 15: case 26: case 27: case 28:
        return kMirrorLeftRight;
    default:
        // Kind 29 is outside both lists and below 30, so it rotates along its path.
        return IsOutlinedFishKind(kind) ? kKeepAsDrawn : kRotateAlongPath;
    }
}

bool IsOutlinedFishKind(int kind) { return kind >= kFirstOutlinedKind && kind < kFishKindCount; }

int FishDeathTime(int kind)
{
    const int multiplier = IsValidFishKind(kind) ? FishMultiplier[kind] : 0;
    // A multiplier of 50 or more gives 1500 ms: kind 17 (50) gets 1500, and kind 16 (15) gets 500,
    // as do invalid kinds.
    return multiplier >= kLongDeathMultiplier ? kLongDeathTime : kShortDeathTime;
}
