// The outline pack reader against arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "clan/Exception.h"
#include "scene/OutlineCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OutlineCache cache;
    try {
        // A pack that throws ends the input, so only packs that loaded are queried.
        cache.LoadPack(data, size);
    } catch (const clan::Exception&) {
        return 0;
    }
    // Looks up fish0 to fish39 with the second argument cycling 0, 1, 2, plus "bullet", so lookups
    // of names the pack lacks run too.
    for (int i = 0; i < 40; ++i) cache.GetOutline("fish" + std::to_string(i), i % 3);
    cache.GetOutline("bullet", 1);
    return 0;
}
