#pragma once
// Where the stand-in's lines go. The full log (every frame and request, the
// web service's requests) goes to a file; the terminal shows only what a
// player at it wants: the answers to their control lines and a few events.
// Verbose, the terminal shows the full log as well.
#include <mutex>
#include <string>

class RunOutput {
public:
    RunOutput() = default;
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    // Opens `path` afresh for this run's log. Refused: a symbolic link, what is
    // not a regular file, a file of another user. False with a reason.
    bool OpenLog(const std::string& path, std::string& error);
    // Close-on-exec, appending; -1 when no file is open.
    int LogFd() const { return fd_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }

    // A line of the full log only (any thread).
    void Log(const std::string& line);
    // A line for the terminal, also kept in the full log (any thread).
    void Player(const std::string& line);

private:
    void WriteFile(const std::string& line);
    void WriteTerminal(const std::string& line);

    std::mutex mutex_;
    int fd_ = -1;
    bool verbose_ = false;
};
