/*
 * Checks the crash hook from child processes. Each child installs the hook with a shell stub in a
 * temporary folder as reporter, then triggers it by calling the filter directly, by raising
 * SIGSEGV or by calling std::terminate. The parent reaps the child, checks how it ended and reads
 * back the arguments the stub recorded. A reporter that cannot be started must leave the filter
 * returning 0.
 */
#include "platform/CrashHook.h"

#include "support/TempDir.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

// A reporter stub that records its arguments and signals the event.
std::string WriteStub(const TempDir& dir)
{
    // The stub writes its arguments to "args" beside itself, reads the second colon-separated
    // field of its first argument as a hexadecimal descriptor number, and writes one byte to that
    // descriptor.
    std::string path = dir.Write("game/bugreport",
                                 "#!/bin/sh\n"
                                 "echo \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                 "fd=$(printf '%d' 0x$(echo \"$1\" | cut -d: -f2))\n"
                                 "eval \"printf x >&$fd\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(CrashHook, ReporterPathIsInParentFolder)
{
    EXPECT_EQ(platform::CrashReporterPathFor("/opt/game/bin/tableclient"), "/opt/game/bugreport");
}

TEST(CrashHook, StartsReporterWithBugInfo)
{
    enum How { kFilter, kSegv, kTerminate };
    // Each way gets a fresh folder and a fresh child, so one child's record cannot satisfy the
    // next check.
    for (How how : {kFilter, kSegv, kTerminate}) {
        TempDir dir;
        std::string stub = WriteStub(dir);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::InstallCrashHook(stub);
            if (how == kFilter)
                _exit(platform::CrashReportFilter(nullptr) == 1 ? 42 : 1);
            if (how == kSegv)
                raise(SIGSEGV);
            std::terminate();
        }
        int status = 0;
        ASSERT_TRUE(testsupport::Reaped("the crashing child", pid, status, std::chrono::seconds(60)));
        if (how == kFilter) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 42);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            // The hook must let the process die by the original signal; std::terminate ends in
            // SIGABRT.
            EXPECT_EQ(WTERMSIG(status), how == kSegv ? SIGSEGV : SIGABRT);
        }
        std::string args = ReadFile(dir / "game/args");
        // The recorded line must be /buginfo: with two eight-digit uppercase hex fields and the
        // child's pid, followed by the newline echo adds.
        std::regex expected("/buginfo:[0-9A-F]{8}:[0-9A-F]{8}:" + std::to_string(pid) + "\n");
        EXPECT_TRUE(std::regex_match(args, expected)) << how << ": " << args;
    }
}

TEST(CrashHook, MissingReporterLetsTheFaultContinue)
{
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        platform::InstallCrashHook("/nonexistent/bugreport");
        // With no reporter the filter must return 0.
        _exit(platform::CrashReportFilter(nullptr) == 0 ? 42 : 1);
    }
    int status = 0;
    ASSERT_TRUE(testsupport::Reaped("the child", pid, status, std::chrono::seconds(60)));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}
