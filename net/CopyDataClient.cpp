/*
 * Runs a window-message link to the lobby. Connect creates a hidden window and sends a hello frame
 * to the lobby's window. Poll takes in copy-data messages, turns queued frames into packets, and
 * checks the peer about once a second. OnCopyData filters each message and queues it with the
 * sender id in front. DrainReceiveQueue then handles link frames, taking the accepting window as
 * the peer, and passes every other frame to ReportPacket. Close drops the window, the peer and
 * anything still queued, and CheckPeer calls Close once the peer window is gone.
 */
#include "net/CopyDataClient.h"
#include "platform/LittleEndian.h"

#include "base/DebugLog.h"
#include "base/ClientPacket.h"
#include "platform/WindowPort.h"


namespace {


// Datagrams taken in per Poll, so that a flood cannot stall the frame.
constexpr int kMaxDatagramsPerPoll = 256;
// A queued vector: the sender id, then the frame header.
constexpr size_t kQueuedHeader = 4 + CopyDataClient::kFrameHeaderSize;
} // namespace

CopyDataClient::CopyDataClient(IpcClientSession* session) : IpcClient(session) {}

CopyDataClient::~CopyDataClient() { Close(); }

uint32_t CopyDataClient::GetOwnWindow() const { return window_ ? window_->Id() : 0; }

std::vector<uint8_t> CopyDataClient::BuildFrame(uint16_t mainId, uint16_t subId, const std::string& body)
{
    // The frame is laid out as marker, total length, main id, sub id, then the body. For example,
    // a 10-byte body gives an 18-byte frame with 18 in bytes 2 and 3.
    std::vector<uint8_t> frame(kFrameHeaderSize + body.size());
    le::Store16(&frame[0], kFrameMarker);
    le::Store16(&frame[2], static_cast<uint32_t>(frame.size()));
    le::Store16(&frame[4], mainId);
    le::Store16(&frame[6], subId);
    std::copy(body.begin(), body.end(), frame.begin() + kFrameHeaderSize);
    return frame;
}

int CopyDataClient::Connect(uint32_t lobbyWindow)
{
    // An accepted link reports 0. A pending one reports 1 without sending a second hello.
    if (peer_)
        return 0;
    if (window_)
        return 1;
    auto window = std::make_unique<platform::WindowPort>();
    if (!window->Create())
        return 0;
    window_ = std::move(window);
    lobby_ = lobbyWindow;
    // The first peer check falls one kPeerCheckPeriod after connecting.
    nextPeerCheck_ = std::chrono::steady_clock::now() + kPeerCheckPeriod;
    std::vector<uint8_t> hello = BuildFrame(kLinkMainId, kHelloSubId, std::string());
    // A lobby window that is not there simply never answers.
    window_->Send(lobbyWindow, kCopyDataTag, hello.data(), hello.size());
    return 1;
}

void CopyDataClient::Close()
{
    if (!window_)
        return;
    // Dropping the window makes Poll and Send return early, and a zero peer makes IsConnected
    // false.
    window_.reset();
    peer_ = 0;
    receiveQueue_.clear();
}

int CopyDataClient::Send(ClientPacket& packet)
{
    if (!window_)
        return 0;
    // The frame's 16-bit length cannot describe a longer body.
    if (packet.Size() > kMaxBody)
        return 0;
    std::vector<uint8_t> frame = BuildFrame(packet.GetMainId(), packet.GetSubId(), packet.GetPayload());
    // A full or vanished peer loses the frame: say so instead of claiming it went.
    if (peer_ && !window_->Send(peer_, kCopyDataTag, frame.data(), frame.size())) {
        DebugLog("copy-data send failed: main " + std::to_string(packet.GetMainId()) + " sub " +
                 std::to_string(packet.GetSubId()) + " to window " + std::to_string(peer_));
        return 0;
    }
    return 1;
}

void CopyDataClient::Poll()
{
    if (!window_)
        return;
    platform::WindowPort::Message message;
    for (int i = 0; i < kMaxDatagramsPerPoll && window_->Receive(message); ++i)
        OnCopyData(message.sender, message.dwData, message.data.data(), message.data.size());
    if (!receiveQueue_.empty())
        DrainReceiveQueue();
    auto now = std::chrono::steady_clock::now();
    // window_ is tested again in case handlers reached from the drain closed the link.
    if (window_ && now >= nextPeerCheck_) {
        nextPeerCheck_ = now + kPeerCheckPeriod;
        CheckPeer();
    }
}

void CopyDataClient::OnCopyData(uint32_t sender, uint32_t dwData, const uint8_t* data, size_t n)
{
    // Only non-empty messages tagged kCopyDataTag are taken.
    if (dwData != kCopyDataTag || n == 0)
        return;
    // Before the acceptance only the lobby window is heard, and afterwards only the peer; every
    // other sender is ignored.
    if (sender != (peer_ ? peer_ : lobby_))
        return;
    std::vector<uint8_t> item(4 + n);
    // The sender is stored little-endian in the first 4 bytes, and the Load32 in DrainReceiveQueue
    // reads it back as the peer.
    for (int i = 0; i < 4; ++i)
        item[i] = static_cast<uint8_t>(sender >> (8 * i));
    std::copy(data, data + n, item.begin() + 4);
    receiveQueue_.push_back(std::move(item));
}

void CopyDataClient::DrainReceiveQueue()
{
    while (!receiveQueue_.empty()) {
        std::vector<uint8_t> item = std::move(receiveQueue_.front());
        receiveQueue_.pop_front();
        // Anything under 12 bytes (4 for the id and 8 for the header) lacks a full header and is
        // dropped.
        if (item.size() < kQueuedHeader)
            continue;
        const uint8_t* p = item.data();
        // Frame offsets are shifted by the 4-byte sender id: the total length is at 6, the main id
        // at 8 and the sub id at 10. The marker at 4 is not checked.
        const uint16_t total = le::Load16(p + 6);
        const uint16_t mainId = le::Load16(p + 8);
        const uint16_t subId = le::Load16(p + 10);
        if (mainId == kLinkMainId) {
            if (subId == kAcceptSubId) {
                peer_ = le::Load32(p);
                ReportEvent(kEventConnected);
            }
            // Link frames other than the acceptance are ignored.
            continue;
        }
        // A total below the header size gives an empty body. For example, total 20 in a 24-byte
        // item gives a 12-byte body, which fits, while total 30 in that item asks for 22 bytes and
        // is dropped.
        size_t bodyLength = total > kFrameHeaderSize ? total - kFrameHeaderSize : 0;
        // The length field is the sender's word; never read past what arrived.
        if (bodyLength > item.size() - kQueuedHeader) {
            DebugLog("copy-data frame dropped: length " + std::to_string(total) + " but " +
                     std::to_string(item.size() - 4) + " bytes arrived");
            continue;
        }
        auto packet = std::make_unique<ClientPacket>(0, mainId, subId);
        packet->Write(p + kQueuedHeader, bodyLength);
        ReportPacket(std::move(packet));
    }
}

void CopyDataClient::CheckPeer()
{
    // Without a peer there is nothing to check yet.
    if (!peer_ || platform::WindowPort::Exists(peer_))
        return;
    Close();
    ReportEvent(kEventDisconnected);
}
