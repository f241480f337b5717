/*
 * Passes each scene diagnostic line unchanged to the clan log.
 */
#include "scene/SceneLog.h"

#include "clan/Log.h"

void SceneLog(const std::string& line) { clan::log_line(line); }
