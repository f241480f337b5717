#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A window id and its mailbox: the stand-in for a window that receives
// WM_COPYDATA. Id N is a Unix datagram socket in the link folder; a datagram
// is the sender's id (u32), dwData (u32), then the data, little-endian.
class WindowPort {
public:
    struct Message {
        uint32_t sender = 0;
        uint32_t dwData = 0;
        std::vector<uint8_t> data;
    };
    // Sender id and dwData in front of the data.
    static constexpr size_t kPrefixSize = 8;
    // Large enough for any copy-data frame (a 16-bit length) and its prefix.
    static constexpr size_t kMaxDatagram = kPrefixSize + 65535;

    WindowPort() = default;
    ~WindowPort();
    WindowPort(const WindowPort&) = delete;
    WindowPort& operator=(const WindowPort&) = delete;

    // Takes a free, non-zero id and binds its socket. False on failure.
    bool Create();
    void Destroy();
    bool IsOpen() const { return fd_ >= 0; }
    uint32_t Id() const { return id_; }
    int Fd() const { return fd_; }

    // Sends data to window `to` (waits while its mailbox is full, up to a few
    // seconds). False when there is no such window or the data is too big.
    bool Send(uint32_t to, uint32_t dwData, const void* data, size_t n);
    // Sends a datagram exactly as given, prefix included (for fault tests).
    bool SendRaw(uint32_t to, const void* datagram, size_t n);

    // Takes one waiting message without blocking; false when none is waiting.
    // Datagrams too short for the prefix or cut short are dropped on the way,
    // and so is one whose sender id is not the window socket it came from.
    bool Receive(Message& out);
    // Waits up to timeoutMs for a datagram to arrive; true when one is waiting.
    bool Wait(int timeoutMs) const;

    // Whether a window of that id is alive (its socket is bound by someone).
    static bool Exists(uint32_t id);

private:
    int fd_ = -1;
    uint32_t id_ = 0;
    std::vector<uint8_t> recvBuf_;
};

} // namespace platform
