#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class SharedMemory;
}

// The lobby's shared block named by "/RoomToken:": the lobby's window id and
// pipe name, and the slot where the game writes its own window id.
class LobbyShm {
public:
    // Layout (little-endian, byte offsets).
    static constexpr size_t kSizeOffset = 0;
    static constexpr size_t kGameWindowOffset = 4;
    static constexpr size_t kLobbyWindowOffset = 12;
    static constexpr size_t kPipeNameOffset = 24;
    static constexpr size_t kPipeNameSize = 512;
    static constexpr size_t kMinBlockSize = kPipeNameOffset;
    static constexpr size_t kBlockSizeWithPipe = kPipeNameOffset + kPipeNameSize;

    LobbyShm();
    ~LobbyShm();
    LobbyShm(const LobbyShm&) = delete;
    LobbyShm& operator=(const LobbyShm&) = delete;

    // Maps the block created by the lobby. False for an empty or refused name,
    // while open, or when the block is smaller than its fixed fields.
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const;
    const std::string& GetName() const { return name_; }

    void SetGameWindow(uint32_t window);
    // 0 when closed.
    uint32_t GetLobbyWindow() const;
    // Empty when closed or when the block carries no pipe name.
    std::string GetPipeName() const;

private:
    uint32_t ReadU32(size_t offset) const;

    std::string name_;
    std::unique_ptr<platform::SharedMemory> memory_;
};
