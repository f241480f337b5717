#pragma once
// The built client started from a program folder of a test's own: everything
// the build laid out is linked in, only config.ini is the test's.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/XvfbRun.h"

namespace xvfbrun {

// Places the client `built` under dir/game/bin, with the build's config.ini
// whose addresses matching `hosts` are replaced by `with`; the client's path.
inline std::string PlaceClient(const std::string& built, const std::string& dir, const std::string& hosts,
                               const std::string& with)
{
    namespace fs = std::filesystem;
    const fs::path client(built);
    const fs::path bin = fs::path(dir) / "game" / "bin";
    fs::create_directories(bin);
    for (const auto& e : fs::directory_iterator(client.parent_path().parent_path()))
        if (e.path().filename() != "bin")
            fs::create_directory_symlink(e.path(), bin.parent_path() / e.path().filename());
    for (const auto& e : fs::directory_iterator(client.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name == "config.ini" || name == client.filename().string())
            continue;
        fs::create_directory_symlink(e.path(), bin / name);
    }
    std::ofstream(bin / "config.ini") << std::regex_replace(ReadFile((client.parent_path() / "config.ini").string()),
                                                            std::regex(hosts), with);
    // The client finds its folder from its own file: a link, not a copy.
    const fs::path placed = bin / client.filename();
    if (link(client.c_str(), placed.c_str()) != 0)
        fs::copy_file(client, placed);
    return placed.string();
}

} // namespace xvfbrun
