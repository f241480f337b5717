#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Opens `path` (in folder `at` where it is relative) without waiting for a
// FIFO's other end and keeps the file only when it is a regular one. -1 with
// `error` set otherwise.
int OpenRegular(int at, const std::string& path, int flags, std::string& error)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = "no file name";
        return -1;
    }
    int fd;
    do {
        fd = openat(at, path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "not a regular file";
        return -1;
    }
    return fd;
}

// The whole of what `fd` (closed here) holds, when it is at most maxBytes.
bool ReadWhole(int fd, size_t maxBytes, std::string& out, std::string& error)
{
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            break;
        }
        if (n == 0) {
            close(fd);
            return true;
        }
        // The file may have grown since it was measured.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    out.clear();
    return false;
}

} // namespace

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error)
{
    out.clear();
    const int fd = OpenRegular(AT_FDCWD, path, O_RDONLY, error);
    return fd >= 0 && ReadWhole(fd, maxBytes, out, error);
}

bool ReadRegularFileIn(int folder, const std::string& name, size_t maxBytes, std::string& out, std::string& error)
{
    out.clear();
    const int fd = OpenRegular(folder, name, O_RDONLY | O_NOFOLLOW, error);
    return fd >= 0 && ReadWhole(fd, maxBytes, out, error);
}

bool WriteRegularFile(const std::string& path, const std::string& data, std::string& error)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = "no file name";
        return false;
    }
    // A link in the file's place is replaced, never followed; anything else
    // but a regular file is left alone.
    struct stat old {};
    const bool existed = lstat(path.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // The new contents go to a file of our own beside it, which then takes
    // the name: a reader sees the old file or the new one, never half of one.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        do {
            fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = "no free temporary name";
        return false;
    }
    bool ok = !existed || !S_ISREG(old.st_mode) || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace platform
