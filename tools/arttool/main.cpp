// arttool: draws the game's generated pictures and writes their resource
// documents, one family at a time.
//
//   arttool <Resources folder> <outline list>
//
// Each family draws into Resources/<family>/, writes Resources/<family>.xml
// and adds its outline sets to the outline list for the outline tool.
//
//   arttool --pack <Resources folder> <family>...
//
// A separate step over the drawn pictures: packs the families' small pictures
// into shared pages (see AtlasPack.h).
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "ArtFamily.h"
#include "AtlasPack.h"
#include "tools/ReplaceFile.h"

std::vector<ArtFamily*>& ArtFamily::All()
{
    static std::vector<ArtFamily*> families;
    return families;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--pack") {
        std::string resources = argv[2];
        if (resources.back() != '/') resources += '/';
        return PackAtlas(resources, std::vector<std::string>(argv + 3, argv + argc)) ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: arttool <Resources folder> <outline list>\n";
        return 2;
    }
    std::string resources = argv[1];
    if (resources.empty() || resources.back() != '/') resources += '/';
    std::ofstream outlines(argv[2], std::ios::trunc);
    if (!outlines) {
        std::cerr << "arttool: cannot write " << argv[2] << '\n';
        return 1;
    }
    for (ArtFamily* family : ArtFamily::All()) {
        std::error_code ec;
        std::filesystem::create_directories(resources + family->Name(), ec);
        ArtOutput out;
        out.resourcesDir = resources;
        if (!family->Generate(out)) {
            std::cerr << "arttool: family " << family->Name() << " failed: " << SDL_GetError() << '\n';
            return 1;
        }
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
        for (const std::string& element : out.resourceXml) xml += element + '\n';
        xml += "</resources>\n";
        for (const std::string& line : out.outlines) outlines << line << '\n';
        if (!ReplaceFile(resources + family->Name() + ".xml", xml) || !outlines) {
            std::cerr << "arttool: cannot write the output of " << family->Name() << '\n';
            return 1;
        }
    }
    return 0;
}
