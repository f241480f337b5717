#pragma once
#include "base/ClientPacket.h"

#include <cstdint>

// What the table side needs from the lobby link to talk back: the lobby
// session provides it, tests and tools may plug in their own.
class GameFrameLink {
public:
    virtual ~GameFrameLink() = default;
    // Relays a game message (main id 1005, the request id as sub id) to the game server.
    virtual void SendGameMessage(ClientPacket& packet) = 0;
    // Tells the lobby that the game closes.
    virtual void SendExitGame() = 0;
    // Sends the game option flag, with the payload's body after it when given.
    virtual void SendGameOption(const ClientPacket* payload, uint8_t flag) = 0;
};
