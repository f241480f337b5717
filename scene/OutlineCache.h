#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "clan/CollisionOutline.h"

// One named outline set: one outline per animation frame, placed alike.
struct OutlineEntry {
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    int origin = 0;  // a clan::Origin value as the pack stores it
    std::vector<clan::CollisionOutline> frames;
};

// Collision outlines by name ("fish%1", "bullet", "fishnet1") and frame.
class OutlineCache {
public:
    static constexpr uint32_t kPackMagic = 0x20140702;
    static constexpr uint32_t kPackVersion = 1;

    // Reads "outline.out". A pack that cannot be opened, a wrong magic or a
    // newer version throws clan::Exception; a fault inside the entries ends
    // the reading quietly, keeping what was read.
    void LoadPack(const std::string& path);
    void LoadPack(const uint8_t* data, size_t size);

    // Stores the outlines themselves (not copies); nothing for an empty list.
    void Add(const std::string& name, const std::vector<clan::CollisionOutline>& outlines, int origin, float x,
             float y, float scaleX, float scaleY);
    // Appends an independent copy of every frame; nothing for an unknown name.
    void GetOutlines(const std::string& name, std::vector<clan::CollisionOutline>& out) const;
    // Frame 0 for an index above 1, below 0 or beyond the frames; empty when there is none.
    clan::CollisionOutline GetOutline(const std::string& name, int index) const;
    const OutlineEntry* FindEntry(const std::string& name) const;

private:
    std::map<std::string, OutlineEntry> entries_;
};

OutlineCache& GetOutlineCache();
