#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Absolute path of the running program ("/proc/self/exe"); empty when unknown.
std::string ExecutablePath();

// The target of a symbolic link, read into room bytes; empty when it cannot
// be read or fills them (it may be longer).
std::string ReadLinkWhole(const std::string& link, size_t room);

// SIGINT and SIGTERM only raise a flag the frame loop polls, so the program
// can close the way its window's close box does.
void InstallStopHandler();
bool StopRequested();

} // namespace platform
