#pragma once
#include <cstdint>

// One fish kind of a timed mission.
struct tagMissionFish {
    uint16_t kind = 0;
    uint16_t caught = 0;
    uint16_t needed = 0;
    uint16_t reserved = 0; // sent by the server, unused here
};
