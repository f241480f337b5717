/*
 * Holds one catalogue item: sale flags, the four price tiers, texts, sort order, an activity price
 * with its window, and the two image paths.
 */
#pragma once
#include <cstdint>
#include <string>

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
    // The window ends at activityEnd, in the same seconds.
    int64_t activityBegin = 0; // seconds since 1970, local time
    int64_t activityEnd = 0;
    std::string shopImagePath;
    std::string barImagePath;
};
