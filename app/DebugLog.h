#pragma once
#include <string>

// The program's debug output: one line per call on stderr.
void DebugLog(const std::string& text);
