#pragma once
#include "base/ClientPacket.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The lobby's end of the local link to the game. Callbacks run on the link's
// own thread; sends may come from any thread.
class LobbyLink {
public:
    struct Callbacks {
        std::function<void()> connected;
        std::function<void(std::unique_ptr<ClientPacket>)> frame;
        // A frame the link could not read; the link is closed after it.
        std::function<void(const std::string&)> badFrame;
        std::function<void()> disconnected;
    };

    virtual ~LobbyLink() = default;
    // Starts listening. False (with a reason) when the link cannot be offered.
    virtual bool Start(Callbacks callbacks, std::string& error) = 0;
    virtual void Stop() = 0;
    virtual bool IsConnected() const = 0;
    // One packet, framed as the link frames it.
    virtual bool SendPacket(const ClientPacket& packet) = 0;
    // Bytes exactly as given: stream bytes on the pipe, one whole datagram
    // (sender id and dwData included) on the window link.
    virtual bool SendRaw(const std::vector<uint8_t>& bytes) = 0;
    // Drops the game's connection (the pipe) or the lobby window (window link).
    virtual void CloseLink() = 0;
};
