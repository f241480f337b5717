#pragma once
#include <string>
#include <vector>

namespace platform {

// Absolute path of the running program ("/proc/self/exe"); empty when unknown.
std::string ExecutablePath();

// Starts `path` with `args` (argv[1..]) without a shell; returns the child's
// pid, or -1 when it could not be started (the exec failure is detected).
int SpawnProcess(const std::string& path, const std::vector<std::string>& args);

// Waits for a child; returns its exit status as waitpid reports it, -1 on error.
int WaitProcess(int pid);

} // namespace platform

namespace platform {

// SIGINT and SIGTERM only raise a flag the frame loop polls, so the program
// can close the way its window's close box does.
void InstallStopHandler();
bool StopRequested();

} // namespace platform
