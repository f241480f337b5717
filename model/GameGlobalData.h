#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/CatalogueItemRecord.h"

// A reward text that the room server sends during a match.
struct RewardTextRecord {
    uint32_t id = 0;
    std::string title; // never filled by the server; kept for the record's shape
    std::string text;  // UTF-8
};


// Process-wide registry of id-keyed records; grows only.
class GameGlobalData {
public:
    void SetBaseFolder(const std::string& folder) { baseFolder_ = folder; }
    const std::string& GetBaseFolder() const { return baseFolder_; }

    const RewardTextRecord* FindRewardText(uint32_t id) const;
    RewardTextRecord& RewardText(uint32_t id);

    const CatalogueItemRecord* FindCatalogueItem(uint32_t id) const;
    CatalogueItemRecord& CatalogueItem(uint32_t id);
    const std::map<uint32_t, CatalogueItemRecord>& CatalogueItems() const { return items_; }

private:
    std::string baseFolder_;
    std::map<uint32_t, RewardTextRecord> rewardTexts_;
    std::map<uint32_t, CatalogueItemRecord> items_;
};

GameGlobalData& GetGameGlobalData();
