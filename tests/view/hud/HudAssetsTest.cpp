// The built art holds every picture the HUD's widgets ask for.
#include "HudFixture.h"

#include "clan/ResourceManager.h"
#include "clan/XMLResourceDocument.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/TreasureBox.h"
#include "view/hud/UnlockCannonLayer.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// The build folder is the nearest folder above the test that holds the program.
std::string BuiltResources()
{
    std::filesystem::path at = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (; at.has_relative_path(); at = at.parent_path())
        if (std::filesystem::is_directory(at / "game/bin/Resources"))
            return (at / "game/bin/Resources/").string();
    return "/nonexistent/";
}

TEST_F(HudFixture, TheBuiltArtHasEveryPictureTheHudAsksFor)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "hud.xml") || !std::ifstream(dir + "lotterymission.xml"))
        FAIL() << "no built art in " << dir;
    // The unlock panel's reward digits are the lottery's.
    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "hud.xml"));
    resources.add_resources(clan::XMLResourceDocument(dir + "lotterymission.xml"));
    std::set<std::string> missing;
    SceneResources r;
    r.image = [&](const std::string& name) {
        asked.push_back(name);
        clan::Image image = resources.find_resource(name) ? clan::Image::resource(canvas, name, resources) : clan::Image();
        if (image.is_null())
            missing.insert(name);
        return image;
    };
    r.sprite = [&](const std::string& name) {
        asked.push_back(name);
        clan::Sprite sprite = resources.find_resource(name) ? clan::Sprite::resource(canvas, name, resources) : clan::Sprite();
        if (sprite.is_null())
            missing.insert(name);
        return sprite;
    };
    SetSceneResources(r);

    (new GoldShowLayer(root))->Init();
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 10; ++b)
            new GetThingsShowTip::Thing(root, a, b, 1);
    auto* unlock = new UnlockCannonLayer(root);
    unlock->Init();
    auto* rune = new RuneItem(root);
    for (char key : {'Q', 'W', 'E', 'R'})
        rune->SetHotKey(key);
    (new TreasureBox(root))->Init();

    EXPECT_GT(asked.size(), 60u);
    EXPECT_TRUE(missing.empty()) << *missing.begin();

    // The click area of the unlock panel lies on its background.
    EXPECT_GE(unlock->get_width(), 282);
    EXPECT_GE(unlock->get_height(), 84);
    for (const char* strip : {"JinbiShowNum", "Thing_number_0", "Thing_number_1", "Thing_number_2", "Thing_number_3",
                              "progress_number", "lottery_number", "unlockcannon_number", "rune_item_count_number"})
        EXPECT_EQ(clan::Image::resource(canvas, strip, resources).get_width() % 12, 0) << strip << ": twelve cells";
}

} // namespace
