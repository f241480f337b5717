/*
 * Runs the lobby's end of a window-message link. Start creates the window port and starts Run on
 * its own thread, which waits on the port in short slices and drains each batch of datagrams. A
 * hello frame on the link's main id makes its sender the game window and gets an acceptance back.
 * Every other frame is taken only from that window, checked against its length field and handed to
 * the frame callback as a ClientPacket. mutex_ guards game_ and the port's sends and destruction,
 * and callbacks run without it held.
 */
#include "tools/lobby/WindowLobbyLink.h"
#include "platform/LittleEndian.h"

#include "net/CopyDataClient.h"

namespace {
// Longest single wait on the port, and the sleep while it is closed, so stop and close requests
// are seen within about this long.
constexpr int kWaitSliceMs = 50;
} // namespace

bool WindowLobbyLink::Start(Callbacks callbacks, std::string& error)
{
    if (!port_.Create()) {
        error = "cannot create the lobby window socket";
        return false;
    }
    windowId_ = port_.Id();
    callbacks_ = std::move(callbacks);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void WindowLobbyLink::Stop()
{
    // Without a running thread there is nothing to stop, so a second call, such as the
    // destructor's, returns at once.
    if (!thread_.joinable())
        return;
    stopping_ = true;
    thread_.join();
    // The port is destroyed only after the join, so Run is no longer using it.
    std::lock_guard<std::mutex> lock(mutex_);
    port_.Destroy();
}

bool WindowLobbyLink::IsConnected() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Connected only after a hello and while the port is still open; CloseLink ends both.
    return game_ != 0 && port_.IsOpen();
}

uint32_t WindowLobbyLink::GameWindow() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return game_;
}

void WindowLobbyLink::Run()
{
    platform::WindowPort::Message m;
    for (;;) {
        // A stop still takes in what the game sent before it went.
        const bool last = stopping_;
        // Close requests are carried out on this thread, where Wait and Receive run, so the port
        // is never destroyed beneath them; exchange takes each request once.
        if (closeRequested_.exchange(false)) {
            bool had;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                had = game_ != 0;
                port_.Destroy();
                game_ = 0;
            }
            // disconnected fires only if a game had said hello.
            if (had && callbacks_.disconnected)
                callbacks_.disconnected();
        }
        // While the port is closed the loop sleeps instead of spinning; on the final pass it skips
        // the wait and reads whatever is queued.
        if (!last && (!port_.IsOpen() || !port_.Wait(kWaitSliceMs))) {
            if (!port_.IsOpen())
                std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
            continue;
        }
        while (port_.Receive(m)) {
            // Datagrams with another tag, or too short for a header, are reported and skipped.
            if (m.dwData != CopyDataClient::kCopyDataTag || m.data.size() < CopyDataClient::kFrameHeaderSize) {
                if (callbacks_.badFrame)
                    callbacks_.badFrame("datagram without a copy-data frame");
                continue;
            }
            const uint8_t* p = m.data.data();
            // Header fields are little-endian 16-bit values at offsets 2 (total length), 4 (main
            // id) and 6 (sub id).
            uint16_t total = le::Load16(p + 2), mainId = le::Load16(p + 4), subId = le::Load16(p + 6);
            // Link frames are taken from any sender, so a new hello replaces game_; link frames
            // with other sub ids are ignored.
            if (mainId == CopyDataClient::kLinkMainId) {
                if (subId == CopyDataClient::kHelloSubId) {
                    auto accept = CopyDataClient::BuildFrame(CopyDataClient::kLinkMainId,
                                                             CopyDataClient::kAcceptSubId, std::string());
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        game_ = m.sender;
                        port_.Send(game_, CopyDataClient::kCopyDataTag, accept.data(), accept.size());
                    }
                    if (callbacks_.connected)
                        callbacks_.connected();
                }
                continue;
            }
            // Frames from any window but the one that said hello are dropped without a report.
            if (m.sender != GameWindow())
                continue;
            // total must cover the header and fit in the datagram. Bytes past total are ignored:
            // total 20 in a 30-byte datagram gives a payload of 20 minus the header size, and the
            // last 10 bytes are dropped.
            if (total < CopyDataClient::kFrameHeaderSize || total > m.data.size()) {
                if (callbacks_.badFrame)
                    callbacks_.badFrame("copy-data length " + std::to_string(total) + " for " +
                                        std::to_string(m.data.size()) + " bytes");
                continue;
            }
            auto packet = std::make_unique<ClientPacket>(0, mainId, subId);
            packet->Write(p + CopyDataClient::kFrameHeaderSize, total - CopyDataClient::kFrameHeaderSize);
            if (callbacks_.frame)
                callbacks_.frame(std::move(packet));
        }
        if (last)
            break;
    }
}

bool WindowLobbyLink::SendPacket(const ClientPacket& packet)
{
    // An oversize packet is refused before framing; the result is also false when no game has said
    // hello or the send fails.
    if (packet.Size() > CopyDataClient::kMaxBody)
        return false;
    auto frame = CopyDataClient::BuildFrame(packet.GetMainId(), packet.GetSubId(), packet.GetPayload());
    std::lock_guard<std::mutex> lock(mutex_);
    return game_ != 0 && port_.Send(game_, CopyDataClient::kCopyDataTag, frame.data(), frame.size());
}

bool WindowLobbyLink::SendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Sends the bytes exactly as given, with no frame header.
    return game_ != 0 && port_.SendRaw(game_, bytes.data(), bytes.size());
}

// Only sets the flag; Run destroys the port on its next pass, within about kWaitSliceMs.
void WindowLobbyLink::CloseLink() { closeRequested_ = true; }
