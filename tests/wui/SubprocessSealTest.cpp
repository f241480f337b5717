// A GLib subprocess, started as WebKit starts its processes (every
// descriptor not marked close-on-exec handed on, and one handed on by
// name), gets only the one handed on: not a pipe, a socket or a file the
// program opened a moment before without the mark.
#include "wui/SubprocessSeal.h"

#include "support/TempDir.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Which of the numbers a child started as WebKit starts its own holds;
// `handed` goes to it as `as`.
std::string HeldByChild(const std::vector<int>& fds, int handed, int as)
{
    std::vector<std::string> args = {"/bin/sh", "-c",
                                     "for fd; do [ -e /proc/self/fd/$fd ] && printf '%s ' $fd; done; exit 0", "sh"};
    for (int fd : fds)
        args.push_back(std::to_string(fd));
    args.push_back(std::to_string(as));
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_INHERIT_FDS | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    g_subprocess_launcher_take_fd(launcher, dup(handed), as);
    GError* error = nullptr;
    GSubprocess* child = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (!child) {
        const std::string why = error->message;
        g_error_free(error);
        return "not started: " + why;
    }
    gchar* out = nullptr;
    const bool done = g_subprocess_communicate_utf8(child, nullptr, nullptr, &out, nullptr, nullptr);
    std::string held = done && out ? out : "no answer";
    g_free(out);
    g_object_unref(child);
    return held;
}

} // namespace

TEST(SubprocessSeal, AGlibSubprocessGetsOnlyWhatItIsHanded)
{
    TempDir dir;
    wui::SealBeforeEverySubprocess();
    // Opened after, without the mark, as a library may.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    const int fileFd = open((dir / "file").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(socketFd, 0);
    ASSERT_GE(fileFd, 0);
    const int as = 200;
    EXPECT_EQ(HeldByChild({ends[0], ends[1], socketFd, fileFd}, ends[1], as), std::to_string(as) + " ");
    for (int fd : {ends[0], ends[1], socketFd, fileFd})
        close(fd);
}
