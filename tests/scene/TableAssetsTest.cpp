// The built art names every picture the table's layers ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string BuiltResources()
{
    const std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    return (build / "game/bin/Resources/").string();
}

TEST(TableAssets, EveryNamedPictureIsThere)
{
    const std::string file = BuiltResources() + "table.xml";
    std::ifstream in(file);
    if (!in) GTEST_SKIP() << "no built art at " << file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();

    std::vector<std::string> names = {
        "sceneback0", "sceneback1", "sceneback2", "scenesplit", "effect_medium_num", "effect_big_num",
        "cannontimesnumber", "floatscore_fishgold_min", "ripple", "lockfish_big", "lockfish_big_other",
        "lockfish_small", "par_bomb", "par_goldingot", "par_rotate", "par_rays", "par_freeze", "par_treasure1",
        "par_treasure2", "light", "fixed", "freeze_screen", "summon_star", "summon_magic_circle",
        "summon_back_light", "summon_aura", "ani_crystal_light", "ani_cannon_patch_light",
        "mission_expand_layer_item_fishgold", "mission_expand_layer_item_cannon_patch",
        "mission_expand_layer_item_auto_fire", "big_cannon_patch", "big_crystal", "rune_rapid", "rune_frozen",
        "rune_lock", "rune_summon", "effect6", "effect7"};
    for (int i = 0; i < 10; ++i) {
        names.push_back("cannon" + std::to_string(i));
        names.push_back("bullet" + std::to_string(i));
    }
    for (int i = 0; i < 6; ++i) names.push_back("fishnet" + std::to_string(i));
    for (int i = 0; i < 4; ++i) names.push_back("coin" + std::to_string(i));
    for (const std::string& name : names) {
        const auto at = xml.find("name=\"" + name + "\"");
        ASSERT_NE(at, std::string::npos) << name;
        const auto fileAt = xml.find("file=\"", at);
        ASSERT_NE(fileAt, std::string::npos) << name;
        const std::string picture = xml.substr(fileAt + 6, xml.find('"', fileAt + 6) - fileAt - 6);
        EXPECT_TRUE(std::filesystem::exists(BuiltResources() + picture)) << name << ": " << picture;
    }
}

} // namespace
