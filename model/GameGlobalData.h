#pragma once
#include <cstdint>
#include <map>
#include <string>

// A reward text that the room server sends during a match.
struct RewardTextRecord {
    uint32_t id = 0;
    std::string title; // never filled by the server; kept for the record's shape
    std::string text;  // UTF-8
};

// One item of the catalogue read at start-up.
struct CatalogueItemRecord {
    uint32_t id = 0;
    std::string name;
    int itemClass = 0;
    int countType = 0;
    bool onSale = false;
    bool hot = false;
    bool isNew = false;
    bool allowPresent = false;
    bool canUse = false;
    int price = 0;
    int vipPrice = 0;
    int midVipPrice = 0;
    int highVipPrice = 0;
    int imageId = 0;
    std::string intro;
    std::string tooltip;
    int sort = 0;
    int activityPrice = 0;
    int raw = 0;
    int64_t activityBegin = 0; // seconds since 1970, local time
    int64_t activityEnd = 0;
    std::string shopImagePath;
    std::string barImagePath;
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
