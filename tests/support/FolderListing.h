/*
 * Lists every file and folder under a folder recursively, as relative paths sorted so tests can
 * compare whole trees.
 */
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Every path under the folder, relative to it, in order.
inline std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (auto i = std::filesystem::recursive_directory_iterator(folder, error);
         i != std::filesystem::recursive_directory_iterator(); i.increment(error))
        paths.push_back(i->path().string().substr(folder.size() + 1));
    std::sort(paths.begin(), paths.end());
    return paths;
}
