#pragma once
#include "platform/WindowPort.h"
#include "tools/lobby/LobbyLink.h"

#include <atomic>
#include <mutex>
#include <thread>

// The lobby's window: answers the game's hello with the acceptance and then
// takes copy-data frames from that game's window only.
class WindowLobbyLink : public LobbyLink {
public:
    ~WindowLobbyLink() override { Stop(); }

    bool Start(Callbacks callbacks, std::string& error) override;
    void Stop() override;
    bool IsConnected() const override;
    bool SendPacket(const ClientPacket& packet) override;
    bool SendRaw(const std::vector<uint8_t>& bytes) override;
    // Destroys the lobby window; the game notices within its peer check.
    void CloseLink() override;

    uint32_t WindowId() const { return windowId_; }
    uint32_t GameWindow() const;

private:
    void Run();

    platform::WindowPort port_;
    uint32_t windowId_ = 0;
    Callbacks callbacks_;
    std::thread thread_;
    mutable std::mutex mutex_;  // the port's sends and its destruction, the game's id
    uint32_t game_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> closeRequested_{false};
};
