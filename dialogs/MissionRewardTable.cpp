/*
 * Reward per mission level: the cumulative count needed, the reward kind and its amount. Level 4,
 * for instance, needs 100 in all and gives auto-fire 600000. Entry 0 holds type -1.
 */
#include "dialogs/MissionRewardTable.h"

const MissionReward MissionRewardTable[kMissionLastLevel + 1] = {
    {0, -1, 0},
    {5, kMissionRewardFishGold, 200},
    {20, kMissionRewardFishGold, 500},
    {50, kMissionRewardFishGold, 1000},
    {100, kMissionRewardAutoFire, 600000},
    {200, kMissionRewardCannonPatch, 30},
    {500, kMissionRewardAutoFire, 600000},
    {1000, kMissionRewardCannonPatch, 50},
    {2000, kMissionRewardFishGold, 20000},
    {3000, kMissionRewardCannonPatch, 100},
    {5000, kMissionRewardFishGold, 50000},
};
