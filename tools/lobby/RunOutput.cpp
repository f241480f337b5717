#include "tools/lobby/RunOutput.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

RunOutput::~RunOutput()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RunOutput::OpenLog(const std::string& path, std::string& error)
{
    // The folder may be shared: a link planted under the name must not send
    // our writes elsewhere, a fifo must not hang the start, and nothing is
    // cut short before it is known to be our own regular file.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        0644);
    if (fd < 0) {
        const int e = errno;
        // A fifo nobody reads fails with ENXIO, not blocking.
        error = "cannot open the log " + path + ": " +
                (e == ELOOP   ? std::string("it is a symbolic link")
                 : e == ENXIO ? std::string("not a regular file")
                              : std::string(std::strerror(e)));
        return false;
    }
    struct stat st{};
    std::string why;
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (st.st_uid != geteuid())
        why = "the file belongs to another user";
    // One run, one log: an earlier run's lines would read as this one's.
    else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, O_APPEND) != 0)
        why = std::strerror(errno);
    if (!why.empty()) {
        close(fd);
        error = "cannot open the log " + path + ": " + why;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
    return true;
}

void RunOutput::Log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    WriteFile(line);
    if (verbose_)
        WriteTerminal(line);
}

void RunOutput::Player(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    WriteFile(line);
    WriteTerminal(line);
}

void RunOutput::WriteFile(const std::string& line)
{
    if (fd_ < 0)
        return;
    // One write per line: the game writes its own lines into the same file.
    platform::WriteAll(fd_, line + '\n');
}

void RunOutput::WriteTerminal(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
