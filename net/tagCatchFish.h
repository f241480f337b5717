#pragma once
#include <cstdint>
#include <map>

// One fish caught by a shot, as the catch message lists it.
struct tagCatchFish {
    uint32_t fishId = 0;
    uint32_t score = 0; // coins this fish paid
    uint16_t value1 = 0xFFFF; // carried by the server, unused here
    uint16_t value2 = 0xFFFF;
    std::map<uint32_t, uint32_t> items; // dropped item id -> count
};
