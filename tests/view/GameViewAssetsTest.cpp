// The built resource lists: every name once over all of them (the resource
// manager hands out the first it finds, so a second one would never be seen),
// and the table screen's skill buttons get four-state strips of square cells.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

} // namespace
