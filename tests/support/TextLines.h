#pragma once
// A program's output, line by line, for tests that look for whole lines.
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace testsupport
