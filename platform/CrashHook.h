#pragma once
#include <string>

namespace platform {

// Where the crash reporter of a program lives: the program's path with its
// file name and folder removed, then "bugreport" (the reporter sits in the
// parent of the program's folder).
std::string CrashReporterPathFor(const std::string& programPath);

// Installs handlers for fatal signals and std::terminate that start the
// reporter with "/buginfo:%08X:%08X:%u" (event, crash record, process id) and
// wait until it signals the event (a pipe) or exits.
void InstallCrashHook(const std::string& reporterPath);

// The hook's body, async-signal-safe. Returns 1 when the reporter ran (or a
// report is already under way), 0 when it could not be started.
int CrashReportFilter(const void* exceptionInfo);

// Size of the crash record the reporter is pointed at.
constexpr unsigned kCrashRecordSize = 304;

} // namespace platform
