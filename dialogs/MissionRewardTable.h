#pragma once
#include <cstdint>

// The chain of mission levels 1 to 10. Needed counts are cumulative: the
// server's progress count runs on from level to level.

constexpr int kMissionFirstLevel = 1;
constexpr int kMissionLastLevel = 10;

// Reward kinds.
enum MissionRewardType : int32_t {
    kMissionRewardFishGold = 0,
    kMissionRewardCannonPatch = 1,
    kMissionRewardAutoFire = 4,
};

struct MissionReward {
    int32_t needed;
    int32_t type;
    int32_t amount;
};

// Indexed by level; entry 0 is never used.
extern const MissionReward MissionRewardTable[kMissionLastLevel + 1];

inline bool IsMissionLevel(int level) { return level >= kMissionFirstLevel && level <= kMissionLastLevel; }
