#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A named POSIX shared-memory object, mapped read-write as a whole.
// The name is a token without "/"; the object is "/" + token.
class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // A token that can name an object: not empty, no "/", no NUL, not too long.
    static bool ValidToken(const std::string& token);

    // Maps an existing object. False when the token is refused, the object is
    // missing, empty or cannot be mapped, when it belongs to another user or
    // group or others may write it, or when one is already open.
    bool Open(const std::string& token);
    // Creates a new object of `size` bytes (zeroed, mode 0600) and maps it.
    // The creator removes the name again on Close.
    bool Create(const std::string& token, size_t size);
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    uint8_t* Data() const { return data_; }
    // The mapped size, which bounds every access.
    size_t Size() const { return size_; }

private:
    bool Map(int fd, size_t size);

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::string createdName_;
};

} // namespace platform
