#pragma once
#include "net/IpcClientSession.h"
#include "net/LockedQueue.h"
#include "net/TcpScrambler.h"

#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// A connected TCP stream that TcpPacketSender writes to. Made and connected
// by whoever owns it; held by shared pointer (writes in flight hold one too).
class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
public:
    enum State { kClosed = 0, kConnected = 2, kClosing = 3 };
    // More than this many bytes waiting means the peer stopped reading.
    static constexpr size_t kMaxQueuedBytes = 0x500000;

    using EventQueue = LockedQueue<IpcClientSession::IpcEvent*>;

    // `events`, when given, receives a disconnected event when the link drops.
    explicit TcpConnection(boost::asio::ip::tcp::socket socket, EventQueue* events = nullptr);
    ~TcpConnection();

    int GetState() const { return state_; }
    bool IsOpen() const;
    size_t GetQueuedBytes() const;
    // Lets the queued frames go out, then closes.
    void BeginClose();
    void Close();

private:
    friend class TcpPacketSender;

    // Write mutex held.
    void Enqueue(std::vector<uint8_t> frame);
    void CloseLocked();
    void StartWrite();
    void OnWritten(const boost::system::error_code& error);
    void ReportDisconnected();

    boost::asio::ip::tcp::socket socket_;
    std::atomic<int> state_;
    EventQueue* events_;
    // Covers the scrambler, the queue, the byte count and `open_`.
    mutable std::mutex writeMutex_;
    bool open_;
    TcpScrambler scrambler_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queuedBytes_ = 0;
};
