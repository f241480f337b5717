/*
 * Reproduces the C runtime's linear congruential rand() with one shared seed.
 */
#include "clan/CrtRand.h"

namespace clan {

namespace {
uint32_t g_seed = 1;
}

int CrtRand() {
    g_seed = g_seed * 214013u + 2531011u;
    return int((g_seed >> 16) & 0x7FFFu);
}

void CrtSrand(uint32_t seed) { g_seed = seed; }

} // namespace clan
