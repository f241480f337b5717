#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clan/RecordingCanvas.h"
#include "clan/ResourceManager.h"
#include "clan/Sprite.h"
#include "clan/XMLResourceDocument.h"
#include "scene/FishData.h"
#include "scene/FishPath.h"
#include "scene/OutlineCache.h"

namespace {
// The built program's Resources folder; the test program lives in <build>/tests/.
std::string BuiltResources()
{
    const std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    return (build / "game/bin/Resources/").string();
}
} // namespace

// The built path file has every id the game server may name (assets/paths/README.md).
TEST(SceneAssets, EveryDocumentedPathIdIsThere)
{
    const std::string file = BuiltResources() + "default_path.path";
    if (!std::ifstream(file)) GTEST_SKIP() << "no built path file at " << file;

    FishData data;
    data.LoadPaths(file);
    std::vector<int> ids;
    for (int id = 0; id <= 58; ++id) ids.push_back(id);
    for (int id = 60; id <= 64; ++id) ids.push_back(id);
    for (int id = 70; id <= 75; ++id) ids.push_back(id);
    for (int id = 80; id <= 84; ++id) ids.push_back(id);
    for (int id : ids) {
        const FishPath* path = data.FindPath(id);
        ASSERT_NE(path, nullptr) << id;
        EXPECT_GE(path->GetNodes().size(), 2u) << id;
        EXPECT_GT(path->GetLength(), 0.0f) << id;
    }
}

// Every kind has a body, a shade and an outline per body frame.
TEST(SceneAssets, EveryFishKindHasSpritesAndOutlines)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "fish.xml") || !std::ifstream(dir + "outline.out")) GTEST_SKIP() << "no built art";

    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "fish.xml"));
    OutlineCache outlines;
    outlines.LoadPack(dir + "outline.out");
    clan::RecordingCanvas canvas;
    for (int kind = 0; kind < 40; ++kind) {
        const std::string k = std::to_string(kind);
        const clan::Sprite body = clan::Sprite::resource(canvas, "fish_normal_" + k, resources);
        ASSERT_FALSE(body.is_null()) << kind;
        EXPECT_FALSE(clan::Sprite::resource(canvas, "fish_shade_normal_" + k, resources).is_null()) << kind;
        const OutlineEntry* entry = outlines.FindEntry("fish" + k);
        ASSERT_NE(entry, nullptr) << kind;
        ASSERT_EQ(int(entry->frames.size()), body.get_frame_count()) << kind;
        EXPECT_FALSE(entry->frames[0].get_contours().empty()) << kind;
        EXPECT_EQ(entry->frames[0].get_width(), body.get_width()) << kind;

        // Placed like a swimming fish, the outline covers the fish's centre and not a point beside it.
        clan::CollisionOutline placed = outlines.GetOutline("fish" + k, 0);
        placed.set_rotation_hotspot(clan::origin_center, 0, 0);
        placed.set_angle(clan::Angle::from_degrees(30));
        placed.set_translation(400, 300);
        EXPECT_TRUE(placed.point_inside({400, 300})) << kind;
        EXPECT_FALSE(placed.point_inside({400 + float(body.get_width()), 300})) << kind;
    }
}
