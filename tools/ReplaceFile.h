#pragma once
// The asset builders write into the program folder that tests and clients
// read while a build runs beside them. A file rewritten in place is empty or
// cut for as long as it is being written; so each output is written whole
// under a name of its own beside it, which then takes the file's name: a
// reader finds the old file or the new one, never part of one. Header only:
// the builders are built with and without sanitizers.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

// write(temp) writes the whole file at temp, false when it could not.
inline bool ReplaceFile(const std::string& path, const std::function<bool(const std::string& temp)>& write)
{
    const std::string temp = path + ".part-" + std::to_string(getpid());
    if (write(temp) && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temp.c_str());
    return false;
}

inline bool ReplaceFile(const std::string& path, const std::string& contents)
{
    return ReplaceFile(path, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), std::streamsize(contents.size()));
        out.close();
        return bool(out);
    });
}
