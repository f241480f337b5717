/*
 * Runs the UI side of the lobby link: a connect call replaces any unconnected transport with a new
 * one, transports push packets and events from their own threads into locked queues, and the UI
 * thread drains events through ProcessEvents and packets through TryPopPacket. Each packet is
 * stamped with the clock when pushed, so WaitedMs can tell how long it sat in the queue. Close and
 * the destructor both detach and drop the transport first, then free whatever is left queued.
 */
#include "net/IpcClientSession.h"

#include "net/CopyDataClient.h"
#include "net/NamedPipeClient.h"

#include <chrono>
#include <limits>

// Instantiates here the signal types listed by the header's macro.
TC_IPC_SESSION_SIGNALS(TC_INSTANTIATE_SIGNAL)

namespace {
uint64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

IpcClientSession::IpcClientSession() : clock_(SteadyMicroseconds) {}

IpcClientSession::~IpcClientSession()
{
    DropTransport();
    FreeQueued();
}

bool IpcClientSession::ConnectCopyData(uint32_t lobbyWindow)
{
    // A connected link is kept; only a missing or unconnected one is replaced.
    if (transport_ && transport_->IsConnected())
        return false;
    // Also discards what the old transport queued, so none of it is read after the new link
    // starts.
    Close();
    auto client = std::make_shared<CopyDataClient>(this);
    transport_ = client;
    // The new transport is kept even when Connect does not return 1.
    return client->Connect(lobbyWindow) == 1;
}

bool IpcClientSession::ConnectNamedPipe(boost::asio::io_context& io, const std::string& pipeName)
{
    if (transport_ && transport_->IsConnected())
        return false;
    Close();
    auto client = std::make_shared<NamedPipeClient>(io, this);
    transport_ = client;
    return client->Connect(pipeName) == 1;
}

void IpcClientSession::DropTransport()
{
    if (!transport_)
        return;
    transport_->Close();
    // Detached after closing, so completions still pending on the old link report to no session.
    transport_->SetSession(nullptr);
    transport_.reset();
}

void IpcClientSession::FreeQueued()
{
    ClientPacket* packet = nullptr;
    while (packets_.TryPop(packet))
        delete packet;
    IpcEvent* event = nullptr;
    while (events_.TryPop(event))
        delete event;
}

void IpcClientSession::Close()
{
    DropTransport();
    FreeQueued();
}

void IpcClientSession::PushPacket(ClientPacket* packet)
{
    // Packets wait here while the UI thread stands still (a modal box); what
    // they tell may depend on how long.
    if (packet && packet->GetArrival() == 0)
        packet->SetArrival(clock_());
    packets_.Push(packet);
}

void IpcClientSession::PushEvent(int kind) { events_.Push(new IpcEvent{kind, 0, std::string()}); }

void IpcClientSession::ProcessEvents()
{
    if (transport_)
        transport_->Poll();
    IpcEvent* event = nullptr;
    while (events_.TryPop(event)) {
        // Owned so the event is freed even if a handler throws.
        std::unique_ptr<IpcEvent> owned(event);
        switch (owned->kind) {
        case IpcEvent::kError:
            OnError(owned->code, owned->text.c_str());
            break;
        case IpcEvent::kConnected:
            OnConnected();
            break;
        case IpcEvent::kDisconnected:
            OnDisconnected();
            break;
        default:
            break;
        }
    }
}

bool IpcClientSession::TryPopPacket(ClientPacket*& out) { return packets_.TryPop(out); }

uint32_t IpcClientSession::WaitedMs(const ClientPacket& packet) const
{
    const uint64_t arrival = packet.GetArrival();
    if (arrival == 0)
        return 0;
    const uint64_t now = clock_();
    // A clock not past the arrival gives 0 rather than a wrapped difference.
    if (now <= arrival)
        return 0;
    // Example: 2,500,000 µs waited gives 2500 ms; anything above the uint32 range is clamped to
    // its maximum.
    const uint64_t ms = (now - arrival) / 1000;
    return ms > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(ms);
}

int IpcClientSession::SendPacket(ClientPacket& packet)
{
    if (!transport_ || !transport_->IsConnected())
        return 0;
    return transport_->Send(packet);
}

void IpcClientSession::OnError(int code, const char* text) { SigError(code, text); }
void IpcClientSession::OnConnected() { SigConnected(); }
void IpcClientSession::OnDisconnected() { SigDisconnected(); }
