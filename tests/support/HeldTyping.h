#pragma once
// A line typed into the test's X display by the type_text tool. The keys it
// maps for characters without a key of their own stay mapped until the test
// lets go (Release, or the end of the object): a window that reads its keys
// late still reads them as the characters typed.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/Until.h"

extern char** environ;

namespace xvfbrun {

class HeldTyping {
public:
    // Types `text` with the tool at `tool`; Typed() tells whether every key
    // reached the display (the tool says so within the give-up bound).
    HeldTyping(const std::string& tool, const std::string& text)
    {
        int hold[2], said[2];
        if (pipe2(hold, O_CLOEXEC) != 0)
            return;
        if (pipe2(said, O_CLOEXEC) != 0) {
            close(hold[0]);
            close(hold[1]);
            return;
        }
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_adddup2(&io, hold[0], 0);
        posix_spawn_file_actions_adddup2(&io, said[1], 1);
        char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(text.c_str()), nullptr};
        if (posix_spawn(&pid_, tool.c_str(), &io, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&io);
        close(hold[0]);
        close(said[1]);
        hold_ = hold[1];
        std::string out;
        for (char buf[64];;) {
            pollfd p{said[0], POLLIN, 0};
            if (pid_ < 0 || poll(&p, 1, kGiveUpMs) <= 0)
                break;
            const ssize_t n = read(said[0], buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, size_t(n));
            if (out.find('\n') != std::string::npos)
                break;
        }
        close(said[0]);
        typed_ = out == "typed\n";
    }
    ~HeldTyping() { Release(); }
    HeldTyping(const HeldTyping&) = delete;
    HeldTyping& operator=(const HeldTyping&) = delete;

    bool Typed() const { return typed_; }

    // Lets go of the keys; true when the tool put the keymap back and ended
    // well. One that does not end within the give-up bound is killed.
    ::testing::AssertionResult Release()
    {
        if (hold_ >= 0) {
            close(hold_);
            hold_ = -1;
        }
        if (pid_ < 0)
            return ::testing::AssertionFailure() << "the typing tool did not start";
        int status = 0;
        const ::testing::AssertionResult ended =
            testsupport::Reaped("the typing tool", pid_, status, std::chrono::milliseconds(kGiveUpMs));
        pid_ = -1;
        if (!ended)
            return ended;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure() << "the typing tool ended with status " << status;
        return ::testing::AssertionSuccess();
    }

private:
    static constexpr int kGiveUpMs = 60000;
    pid_t pid_ = -1;
    int hold_ = -1;
    bool typed_ = false;
};

} // namespace xvfbrun
