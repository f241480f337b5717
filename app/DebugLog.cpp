/*
 * Writes each text to stderr as one line with a trailing newline.
 */
#include "app/DebugLog.h"

#include <cstdio>

void DebugLog(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}
