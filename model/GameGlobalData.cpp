/*
 * Accessors over the id-keyed reward text and catalogue maps, plus the process-wide instance. The
 * Find methods return null for an unknown id. The non-const accessors create a default record on
 * first use, so they always return one.
 */
#include "model/GameGlobalData.h"

const RewardTextRecord* GameGlobalData::FindRewardText(uint32_t id) const
{
    auto it = rewardTexts_.find(id);
    return it == rewardTexts_.end() ? nullptr : &it->second;
}

RewardTextRecord& GameGlobalData::RewardText(uint32_t id) { return rewardTexts_[id]; }

const CatalogueItemRecord* GameGlobalData::FindCatalogueItem(uint32_t id) const
{
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

CatalogueItemRecord& GameGlobalData::CatalogueItem(uint32_t id) { return items_[id]; }

// Function-local static, so every caller shares one instance, built on the first call.
GameGlobalData& GetGameGlobalData()
{
    static GameGlobalData data;
    return data;
}

namespace {
// Created before anything else runs, as the start-up order expects.
struct ForceGlobalData {
    // Calling the getter from a static object's constructor builds the instance during this file's
    // static initialisation.
    ForceGlobalData() { GetGameGlobalData(); }
} forceGlobalData;
} // namespace
