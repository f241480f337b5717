/*
 * Wraps a POSIX shared-memory object mapped whole. Create makes a fresh one and keeps its name, so
 * Close unlinks it. Open maps one another process made, after checking that it belongs to this
 * user alone. Both go through Map, and each closes the descriptor right after mapping, since the
 * mapping outlives it.
 */
#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SharedMemory::~SharedMemory() { Close(); }

bool SharedMemory::ValidToken(const std::string& token)
{
    // The strict bound leaves a byte for the leading "/" that Open and Create add, so the full
    // name stays within NAME_MAX.
    return !token.empty() && token.size() < NAME_MAX && token.find('/') == std::string::npos &&
           token.find('\0') == std::string::npos;
}

bool SharedMemory::Map(int fd, size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return false;
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
    return true;
}

bool SharedMemory::Open(const std::string& token)
{
    if (IsOpen() || !ValidToken(token))
        return false;
    int fd = shm_open(("/" + token).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    // Only an object of our own that nobody else may write: a block another
    // user made, or could change, would point us at their socket.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size > 0 &&
              Map(fd, static_cast<size_t>(st.st_size));
    close(fd);
    return ok;
}

bool SharedMemory::Create(const std::string& token, size_t size)
{
    if (IsOpen() || !ValidToken(token) || size == 0)
        return false;
    std::string name = "/" + token;
    // O_EXCL makes Create fail on an existing name instead of taking over that object; ftruncate
    // then sizes the new object.
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0 && Map(fd, size);
    close(fd);
    if (!ok) {
        // The name is removed here only because this call created it.
        shm_unlink(name.c_str());
        return false;
    }
    createdName_ = name;
    return true;
}

void SharedMemory::Close()
{
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    if (!createdName_.empty())
        shm_unlink(createdName_.c_str());
    createdName_.clear();
}

} // namespace platform
