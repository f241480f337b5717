#pragma once
#include <string>

namespace platform {

// Absolute path of the running program ("/proc/self/exe"); empty when unknown.
std::string ExecutablePath();

// SIGINT and SIGTERM only raise a flag the frame loop polls, so the program
// can close the way its window's close box does.
void InstallStopHandler();
bool StopRequested();

} // namespace platform
