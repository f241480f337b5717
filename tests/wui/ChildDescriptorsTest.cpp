// Whatever another thread opens without the close-on-exec mark while the
// program starts a child, the child does not get it: each way the program
// starts one, many times, while a thread opens and closes a file in a loop.
// The starts we make ourselves close in the child what it is not handed; a
// GLib subprocess, as WebKit starts its processes, is sealed for while our
// own openers that cannot mark what they open wait.
#include "platform/CrashHook.h"
#include "platform/Descriptors.h"
#include "platform/Shell.h"
#include "wui/SubprocessSeal.h"
#include "wui/WebSandbox.h"

#include "support/TempDir.h"
#include "support/Until.h"
#include "support/XvfbRun.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Where the listing script writes, when no argument names the file.
const char kListedTo[] = "LISTED_TO";
// A child's wait for its listing: generous, it only bounds a hang.
const std::chrono::milliseconds kListingWait(20000);
const std::chrono::milliseconds kLook(1);

// Opens and closes a file without the mark as fast as it can, from a
// thread of its own; as one of our own openers that cannot mark what they
// open when `asOurs`.
class Racer {
public:
    Racer(const std::string& path, bool asOurs)
        : thread_([this, path, asOurs] {
              while (!stop_) {
                  std::optional<platform::UnmarkedOpening> opening;
                  if (asOurs)
                      opening.emplace();
                  const int fd = open(path.c_str(), O_RDONLY);
                  if (fd >= 0)
                      close(fd);
              }
          })
    {
    }
    ~Racer()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A shell script that writes where each of its descriptors leads, one a
// line, to the file $LISTED_TO, or to the folder's file named by the last
// part of its first argument.
std::string WriteLister(const TempDir& dir)
{
    const std::string script = dir.Write(
        "lister", "#!/bin/sh\nout=\"${" + std::string(kListedTo) + ":-" + dir.path() +
                      "/${1##*/}}\"\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$out.new\"\n"
                      "mv \"$out.new\" \"$out\"\n");
    chmod(script.c_str(), 0700);
    return script;
}

// Waits for the listing and tells whether it holds the path.
bool Holds(const std::string& listing, const std::string& path)
{
    EXPECT_TRUE(testsupport::Until([&] { return access(listing.c_str(), F_OK) == 0; }, kListingWait, kLook))
        << "no listing came: " << listing;
    std::istringstream lines(xvfbrun::ReadFile(listing));
    for (std::string line; std::getline(lines, line);)
        if (line == path)
            return true;
    return false;
}

// Waits for a GLib child to end, for at most `bound`; one that has not ended
// by then is killed, and the failure says so. Its end is told on a context
// of our own, which each look pumps.
::testing::AssertionResult Waited(GSubprocess* child, std::chrono::milliseconds bound)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    bool ended = false;
    g_subprocess_wait_async(
        child, nullptr, [](GObject*, GAsyncResult*, gpointer ended) { *static_cast<bool*>(ended) = true; }, &ended);
    const auto look = [&] {
        g_main_context_iteration(context, FALSE);
        return ended;
    };
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!testsupport::Until(look, bound, kLook)) {
        g_subprocess_force_exit(child);
        testsupport::Until(look, bound, kLook);
        result = ::testing::AssertionFailure()
                 << "the GLib child did not end within " << bound.count() << " ms; killed";
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return result;
}

// One start of a child that runs the lister; returns the file its listing goes to.
using Start = std::function<std::string(int n)>;

// Who races the start: a thread that opens the plain way, one of our own
// openers that cannot mark what they open, or a thread in the process the
// start makes itself (a start that runs once in a process).
enum class Racing { kPlain, kOurs, kInItsProcess };

} // namespace

TEST(ChildDescriptors, NoStartHandsOnWhatAnotherThreadOpensMeanwhile)
{
    TempDir dir;
    const std::string raced = dir.Write("raced", "x");
    const std::string lister = WriteLister(dir);
    unsetenv(kListedTo);
    unsetenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
    setenv("TC_SHELL_OPENER", lister.c_str(), 1);
    wui::SealBeforeEverySubprocess();
    const wui::SandboxTrialLimits generous = {600000, 600000};

    const struct {
        const char* name;
        int starts;
        Racing racing;
        Start start;
    } cases[] = {
        {"the desktop's opener", 200, Racing::kPlain,
         [&](int n) {
             EXPECT_TRUE(platform::ShellOpen("http://example.com/opener-" + std::to_string(n)));
             return dir / ("opener-" + std::to_string(n));
         }},
        // The hook runs once in a process: each start in a process of its own,
        // racing there.
        {"the crash reporter", 40, Racing::kInItsProcess,
         [&](int n) {
             const std::string out = dir / ("crash-" + std::to_string(n));
             const pid_t pid = fork();
             if (pid == 0) {
                 setenv(kListedTo, out.c_str(), 1);
                 Racer racer(raced, false);
                 platform::InstallCrashHook(lister);
                 _exit(platform::CrashReportFilter(nullptr) == 1 ? 0 : 1);
             }
             int status = -1;
             EXPECT_TRUE(testsupport::Reaped("the crash reporter's process", pid, status, std::chrono::seconds(60)));
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reporter did not run";
             return out;
         }},
        {"the sandbox's trial", 100, Racing::kPlain,
         [&](int n) {
             const std::string out = dir / ("trial-" + std::to_string(n));
             wui::WebSandbox trial({"/usr/bin/env", std::string(kListedTo) + "=" + out, lister}, generous);
             trial.Start();
             EXPECT_TRUE(testsupport::Until([&] { return trial.Ask() != wui::WebSandbox::Answer::Pending; },
                                            kListingWait, kLook));
             return out;
         }},
        // WebKit's way: every descriptor without the mark is handed on.
        {"a GLib subprocess", 200, Racing::kOurs,
         [&](int n) {
             const std::string out = dir / ("glib-" + std::to_string(n));
             GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_INHERIT_FDS);
             g_subprocess_launcher_setenv(launcher, kListedTo, out.c_str(), TRUE);
             GError* error = nullptr;
             GSubprocess* child = g_subprocess_launcher_spawn(launcher, &error, lister.c_str(), nullptr);
             g_object_unref(launcher);
             EXPECT_TRUE(child) << (error ? error->message : "");
             if (child) {
                 EXPECT_TRUE(Waited(child, kListingWait));
                 g_object_unref(child);
             }
             g_clear_error(&error);
             return out;
         }},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int held = 0;
        {
            std::optional<Racer> racer;
            if (c.racing != Racing::kInItsProcess)
                racer.emplace(raced, c.racing == Racing::kOurs);
            for (int n = 0; n < c.starts; ++n)
                held += Holds(c.start(n), raced);
        }
        std::cout << c.name << ": " << held << " of " << c.starts << " children held the file" << std::endl;
        EXPECT_EQ(held, 0) << c.name;
    }
    testing::internal::GetCapturedStderr();
    platform::ReapFinishedOpeners();
    unsetenv("TC_SHELL_OPENER");
}
