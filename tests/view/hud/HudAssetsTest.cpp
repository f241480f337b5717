// The built art holds every picture the HUD's widgets ask for.
#include "HudFixture.h"

#include "clan/ResourceManager.h"
#include "clan/XMLResourceDocument.h"
#include "support/TempDir.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/TreasureBox.h"
#include "view/hud/UnlockCannonLayer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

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

// The build packs the screen's and the dialogs' small pictures into shared
// pages. Every packed name must still give its own picture, pixel for pixel,
// as the art tool drew it; and the HUD's pictures share few textures.
TEST(HudAtlas, PackedPicturesAreTheDrawnPicturesOnFewTextures)
{
    const std::string built = BuiltResources();
    const char* binary = std::getenv("TC_BINARY_DIR");
    const std::string tool = binary ? std::string(binary) + "/tools/arttool/arttool" : std::string();
    if (!std::ifstream(built + "hud.xml") || tool.empty() || access(tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no built art";
    // The same art drawn again, without the packing step.
    TempDir drawn;
    ASSERT_EQ(std::system(("'" + tool + "' '" + drawn.path() + "' '" + drawn.path() + "/outlines.txt'").c_str()), 0);

    clan::RecordingCanvas canvas;
    size_t packed = 0;
    for (const char* family : {"hud", "gameview", "frameview", "table", "popups", "lotterymission"}) {
        const std::string list = std::string(family) + ".xml";
        clan::ResourceManager packedResources(clan::XMLResourceDocument(built + list));
        clan::ResourceManager drawnResources(clan::XMLResourceDocument(drawn / list));
        std::set<std::string> textures;
        const std::vector<std::string> names = drawnResources.get_resource_names_of_type("image");
        ASSERT_EQ(packedResources.get_resource_names_of_type("image"), names) << family;
        for (const std::string& name : names) {
            const clan::Image a = clan::Image::resource(canvas, name, packedResources);
            const clan::Image b = clan::Image::resource(canvas, name, drawnResources);
            ASSERT_FALSE(b.is_null()) << name;
            ASSERT_FALSE(a.is_null()) << name;
            ASSERT_EQ(a.get_size(), b.get_size()) << name;
            const clan::PixelBuffer pa = a.get_pixeldata(), pb = b.get_pixeldata();
            for (int y = 0; y < pa.get_height(); ++y)
                ASSERT_EQ(std::memcmp(pa.get_data() + y * pa.get_pitch(), pb.get_data() + y * pb.get_pitch(),
                                      size_t(pa.get_width()) * 4),
                          0)
                    << name << " row " << y;
            textures.insert(a.get_texture().get_name());
            packed += a.get_texture().get_name().rfind("atlas/", 0) == 0;
        }
        // Only the large pictures keep textures of their own.
        if (std::string(family) == "hud" || std::string(family) == "frameview") {
            EXPECT_LE(textures.size(), 3u) << family;
        }
    }
    EXPECT_GT(packed, 200u);
}

} // namespace
