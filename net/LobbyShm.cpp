/*
 * Maps a shared block by name and reads and writes little-endian fields in it at fixed offsets.
 * Open must succeed before any field is touched, and each accessor first checks for an open
 * mapping. Close, which the destructor also runs, drops the mapping and the name together.
 */
#include "net/LobbyShm.h"
#include "platform/LittleEndian.h"

#include "platform/SharedMemory.h"

#include <cstring>

LobbyShm::LobbyShm() = default;

LobbyShm::~LobbyShm() { Close(); }

bool LobbyShm::IsOpen() const { return memory_ != nullptr; }

uint32_t LobbyShm::ReadU32(size_t offset) const
{
    return le::Load32(memory_->Data() + offset);
}

bool LobbyShm::Open(const std::string& name)
{
    if (name.empty() || memory_)
        return false;
    auto memory = std::make_unique<platform::SharedMemory>();
    if (!memory->Open(name))
        return false;
    // The mapping must hold the fixed fields before any of them is read.
    if (memory->Size() < kMinBlockSize)
        return false;
    memory_ = std::move(memory);
    // The block's first word is its declared size. A value below the fixed fields undoes the
    // mapping, so IsOpen stays false and the name is not kept.
    if (ReadU32(kSizeOffset) < kMinBlockSize) {
        memory_.reset();
        return false;
    }
    name_ = name;
    return true;
}

void LobbyShm::Close()
{
    memory_.reset();
    name_.clear();
}

void LobbyShm::SetGameWindow(uint32_t window)
{
    if (!memory_)
        return;
    uint8_t* p = memory_->Data() + kGameWindowOffset;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(window >> (8 * i));
}

uint32_t LobbyShm::GetLobbyWindow() const { return memory_ ? ReadU32(kLobbyWindowOffset) : 0; }

std::string LobbyShm::GetPipeName() const
{
    // Only the low 16 bits of the size word are compared. A pipe name needs a block of at least 24
    // + 512 = 536 bytes.
    if (!memory_ || (ReadU32(kSizeOffset) & 0xFFFF) < kBlockSizeWithPipe)
        return {};
    // The size field is the lobby's word; the mapping is what we can read.
    if (memory_->Size() < kBlockSizeWithPipe)
        return {};
    const char* text = reinterpret_cast<const char*>(memory_->Data() + kPipeNameOffset);
    return std::string(text, strnlen(text, kPipeNameSize));
}
