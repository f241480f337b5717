#pragma once
#include "base/ClientPacket.h"
#include "net/IpcClient.h"
#include "net/LockedQueue.h"

#include "base/SignalTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace boost {
namespace asio {
class io_context;
}
} // namespace boost

// The session's own signal types (IpcClientSession.cpp).
#define TC_IPC_SESSION_SIGNALS(X) X(void(int, const char*))
TC_IPC_SESSION_SIGNALS(TC_EXTERN_SIGNAL)

// Owns the one transport to the lobby and turns what it produces on any
// thread into work for the UI thread: packets and transport events are queued
// and drained once per frame.
class IpcClientSession {
public:
    struct IpcEvent {
        enum Kind { kError = IpcClient::kEventError, kConnected = IpcClient::kEventConnected, kDisconnected = IpcClient::kEventDisconnected };
        int32_t kind = 0;
        int32_t code = 0;
        std::string text;
    };

    // Microseconds, monotonic: when packets arrived and how long they waited.
    using Clock = std::function<uint64_t()>;

    IpcClientSession();
    virtual ~IpcClientSession();
    IpcClientSession(const IpcClientSession&) = delete;
    IpcClientSession& operator=(const IpcClientSession&) = delete;

    // By window messages to the lobby's window id. False while a link is up,
    // or when the new transport could not start.
    bool ConnectCopyData(uint32_t lobbyWindow);
    // By the named pipe; the transport's I/O runs on `io`, which must outlive
    // the transport: close the session before the service is destroyed.
    bool ConnectNamedPipe(boost::asio::io_context& io, const std::string& pipeName);
    // Closes and drops the transport, then frees whatever is still queued.
    void Close();

    // Set before the link starts: packets are stamped on it from any thread.
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // Any thread: hand over an owned packet / report an event. A packet
    // without an arrival time gets the clock's now.
    void PushPacket(ClientPacket* packet);
    void PushEvent(int kind);

    // UI thread: lets the transport take in what arrived, then dispatches every
    // queued event to OnError / OnConnected / OnDisconnected.
    void ProcessEvents();
    // UI thread: the next received packet; the caller deletes it.
    bool TryPopPacket(ClientPacket*& out);
    // How long the packet has waited since it arrived, in ms; 0 when its
    // arrival is not known.
    uint32_t WaitedMs(const ClientPacket& packet) const;

    // Hands the packet to the transport when one is connected, otherwise drops
    // it. The caller keeps the packet. The transport's result, or 0 when dropped.
    int SendPacket(ClientPacket& packet);

    std::shared_ptr<IpcClient> GetTransport() const { return transport_; }

    boost::signals2::signal<void(int, const char*)> SigError;
    boost::signals2::signal<void()> SigConnected;
    boost::signals2::signal<void()> SigDisconnected;

protected:
    virtual void OnError(int code, const char* text);
    virtual void OnConnected();
    virtual void OnDisconnected();

private:
    void DropTransport();
    void FreeQueued();

    Clock clock_;
    LockedQueue<ClientPacket*> packets_;
    std::shared_ptr<IpcClient> transport_;
    LockedQueue<IpcEvent*> events_;
};
