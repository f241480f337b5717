#pragma once
// Copies the built program's GUI layouts and the scene's outline pack into a
// test's program folder, so the table screen can be built there; resource
// lists, pictures and sounds are left for the test to provide (or not).
#include <filesystem>
#include <set>
#include <string>

inline void CopyBuiltLayouts(const std::filesystem::path& builtResources, const std::filesystem::path& resources)
{
    static const std::set<std::string> lists = {"resources.xml", "snd.xml", "splash.xml"};
    std::filesystem::create_directories(resources);
    for (const auto& entry : std::filesystem::directory_iterator(builtResources)) {
        const std::filesystem::path& file = entry.path();
        const std::string name = file.filename().string();
        const bool layout = file.extension() == ".xml" && !lists.count(name) &&
                            !std::filesystem::is_directory(builtResources / file.stem());
        if (layout || name == "outline.out")
            std::filesystem::copy_file(file, resources / name, std::filesystem::copy_options::overwrite_existing);
    }
}
