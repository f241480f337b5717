#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Absolute path of the running program ("/proc/self/exe"); empty when unknown.
std::string ExecutablePath();

// The target of a symbolic link, read into room bytes; empty when it cannot
// be read or fills them (it may be longer).
std::string ReadLinkWhole(const std::string& link, size_t room);

// Whether the text is a number in decimal digits alone (no sign, no space).
bool AllDigits(const std::string& text);

// The entries of a folder named by numbers alone: a /proc folder's
// processes, threads or descriptors. Empty where it cannot be listed.
std::vector<long> NumberedEntries(const std::string& folder);

// SIGINT and SIGTERM only raise a flag the frame loop polls, so the program
// can close the way its window's close box does.
void InstallStopHandler();
bool StopRequested();

} // namespace platform
