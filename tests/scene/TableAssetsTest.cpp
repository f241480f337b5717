// The built art names every picture the table's layers ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clan/Image.h"
#include "clan/RecordingCanvas.h"
#include "clan/ResourceManager.h"
#include "clan/Sprite.h"
#include "clan/XMLResourceDocument.h"
#include "scene/OutlineCache.h"

namespace {

// canonical on /proc/self/exe resolves to the test binary's real path; two parent_path calls climb
// from <build>/tests/<binary> to <build>.
std::string BuiltResources()
{
    const std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    return (build / "game/bin/Resources/").string();
}

TEST(TableAssets, EveryNamedPictureLoads)
{
    const std::string dir = BuiltResources();
    // The test is skipped when either the table art or the outline pack is missing, so builds
    // without art still pass.
    if (!std::ifstream(dir + "table.xml") || !std::ifstream(dir + "outline.out")) GTEST_SKIP() << "no built art";
    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "table.xml"));
    clan::RecordingCanvas canvas;

    const std::vector<std::string> images = {
        "sceneback0", "sceneback1", "sceneback2", "scenesplit", "effect_medium_num", "effect_big_num",
        "cannontimesnumber", "floatscore_fishgold_min", "mission_expand_layer_item_fishgold",
        "mission_expand_layer_item_cannon_patch", "mission_expand_layer_item_auto_fire", "big_cannon_patch",
        "big_crystal", "rune_rapid", "rune_frozen", "rune_lock", "rune_summon"};
    for (const std::string& name : images) EXPECT_FALSE(clan::Image::resource(canvas, name, resources).is_null()) << name;
    // Each strip's width must be a multiple of 12: for example, 120 passes and 118 fails.
    for (const char* strip : {"effect_medium_num", "effect_big_num", "cannontimesnumber", "floatscore_fishgold_min"})
        EXPECT_EQ(clan::Image::resource(canvas, strip, resources).get_width() % 12, 0) << strip << ": twelve cells";

    std::vector<std::string> sprites = {
        "ripple", "lockfish_big", "lockfish_big_other", "lockfish_small", "par_bomb", "par_goldingot", "par_rotate",
        "par_rays", "par_freeze", "par_treasure1", "par_treasure2", "light", "fixed", "freeze_screen", "summon_star",
        "summon_magic_circle", "summon_back_light", "summon_aura", "ani_crystal_light", "ani_cannon_patch_light",
        "effect6", "effect7"};
    // Cannons and bullets are numbered 0 to 9, fishnets 0 to 5 and coins 0 to 3.
    for (int i = 0; i < 10; ++i) {
        sprites.push_back("cannon" + std::to_string(i));
        sprites.push_back("bullet" + std::to_string(i));
    }
    for (int i = 0; i < 6; ++i) sprites.push_back("fishnet" + std::to_string(i));
    for (int i = 0; i < 4; ++i) sprites.push_back("coin" + std::to_string(i));
    for (const std::string& name : sprites) EXPECT_FALSE(clan::Sprite::resource(canvas, name, resources).is_null()) << name;
    // Only lockfish_small's frame count is checked; the other sprites only have to load.
    EXPECT_EQ(clan::Sprite::resource(canvas, "lockfish_small", resources).get_frame_count(), 4) << "a frame per seat";
    // fishnet1 must stop at its last frame instead of looping.
    EXPECT_FALSE(clan::Sprite::resource(canvas, "fishnet1", resources).is_play_loop()) << "a net opens once";

    OutlineCache outlines;
    outlines.LoadPack(dir + "outline.out");
    ASSERT_NE(outlines.FindEntry("bullet"), nullptr);
    // The bullet outline entry holds exactly two frames, and fishnet1 needs only an entry.
    EXPECT_EQ(outlines.FindEntry("bullet")->frames.size(), 2u) << "small and big bullets";
    ASSERT_NE(outlines.FindEntry("fishnet1"), nullptr);
}

} // namespace
