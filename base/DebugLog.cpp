/*
 * Appends a newline and writes the line to stderr in one fwrite.
 */
#include "base/DebugLog.h"

#include <cstdio>

void DebugLog(const std::string& text)
{
    std::string line = text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
