// The built art holds the frame's pictures and the title bar's button strips.
#include "ViewFixture.h"

#include "clan/ResourceManager.h"
#include "clan/XMLResourceDocument.h"

#include <filesystem>
#include <fstream>

namespace viewtest {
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

TEST(FrameViewAssets, TheFramePiecesAndTitleButtonsAreDrawn)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "frameview.xml"))
        FAIL() << "no built art in " << dir;
    clan::ResourceManager resources(clan::XMLResourceDocument(dir + "frameview.xml"));
    clan::RecordingCanvas canvas;
    auto image = [&](const std::string& name) {
        return resources.find_resource(name) ? clan::Image::resource(canvas, name, resources) : clan::Image();
    };
    for (const char* name : {"game_icon", "frame_tl", "frame_tm", "frame_tr", "frame_l", "frame_r", "frame_bl",
                             "frame_bm", "frame_br"})
        EXPECT_FALSE(image(name).is_null()) << name;
    // The title bar is as tall as the strip the window is dragged by, or taller.
    EXPECT_GE(image("frame_tm").get_height(), FrameView::kDragHeight);
    EXPECT_EQ(image("frame_tl").get_height(), image("frame_tr").get_height());
    for (const char* name : {"frame_btn_close", "frame_btn_min", "frame_btn_max", "frame_btn_restore",
                             "frame_btn_help", "frame_btn_setup", "frame_btn_exit_match", "frame_btn_next_match"}) {
        const clan::Image strip = image(name);
        ASSERT_FALSE(strip.is_null()) << name;
        EXPECT_EQ(strip.get_width() % 4, 0) << name << ": four states";
        EXPECT_LE(strip.get_height(), FrameView::kDragHeight) << name;
    }
}

} // namespace
} // namespace viewtest
