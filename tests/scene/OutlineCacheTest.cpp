/*
 * Tests OutlineCache, which loads named lists of collision outline frames from a binary pack and
 * returns copies by name and frame index. PackBuilder writes packs field by field so the tests can
 * make valid, versioned, cut and malformed ones. LoadError runs LoadPack and turns a thrown
 * clan::Exception into its message, or an empty string on success. The cases cover header checks,
 * how repeated names and bad indices resolve, and damaged entries that stop loading while earlier
 * entries stay.
 */
#include <gtest/gtest.h>

#include "SceneFakes.h"
#include "clan/Exception.h"
#include "scene/OutlineCache.h"

namespace {

// Writes packs field by field, as the outline tool does.
struct PackBuilder {
    // The pack bytes so far; the constructor has already written the 8-byte header, magic first
    // and then version.
    std::vector<uint8_t> bytes;
    PackBuilder(uint32_t version = 1, uint32_t magic = OutlineCache::kPackMagic)
    {
        Put(magic, 4);
        Put(version, 4);
    }
    // The entry count takes two bytes.
    PackBuilder& Count(int n) { return Put(uint32_t(n), 2); }
    // One entry is a 4-byte name length, the name bytes, then origin, x, y and scale twice as
    // 4-byte values, a 2-byte frame count, and each frame's outline bytes after a 2-byte size.
    PackBuilder& Entry(const std::string& name, std::vector<int> widths, int origin = 4, int x = 0, int y = 0,
                       int scale = 1)
    {
        Put(uint32_t(name.size()), 4);
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (int v : {origin, x, y, scale, scale}) Put(uint32_t(v), 4);
        Put(uint32_t(widths.size()), 2);
        for (int w : widths) {
            const std::vector<uint8_t> outline = fakes::MakeOutline(w).to_bytes();
            Put(uint32_t(outline.size()), 2);
            bytes.insert(bytes.end(), outline.begin(), outline.end());
        }
        return *this;
    }
    // Writes the low n bytes of v, least significant first: Put(0x0102, 2) gives 02 01. A negative
    // int cast to uint32_t is written in two's complement.
    PackBuilder& Put(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

std::string LoadError(const std::vector<uint8_t>& bytes, OutlineCache& cache)
{
    try {
        cache.LoadPack(bytes.data(), bytes.size());
    } catch (const clan::Exception& e) {
        return e.get_message();
    }
    return {};
}

} // namespace

TEST(OutlineCache, HeaderVersionsAndMagic)
{
    struct Case { uint32_t version; uint32_t magic; const char* error; };
    // Versions 0 and 1 load, version 2 is rejected for its version and a wrong magic for its
    // format; after a rejected load the cache must hold no entry.
    const Case cases[] = {{0, OutlineCache::kPackMagic, ""},
                          {1, OutlineCache::kPackMagic, ""},
                          {2, OutlineCache::kPackMagic, "Unsupported version"},
                          {1, 0x12345678, "file format error"}};
    for (const Case& c : cases) {
        OutlineCache cache;
        PackBuilder pack(c.version, c.magic);
        pack.Count(1).Entry("bullet", {10, 11}, 4, 3, -2, 2);
        EXPECT_EQ(LoadError(pack.bytes, cache), c.error) << c.version;
        const OutlineEntry* entry = cache.FindEntry("bullet");
        if (*c.error) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->frames.size(), 2u);
        // y was written as uint32_t(-2) and reads back as -2, so coordinates are read as signed
        // values.
        EXPECT_EQ(entry->x, 3.0f);
        EXPECT_EQ(entry->y, -2.0f);
        EXPECT_EQ(entry->scaleX, 2.0f);
        EXPECT_EQ(entry->frames[1].get_scale_x(), 2.0f);
        clan::Origin origin;
        float x, y;
        entry->frames[0].get_alignment(origin, x, y);
        // Origin value 4 in the pack is expected to come out as origin_center.
        EXPECT_EQ(origin, clan::origin_center);
        EXPECT_EQ(x, 3.0f);
    }
    OutlineCache cache;
    // The overload that takes a path throws when the file cannot be read.
    EXPECT_THROW(cache.LoadPack("/nonexistent/outline.out"), clan::Exception);
}

TEST(OutlineCache, EntriesAndFrameSelection)
{
    OutlineCache cache;
    PackBuilder pack;
    pack.Count(5).Entry("bullet", {10, 11}).Entry("none", {}).Entry("fish3", {20, 21, 22}).Entry("fish3", {30})
        .Entry("fish3", {});
    EXPECT_EQ(LoadError(pack.bytes, cache), "");

    struct Case { const char* name; int index; int width; };
    const Case cases[] = {
        {"bullet", 0, 10}, {"bullet", 1, 11}, {"bullet", 3, 10}, {"bullet", -1, 10},
        {"fish3", 0, 30}, {"fish3", 1, 30},  // the later entry replaced the frames, the empty one kept them
        {"none", 0, 0}, {"missing", 0, 0},
    };
    // Out-of-range indices, 3 and -1 for the two-frame bullet, give frame 0. A name with no
    // frames, or one not in the cache, gives an outline of width 0.
    for (const Case& c : cases)
        EXPECT_EQ(cache.GetOutline(c.name, c.index).get_width(), c.width) << c.name << " " << c.index;

    // Copies handed out are the caller's to move.
    clan::CollisionOutline mine = cache.GetOutline("bullet", 0);
    mine.set_translation(100, 100);
    EXPECT_EQ(cache.GetOutline("bullet", 0).get_translation().x, 0.0f);
    std::vector<clan::CollisionOutline> all;
    cache.GetOutlines("bullet", all);
    // An unknown name appends nothing, so all holds only bullet's two frames.
    cache.GetOutlines("missing", all);
    ASSERT_EQ(all.size(), 2u);
    all[0].set_translation(5, 5);
    EXPECT_EQ(cache.FindEntry("bullet")->frames[0].get_translation().x, 0.0f);

    // A pack with zero entries loads without error.
    EXPECT_EQ(LoadError(PackBuilder().Count(0).bytes, cache), "");
}

TEST(OutlineCache, DamagedEntriesKeepWhatCameBefore)
{
    PackBuilder full;
    full.Count(3).Entry("fish0", {10}).Entry("fish1", {11, 12}).Entry("fish2", {13, 14});
    // A pack holding only fish2's entry, minus its 8 header bytes, is the size of that entry;
    // subtracting that from the full pack gives the offset where fish2's entry starts.
    const size_t third = full.bytes.size() - (PackBuilder().Entry("fish2", {13, 14}).bytes.size() - 8);

    struct Case { const char* what; std::vector<uint8_t> bytes; size_t complete; };
    std::vector<Case> cases;
    // The cuts fall in fish2's name length, in its fixed fields, in its frame data and on its last
    // byte; each must keep fish0 and fish1.
    for (size_t cut : {third + 2, third + 10, third + 40, full.bytes.size() - 1})
        cases.push_back({"cut in the third entry", {full.bytes.begin(), full.bytes.begin() + long(cut)}, 2});
    PackBuilder negative;
    // -5 as uint32_t is written as 0xFFFFFFFB in the name length field.
    negative.Count(2).Entry("fish0", {10}).Put(uint32_t(-5), 4);
    cases.push_back({"negative name length", negative.bytes, 1});
    PackBuilder longName;
    // A name length of 0x7fffffff with only one byte after it runs past the end of the data.
    longName.Count(2).Entry("fish0", {10}).Put(0x7fffffff, 4).Put('x', 1);
    cases.push_back({"name past the end", longName.bytes, 1});
    PackBuilder badFrame;
    badFrame.Count(2).Entry("fish0", {10}).Put(5, 4).Put('f', 1).Put('i', 1).Put('s', 1).Put('h', 1).Put('1', 1);
    for (int v : {4, 0, 0, 1, 1}) badFrame.Put(uint32_t(v), 4);
    // One frame is announced with a size of 3 and the bytes 1, 2, 3, which the outline reader
    // rejects.
    badFrame.Put(1, 2).Put(3, 2).Put(1, 1).Put(2, 1).Put(3, 1);
    cases.push_back({"outline bytes rejected", badFrame.bytes, 1});

    for (const Case& c : cases) {
        OutlineCache cache;
        testing::internal::CaptureStderr();
        // A damaged entry is not an error: LoadPack returns normally and writes "Outline pack
        // damaged" to stderr instead.
        EXPECT_EQ(LoadError(c.bytes, cache), "") << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Outline pack damaged"), std::string::npos) << c.what;
        for (size_t i = 0; i < 3; ++i) {
            const OutlineEntry* e = cache.FindEntry("fish" + std::to_string(i));
            // fish0 was built with one frame and the others with two, so complete means the entry
            // is present with exactly that many frames.
            const bool complete = e && !e->frames.empty() && e->frames.size() == (i == 0 ? 1u : 2u);
            EXPECT_EQ(complete, i < c.complete) << c.what << " fish" << i;
        }
    }
}

TEST(OutlineCache, AddStoresTheOutlinesThemselves)
{
    OutlineCache cache;
    // Add with no frames creates no entry.
    cache.Add("fish31", {}, 4, 0, 0, 1, 1);
    EXPECT_EQ(cache.FindEntry("fish31"), nullptr);
    clan::CollisionOutline built = fakes::MakeOutline(9);
    cache.Add("fish31", {built}, 4, 1, 2, 1, 1);
    // A second Add under the same name appends its frames, whereas a later pack entry replaced
    // them.
    cache.Add("fish31", {fakes::MakeOutline(7)}, 4, 1, 2, 1, 1);
    ASSERT_EQ(cache.FindEntry("fish31")->frames.size(), 2u);
    built.set_translation(3, 3);
    // Moving built after it was added shows up in the stored frame, unlike the copies GetOutline
    // returns.
    EXPECT_EQ(cache.FindEntry("fish31")->frames[0].get_translation().x, 3.0f);
}
