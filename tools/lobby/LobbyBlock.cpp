/*
 * Creates the lobby side of the shared block and stores its size in the block. It writes the
 * lobby's window and pipe name into it and reads back the game's window id. Every access is
 * skipped, or returns 0, when the block is closed or too small.
 */
#include "tools/lobby/LobbyBlock.h"
#include "platform/LittleEndian.h"

#include "net/LobbyShm.h"

#include <cstring>

bool LobbyBlock::Create(const std::string& token, size_t size)
{
    if (!memory_.Create(token, size))
        return false;
    SetSizeField(static_cast<uint32_t>(size));
    return true;
}

// Stores the value little-endian, so 0x01020304 becomes the bytes 04 03 02 01 at offset.
void LobbyBlock::PutU32(size_t offset, uint32_t value)
{
    if (!memory_.IsOpen() || memory_.Size() < offset + 4)
        return;
    for (int i = 0; i < 4; ++i)
        memory_.Data()[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void LobbyBlock::SetSizeField(uint32_t size) { PutU32(LobbyShm::kSizeOffset, size); }

void LobbyBlock::SetLobbyWindow(uint32_t window) { PutU32(LobbyShm::kLobbyWindowOffset, window); }

void LobbyBlock::SetPipeName(const std::string& name)
{
    if (!memory_.IsOpen() || memory_.Size() < LobbyShm::kBlockSizeWithPipe)
        return;
    char* field = reinterpret_cast<char*>(memory_.Data() + LobbyShm::kPipeNameOffset);
    std::memset(field, 0, LobbyShm::kPipeNameSize);
    std::memcpy(field, name.data(), std::min(name.size(), LobbyShm::kPipeNameSize - 1));
}

uint32_t LobbyBlock::GetGameWindow() const
{
    // Returns 0 when the block is closed or too short to hold the field.
    if (!memory_.IsOpen() || memory_.Size() < LobbyShm::kGameWindowOffset + 4)
        return 0;
    return le::Load32(memory_.Data() + LobbyShm::kGameWindowOffset);
}
