// arttool: draws the game's generated pictures and writes their resource
// documents, one family at a time.
//
//   arttool <Resources folder> <outline list>
//
//   arttool <Resources folder> <outline list> --pack <family>...
//
// Each family draws into Resources/<family>/, writes Resources/<family>.xml
// and adds its outline sets to the outline list for the outline tool. The
// small pictures of the families named after --pack then go into shared
// pages (see AtlasPack.h); their documents are written once, packed, so that
// nobody reading the folder meanwhile finds one drawn but not yet packed.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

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
    if (argc < 3 || (argc > 3 && std::string(argv[3]) != "--pack")) {
        std::cerr << "usage: arttool <Resources folder> <outline list> [--pack <family>...]\n";
        return 2;
    }
    const std::vector<std::string> packed(argv + std::min(argc, 4), argv + argc);
    std::map<std::string, std::string> drawn;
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
        const bool later = std::find(packed.begin(), packed.end(), family->Name()) != packed.end();
        if (later)
            drawn[family->Name()] = xml;
        if ((!later && !ReplaceFile(resources + family->Name() + ".xml", xml)) || !outlines) {
            std::cerr << "arttool: cannot write the output of " << family->Name() << '\n';
            return 1;
        }
    }
    std::vector<std::pair<std::string, std::string>> documents;
    for (const std::string& name : packed) {
        auto it = drawn.find(name);
        if (it == drawn.end()) {
            std::cerr << "arttool: no family " << name << " to pack\n";
            return 1;
        }
        documents.emplace_back(name, it->second);
    }
    return documents.empty() || PackAtlas(resources, documents) ? 0 : 1;
}
