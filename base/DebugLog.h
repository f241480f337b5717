#pragma once
#include <string>

// The debug log: one line per call on stderr (the debugger output of the desktop build).
void DebugLog(const std::string& text);
