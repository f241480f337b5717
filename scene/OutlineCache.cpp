/*
 * Fills a name-keyed map of collision outline sets from a binary pack or from outlines passed in
 * directly, and hands out clones of the stored frames. A pack holds a magic number, a version and
 * a 16-bit entry count. Each entry is a length-prefixed name, origin, position, scale and a list
 * of length-prefixed outline blobs, and after an entry is read its frames get its alignment and
 * scale.
 */
#include "scene/OutlineCache.h"

#include <fstream>
#include <iterator>

#include "base/DebugLog.h"
#include "clan/Exception.h"

namespace {

// Little-endian reads over the pack's bytes; running past the end throws.
class PackReader {
public:
    PackReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t U32() { return uint32_t(Take(4)) ; }
    int32_t I32() { return int32_t(uint32_t(Take(4))); }
    uint16_t U16() { return uint16_t(Take(2)); }
    int16_t I16() { return int16_t(uint16_t(Take(2))); }
    const uint8_t* Bytes(size_t n)
    {
        // The check compares against the bytes left, so a huge n cannot wrap the position.
        if (n > size_ - at_) throw clan::Exception("outline pack ends early");
        const uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }

private:
    uint64_t Take(int n)
    {
        const uint8_t* p = Bytes(size_t(n));
        uint64_t v = 0;
        // The read is little-endian: bytes 01 02 give 0x0201.
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

clan::Origin ValidOrigin(int origin)
{
    // Any value outside top-left to bottom-right falls back to top-left.
    return origin >= clan::origin_top_left && origin <= clan::origin_bottom_right ? clan::Origin(origin)
                                                                                 : clan::origin_top_left;
}

void Place(clan::CollisionOutline& outline, const OutlineEntry& entry)
{
    outline.set_alignment(ValidOrigin(entry.origin), entry.x, entry.y);
    outline.set_scale(entry.scaleX, entry.scaleY);
}

} // namespace

void OutlineCache::LoadPack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw clan::Exception("Unable to open file: " + path);
    // Reads the whole file into memory before parsing it.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadPack(bytes.data(), bytes.size());
}

void OutlineCache::LoadPack(const uint8_t* data, size_t size)
{
    PackReader reader(data, size);
    // These two checks sit outside the try, so their exceptions reach the caller.
    if (reader.U32() != kPackMagic) throw clan::Exception("file format error");
    if (reader.U32() > kPackVersion) throw clan::Exception("Unsupported version");
    try {
        // The count allows at most 65535 entries.
        const int count = reader.U16();
        for (int i = 0; i < count; ++i) {
            const int32_t nameLength = reader.I32();
            if (nameLength < 0) throw clan::Exception("bad outline name");
            const uint8_t* name = reader.Bytes(size_t(nameLength));
            // The name goes into the map before its fields are read, so an entry cut off part way
            // stays with what was read and is left unplaced.
            OutlineEntry& entry = entries_[std::string(reinterpret_cast<const char*>(name), size_t(nameLength))];
            entry.origin = reader.I32();
            entry.x = float(reader.I32());
            entry.y = float(reader.I32());
            // Positions and scales are stored as whole 32-bit integers.
            entry.scaleX = float(reader.I32());
            entry.scaleY = float(reader.I32());
            // A negative count reads as no frames.
            const int frames = reader.I16();
            for (int j = 0; j < frames; ++j) {
                const uint16_t length = reader.U16();
                const uint8_t* bytes = reader.Bytes(length);
                entry.frames.resize(size_t(j) + 1);
                entry.frames[size_t(j)] = clan::CollisionOutline::from_bytes(bytes, length);
            }
            for (clan::CollisionOutline& outline : entry.frames) Place(outline, entry);
        }
    } catch (const clan::Exception& e) {
        // A short or damaged pack keeps the entries read before the fault.
        DebugLog("Outline pack damaged, later entries skipped: " + e.get_message());
    }
}

void OutlineCache::Add(const std::string& name, const std::vector<clan::CollisionOutline>& outlines, int origin,
                       float x, float y, float scaleX, float scaleY)
{
    // Unlike LoadPack, this does not apply Place: the outlines keep their own alignment and scale,
    // while the entry records the given values. A known name gets these frames appended and its
    // placement fields replaced.
    if (outlines.empty()) return;
    OutlineEntry& entry = entries_[name];
    entry.origin = origin;
    entry.x = x;
    entry.y = y;
    entry.scaleX = scaleX;
    entry.scaleY = scaleY;
    entry.frames.insert(entry.frames.end(), outlines.begin(), outlines.end());
}

void OutlineCache::GetOutlines(const std::string& name, std::vector<clan::CollisionOutline>& out) const
{
    const OutlineEntry* entry = FindEntry(name);
    if (!entry) return;
    for (const clan::CollisionOutline& outline : entry->frames) out.push_back(outline.clone());
}

clan::CollisionOutline OutlineCache::GetOutline(const std::string& name, int index) const
{
    const OutlineEntry* entry = FindEntry(name);
    if (!entry || entry->frames.empty()) return clan::CollisionOutline();
    if (index > 1 || index < 0 || size_t(index) >= entry->frames.size()) index = 0;
    // A clone: callers move their copy about, the cached frame stays put.
    return entry->frames[size_t(index)].clone();
}

const OutlineEntry* OutlineCache::FindEntry(const std::string& name) const
{
    auto it = entries_.find(name);
    // Returns a pointer into the map, which std::map keeps valid until that entry is erased, and
    // nothing here erases.
    return it == entries_.end() ? nullptr : &it->second;
}

OutlineCache& GetOutlineCache()
{
    static OutlineCache* cache = new OutlineCache;  // lives to the end of the process
    return *cache;
}
