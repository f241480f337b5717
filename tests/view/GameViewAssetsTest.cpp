// The built resource lists: every name once over all of them (the resource
// manager hands out the first it finds, so a second one would never be seen),
// the table screen's skill buttons get four-state strips of square cells, and
// the side panels' tabs carry words.
#include <gtest/gtest.h>

#include <SDL.h>
#include <tinyxml2.h>

#include "clan/ImageFile.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// The resource lists of the folder: the XML files whose root is <resources>.
std::map<std::string, tinyxml2::XMLDocument> ResourceLists(const std::string& dir)
{
    std::map<std::string, tinyxml2::XMLDocument> lists;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".xml")
            continue;
        tinyxml2::XMLDocument& doc = lists[entry.path().filename().string()];
        if (doc.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement() ||
            std::string(doc.RootElement()->Name()) != "resources")
            lists.erase(entry.path().filename().string());
    }
    return lists;
}

TEST(GameViewAssets, EveryResourceNameIsListedOnce)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    const auto lists = ResourceLists(dir);
    EXPECT_GE(lists.size(), 8u) << "resources.xml and the art tool's seven lists";
    std::map<std::string, std::string> seen;
    for (const auto& list : lists) {
        for (const tinyxml2::XMLElement* e = list.second.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            const char* name = e->Attribute("name");
            if (!name)
                continue;
            const auto inserted = seen.emplace(name, list.first);
            EXPECT_TRUE(inserted.second) << name << " in " << list.first << " and " << inserted.first->second;
        }
    }
}

TEST(GameViewAssets, SkillButtonsAreFourStatesOfSquareCells)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    tinyxml2::XMLDocument list;
    ASSERT_EQ(list.LoadFile((dir + "gameview.xml").c_str()), tinyxml2::XML_SUCCESS);
    for (const char* name : {"rune_frozen_button", "rune_rapid_button", "rune_lock_button", "rune_summon_button"}) {
        const tinyxml2::XMLElement* found = nullptr;
        for (const tinyxml2::XMLElement* e = list.RootElement()->FirstChildElement(); e && !found;
             e = e->NextSiblingElement())
            if (e->Attribute("name", name))
                found = e;
        ASSERT_NE(found, nullptr) << name;
        const tinyxml2::XMLElement* image = found->FirstChildElement("image");
        ASSERT_NE(image, nullptr) << name;
        // A picture packed into a shared page names its rectangle; a whole
        // file's PNG header gives its size.
        int w = image->IntAttribute("width"), h = image->IntAttribute("height");
        if (!image->Attribute("width")) {
            std::ifstream png(dir + image->Attribute("file"), std::ios::binary);
            unsigned char header[24] = {};
            ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header)) << name;
            w = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
            h = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
        }
        ASSERT_GT(h, 0) << name;
        EXPECT_EQ(w, 4 * h) << name;
    }
}

// The picture `name` of the built lists as RGBA rows (a packed one cut out of its page).
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA
    uint32_t At(int x, int y) const { return rgba[size_t(y) * size_t(w) + size_t(x)]; }
};

Picture BuiltPicture(const std::string& dir, const std::string& name)
{
    Picture out;
    for (auto& list : ResourceLists(dir))
        for (const tinyxml2::XMLElement* e = list.second.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            const tinyxml2::XMLElement* image = e->FirstChildElement("image");
            if (!e->Attribute("name", name.c_str()) || !image || !image->Attribute("file"))
                continue;
            std::string error;
            SDL_Surface* page = clan::load_image_surface(dir + image->Attribute("file"), error);
            if (!page)
                return out;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(page, SDL_PIXELFORMAT_RGBA8888, 0);
            SDL_FreeSurface(page);
            if (!rgba)
                return out;
            const int x0 = image->IntAttribute("x"), y0 = image->IntAttribute("y");
            out.w = image->Attribute("width") ? image->IntAttribute("width") : rgba->w;
            out.h = image->Attribute("height") ? image->IntAttribute("height") : rgba->h;
            for (int y = 0; y < out.h; ++y)
                for (int x = 0; x < out.w; ++x)
                    out.rgba.push_back(
                        static_cast<const uint32_t*>(rgba->pixels)[size_t(y0 + y) * size_t(rgba->pitch / 4) + size_t(x0 + x)]);
            SDL_FreeSurface(rgba);
            return out;
        }
    return out;
}

// Rows of the area that cross at least three separate runs of white ink:
// written characters do on many rows; a star, a coin or a bolt never does.
int RowsOfWriting(const Picture& p, int left, int top, int right, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        int runs = 0;
        bool inInk = false;
        for (int x = left; x < right; ++x) {
            const uint32_t c = p.At(x, y);
            const bool ink = (c >> 24) > 200 && ((c >> 16) & 0xff) > 200 && ((c >> 8) & 0xff) > 200 && (c & 0xff) > 128;
            runs += ink && !inInk;
            inInk = ink;
        }
        rows += runs >= 3;
    }
    return rows;
}

TEST(GameViewAssets, TheSidePanelsAtTheEdgeNameThemselves)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    // The lottery and unlock tabs carry their names down the tab; the mission
    // panel's expand button stands on its tab, so each reward face names it above its badge.
    const struct {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {{"lottery_tab_back", 0, 0, 40, 56},
                 {"unlockcannon_tab_back", 0, 0, 40, 56},
                 {"mission_expand_layer_btn_fish_gold", 0, 0, 72, 26},
                 {"mission_expand_layer_btn_cannon_patch", 0, 0, 72, 26},
                 {"mission_expand_layer_btn_auto_fire", 0, 0, 72, 26}};
    for (const auto& c : cases) {
        const Picture p = BuiltPicture(dir, c.name);
        ASSERT_GE(p.w, c.right) << c.name;
        ASSERT_GE(p.h, c.bottom) << c.name;
        EXPECT_GE(RowsOfWriting(p, c.left, c.top, c.right, c.bottom), 6) << c.name;
    }
}

} // namespace
