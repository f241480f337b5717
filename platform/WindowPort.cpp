/*
 * Each window id is a Unix datagram socket at WindowSocketPath(id). Create binds a random id. Send
 * puts the sender id and dwData in front of the data, little-endian. Receive strips that prefix
 * after checking the datagram's length and that its source address is the socket of the id it
 * claims. Wait polls the same descriptor, so a caller can sleep until Receive has something.
 * Exists probes an id with a throwaway socket.
 */
#include "platform/WindowPort.h"
#include "platform/LittleEndian.h"

#include "platform/LinkPaths.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>

namespace platform {

namespace {
// The copy and len both include the path's NUL; false when the id has no path.
bool Address(uint32_t id, sockaddr_un& addr, socklen_t& len)
{
    std::string path = WindowSocketPath(id);
    if (path.empty())
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}


// Whether a datagram that claims to come from window `id` came from that
// window's socket: any process of ours may bind a socket and write any id.
bool CameFrom(uint32_t id, const sockaddr_un& from, socklen_t len)
{
    const size_t pathOffset = offsetof(sockaddr_un, sun_path);
    if (len <= pathOffset)
        return false; // an unbound sender
    // len may claim more than sun_path holds, and the path may lack a NUL, so the scan is bounded
    // by both.
    const size_t max = std::min(static_cast<size_t>(len) - pathOffset, sizeof from.sun_path);
    const std::string path(from.sun_path, strnlen(from.sun_path, max));
    return !path.empty() && path == WindowSocketPath(id);
}

// A sender whose mailbox stays full this long is taken as hung.
constexpr int kSendTimeoutSeconds = 5;
} // namespace

WindowPort::~WindowPort() { Destroy(); }

bool WindowPort::Create()
{
    if (fd_ >= 0)
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // With SO_SNDTIMEO, a sendto into a full mailbox blocks at most kSendTimeoutSeconds and then
    // fails, so Send returns false instead of hanging.
    timeval tv{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::random_device rd;
    std::mt19937 gen(rd());
    // EADDRINUSE means that id's socket file exists, so another id is tried; any other error ends
    // the search. Id 0 is skipped because Destroy uses it for no id.
    for (int attempt = 0; attempt < 64; ++attempt) {
        uint32_t id = gen();
        sockaddr_un addr;
        socklen_t len;
        if (id == 0 || !Address(id, addr, len))
            continue;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            fd_ = fd;
            id_ = id;
            return true;
        }
        if (errno != EADDRINUSE)
            break;
    }
    close(fd);
    return false;
}

void WindowPort::Destroy()
{
    if (fd_ < 0)
        return;
    close(fd_);
    fd_ = -1;
    // Closing leaves the bound socket file in place, so it is unlinked by path.
    std::string path = WindowSocketPath(id_);
    if (!path.empty())
        unlink(path.c_str());
    id_ = 0;
}

bool WindowPort::SendRaw(uint32_t to, const void* datagram, size_t n)
{
    sockaddr_un addr;
    socklen_t len;
    if (fd_ < 0 || n > kMaxDatagram || !Address(to, addr, len))
        return false;
    ssize_t sent;
    do {
        sent = sendto(fd_, datagram, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), len);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(n);
}

bool WindowPort::Send(uint32_t to, uint32_t dwData, const void* data, size_t n)
{
    // Checked before building the buffer: n = 65535 gives 8 + 65535 = 65543 bytes, exactly
    // kMaxDatagram.
    if (n > kMaxDatagram - kPrefixSize)
        return false;
    std::vector<uint8_t> buf(kPrefixSize + n);
    le::Store32(buf.data(), id_);
    le::Store32(buf.data() + 4, dwData);
    if (n)
        std::memcpy(buf.data() + kPrefixSize, data, n);
    return SendRaw(to, buf.data(), buf.size());
}

bool WindowPort::Receive(Message& out)
{
    if (fd_ < 0)
        return false;
    std::vector<uint8_t>& buf = recvBuf_;
    // The buffer keeps its size between calls, so it is allocated once per port.
    buf.resize(kMaxDatagram + 1);
    for (;;) {
        sockaddr_un from{};
        socklen_t fromLen = sizeof from;
        ssize_t got = recvfrom(fd_, buf.data(), buf.size(), MSG_DONTWAIT | MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        size_t n = static_cast<size_t>(got);
        // MSG_TRUNC reports the real length: a datagram longer than any frame is dropped.
        if (n < kPrefixSize || n > kMaxDatagram)
            continue;
        out.sender = le::Load32(buf.data());
        // A datagram whose source address is not the socket of its claimed sender is dropped, and
        // the loop reads the next one.
        if (!CameFrom(out.sender, from, fromLen))
            continue;
        out.dwData = le::Load32(buf.data() + 4);
        out.data.assign(buf.begin() + kPrefixSize, buf.begin() + static_cast<ptrdiff_t>(n));
        return true;
    }
}

bool WindowPort::Wait(int timeoutMs) const
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A timeout or an error event without POLLIN gives false.
    return r > 0 && (p.revents & POLLIN);
}

bool WindowPort::Exists(uint32_t id)
{
    sockaddr_un addr;
    socklen_t len;
    if (!Address(id, addr, len))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting succeeds only while someone has the address bound; a stale
    // socket file left by a crashed process refuses the connection.
    bool alive = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
    close(fd);
    return alive;
}

} // namespace platform
