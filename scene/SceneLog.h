#pragma once
#include <string>

// The scene's diagnostics, one line each, to the debug log.
void SceneLog(const std::string& line);
