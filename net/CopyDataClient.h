#pragma once
#include "net/IpcClient.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class WindowPort;
}

// The window-message link: copy-data frames between a hidden window of ours
// and the lobby's window. Everything runs on the UI thread, driven by Poll.
//
// Frame: u16 1, u16 total length (8 + body), u16 main id, u16 sub id, body.
// Main id 0 belongs to the link: sub 1 is our hello, sub 2 the lobby's
// acceptance.
class CopyDataClient : public IpcClient {
public:
    static constexpr uint32_t kCopyDataTag = 1;  // dwData of every frame
    static constexpr uint16_t kFrameMarker = 1;
    static constexpr size_t kFrameHeaderSize = 8;
    static constexpr size_t kMaxBody = 0xFFFF - kFrameHeaderSize;
    static constexpr uint16_t kLinkMainId = 0;
    static constexpr uint16_t kHelloSubId = 1;
    static constexpr uint16_t kAcceptSubId = 2;
    static constexpr std::chrono::milliseconds kPeerCheckPeriod{1000};

    explicit CopyDataClient(IpcClientSession* session);
    ~CopyDataClient() override;

    // Makes the hidden window and says hello to the lobby's window; connected
    // once the acceptance arrives. 1 on success, 0 on failure.
    int Connect(uint32_t lobbyWindow);
    int GetKind() const override { return kKindCopyData; }
    bool IsConnected() const override { return peer_ != 0; }
    void Close() override;
    // 0 without the own window or when the accepted peer cannot take the frame
    // (logged); 1 otherwise, also before the acceptance, when it goes nowhere.
    int Send(ClientPacket& packet) override;
    // Reads what arrived, turns queued frames into packets, and once a second
    // checks that the peer window still exists.
    void Poll() override;

    uint32_t GetOwnWindow() const;
    uint32_t GetPeerWindow() const { return peer_; }

    // The steps of the window procedure, public so tests can drive them.
    void OnCopyData(uint32_t sender, uint32_t dwData, const uint8_t* data, size_t n);
    void DrainReceiveQueue();
    void CheckPeer();

    static std::vector<uint8_t> BuildFrame(uint16_t mainId, uint16_t subId, const std::string& body);

private:
    std::unique_ptr<platform::WindowPort> window_;
    uint32_t peer_ = 0;
    // The lobby window named in the block: the only one heard before the acceptance.
    uint32_t lobby_ = 0;
    // Sender id (4 bytes) then one received frame, as it arrived.
    std::deque<std::vector<uint8_t>> receiveQueue_;
    std::chrono::steady_clock::time_point nextPeerCheck_;
};
