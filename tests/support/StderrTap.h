#pragma once
// What this process writes to stderr, readable while it runs: a case can
// wait for a line to be logged instead of waiting a fixed time for it.
// Processes started meanwhile write there too. Not to be nested with
// gtest's CaptureStderr.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class StderrTap {
public:
    StderrTap()
    {
        std::fflush(stderr);
        char path[] = "/tmp/tc-stderr-XXXXXX";
        file_ = mkstemp(path);
        if (file_ >= 0) {
            unlink(path);
            saved_ = dup(STDERR_FILENO);
            dup2(file_, STDERR_FILENO);
        }
    }
    ~StderrTap()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        if (file_ >= 0)
            close(file_);
    }
    StderrTap(const StderrTap&) = delete;
    StderrTap& operator=(const StderrTap&) = delete;

    // Everything written so far.
    std::string Text() const
    {
        std::fflush(stderr);
        std::string text;
        char buf[4096];
        for (off_t at = 0;;) {
            const ssize_t n = pread(file_, buf, sizeof buf, at);
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
            at += n;
        }
        return text;
    }
    // How often `part` has been written so far.
    size_t Count(const std::string& part) const
    {
        const std::string text = Text();
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

private:
    int file_ = -1;
    int saved_ = -1;
};
