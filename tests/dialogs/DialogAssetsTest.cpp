// The built program folder holds the dialogs' layouts and art at the sizes
// the layers and their tests assume.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "DialogTestSupport.h"
#include "clan/RecordingCanvas.h"
#include "clan/ResourceManager.h"
#include "clan/XMLResourceDocument.h"

namespace {

// Reads the whole file as bytes; if the file cannot be opened nothing is copied and the result is
// an empty string, which the layout test checks for.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DialogAssets, ArtToolDrawsEveryPictureAtItsSize)
{
    const std::string dir = TC_PROGRAM_RESOURCES;
    // The resource definitions as installed in the built program folder, not the source tree.
    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "lotterymission.xml"));
    clan::RecordingCanvas canvas;
    // Names in this set are loaded as multi-frame sprites and every other entry of Pictures() as a
    // plain image, so a new animated picture must be added here as well.
    const std::set<std::string> sprites = {"lottery_chinese", "prize_chinese", "prize_bg", "prize",
                                           "mission_fish_spr", "ani_enable_get_alms"};
    for (const auto& [name, spec] : dialogs_test::Pictures()) {
        SCOPED_TRACE(name);
        if (sprites.count(name)) {
            const clan::Sprite s = clan::Sprite::resource(canvas, name, resources);
            ASSERT_FALSE(s.is_null());
            EXPECT_EQ(s.get_frame_count(), spec.frames);
            EXPECT_EQ(s.get_size(), clan::Size(spec.w, spec.h));
            clan::Origin origin;
            int x = -1, y = -1;
            s.get_alignment(origin, x, y);
            // The support header's NamedSprite uses the same top-left alignment, so the in-memory
            // sprites and the shipped ones are placed alike.
            EXPECT_EQ(origin, clan::origin_top_left) << "drawn from their corner";
        } else {
            const clan::Image i = clan::Image::resource(canvas, name, resources);
            ASSERT_FALSE(i.is_null());
            EXPECT_EQ(i.get_size(), clan::Size(spec.w, spec.h));
        }
    }
    // The only sprite whose looping is checked.
    EXPECT_TRUE(clan::Sprite::resource(canvas, "ani_enable_get_alms", resources).is_play_loop());
}

TEST(DialogAssets, LayoutsReachTheProgramFolder)
{
    for (const char* file : {"lottery_layer.xml", "Lottery_ani.xml", "Mission_expand_layer.xml"}) {
        SCOPED_TRACE(file);
        const std::string built = ReadFile(std::string(TC_PROGRAM_RESOURCES) + file);
        EXPECT_FALSE(built.empty());
        // The built copy must equal the source layout byte for byte, so a stale copy in the
        // program folder fails here.
        EXPECT_EQ(built, ReadFile(dialogs_test::SourceLayouts() + file));
    }
}

} // namespace
