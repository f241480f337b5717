#pragma once
#include "platform/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The lobby's side of the shared block: creates it and fills in the lobby's
// fields; reads back the game's window id.
class LobbyBlock {
public:
    bool Create(const std::string& token, size_t size);
    void Close() { memory_.Close(); }
    bool IsOpen() const { return memory_.IsOpen(); }

    void SetSizeField(uint32_t size);
    void SetLobbyWindow(uint32_t window);
    // Cut to fit the field with its terminator; nothing when the block is too small.
    void SetPipeName(const std::string& name);
    uint32_t GetGameWindow() const;

private:
    void PutU32(size_t offset, uint32_t value);

    platform::SharedMemory memory_;
};
