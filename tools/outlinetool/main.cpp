// outlinetool: traces the collision outlines of sprite frames and packs them
// into the outline pack the scene reads.
//
//   outlinetool <Resources folder> <outline list> <out pack>
//
// Each line of the list names one outline set:
//   <name> <picture relative to Resources> <frame width> <frame height> <frames> <origin>
// The frames lie side by side from the picture's top-left corner.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "clan/CollisionOutline.h"
#include "clan/PixelBuffer.h"
#include "scene/OutlineCache.h"
#include "tools/ReplaceFile.h"

namespace {

// Passed as the alpha limit to every outline traced below.
constexpr int kAlphaLimit = 128;

// Byte buffer for the pack; numbers go out least significant byte first, so U32(0x01020304)
// appends 04 03 02 01.
struct Bytes {
    std::vector<uint8_t> data;
    void U16(uint32_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void Put(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) data.push_back(uint8_t(v >> (8 * i)));
    }
};

// One outline set: name and origin from its list line, and one serialized outline per frame, in
// frame order.
struct Entry {
    std::string name;
    int origin = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// Parses one list line and traces each frame; a bad field, an unreadable picture or an oversized
// outline throws and ends the whole run.
Entry Trace(const std::string& resources, const std::string& line)
{
    std::istringstream in(line);
    Entry entry;
    std::string picture;
    int w = 0, h = 0, count = 0;
    // Words after the origin are not read.
    if (!(in >> entry.name >> picture >> w >> h >> count >> entry.origin) || w <= 0 || h <= 0 || count <= 0 ||
        count > INT16_MAX)
        throw std::runtime_error("bad line: " + line);
    const clan::PixelBuffer pixels = clan::PixelBuffer::load(resources + picture);
    if (pixels.is_null()) throw std::runtime_error("cannot read " + picture);
    for (int f = 0; f < count; ++f) {
        // Frame f is the w by h cell at x = f * w on the top row: with w = 32, frame 2 spans x 64
        // to 96.
        const clan::PixelBuffer cell = pixels.copy(clan::Rect(f * w, 0, f * w + w, h));
        std::vector<uint8_t> bytes = clan::CollisionOutline(cell, kAlphaLimit, clan::accuracy_medium).to_bytes();
        // Frame sizes are stored in 16 bits.
        if (bytes.size() > UINT16_MAX) throw std::runtime_error(entry.name + ": outline too large");
        entry.frames.push_back(std::move(bytes));
    }
    return entry;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: outlinetool <Resources folder> <outline list> <out pack>\n";
        return 2;
    }
    try {
        std::string resources = argv[1];
        // 'res' and 'fish.png' then join as 'res/fish.png'.
        if (!resources.empty() && resources.back() != '/') resources += '/';
        std::ifstream list(argv[2]);
        if (!list) throw std::runtime_error(std::string("cannot open ") + argv[2]);
        std::vector<Entry> entries;
        // Whitespace-only lines are skipped.
        for (std::string line; std::getline(list, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) entries.push_back(Trace(resources, line));
        if (entries.size() > UINT16_MAX) throw std::runtime_error("too many outline sets");

        // Layout: magic, version, set count, then per set the name length, name, origin, four
        // fixed words, frame count and size-prefixed frames.
        Bytes pack;
        pack.U32(OutlineCache::kPackMagic);
        pack.U32(OutlineCache::kPackVersion);
        pack.U16(uint32_t(entries.size()));
        for (const Entry& e : entries) {
            pack.U32(uint32_t(e.name.size()));
            pack.data.insert(pack.data.end(), e.name.begin(), e.name.end());
            // A negative origin goes out as its 32-bit two's complement pattern.
            pack.U32(uint32_t(e.origin));
            pack.U32(0);  // alignment x
            pack.U32(0);  // alignment y
            pack.U32(1);  // scale x
            pack.U32(1);  // scale y
            pack.U16(uint32_t(e.frames.size()));
            for (const auto& frame : e.frames) {
                pack.U16(uint32_t(frame.size()));
                pack.data.insert(pack.data.end(), frame.begin(), frame.end());
            }
        }
        // Nothing is written until every set has traced.
        if (!ReplaceFile(argv[3], std::string(pack.data.begin(), pack.data.end())))
            throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "outlinetool: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
