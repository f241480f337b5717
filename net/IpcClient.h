#pragma once
#include <atomic>
#include <memory>
#include <mutex>

class ClientPacket;
class IpcClientSession;

// One transport of the lobby link. Held by shared pointer; a pending
// asynchronous operation holds one too, so a transport outlives its session's
// reference until its last completion has run.
class IpcClient : public std::enable_shared_from_this<IpcClient> {
public:
    enum State { kIdle = 0, kConnected = 2, kClosing = 3 };
    enum Kind { kKindNone = 0, kKindCopyData = 1, kKindNamedPipe = 2 };
    // Transport event kinds as the session's queue carries them.
    enum EventKind { kEventError = 1, kEventConnected = 2, kEventDisconnected = 3 };

    virtual ~IpcClient() = default;

    virtual int GetKind() const { return kKindNone; }
    virtual bool IsConnected() const { return false; }
    virtual void Close() {}
    // Non-zero when the packet was handed to the link.
    virtual int Send(ClientPacket&) { return 0; }
    // Takes in what arrived for a transport that lives on the UI thread (the
    // window-message link); called once per frame by the session.
    virtual void Poll() {}

    int GetState() const { return state_; }
    // The session clears this before it drops the transport, so that late
    // completions report to nobody.
    void SetSession(IpcClientSession* session);

protected:
    explicit IpcClient(IpcClientSession* session) : session_(session) {}
    // Hand results to the session, from any thread.
    void ReportPacket(std::unique_ptr<ClientPacket> packet);
    void ReportEvent(int kind);

    std::atomic<int> state_{kIdle};

private:
    std::mutex sessionMutex_;
    IpcClientSession* session_ = nullptr;
};
