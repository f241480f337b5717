/*
 * Tests LobbyShm against shared-memory blocks built by hand. Block writes the size field at offset
 * 0, a four-byte value at offset 12 and the pipe name at 24, each only as far as the mapping
 * reaches. The cases check whether Open accepts a block, judged by its name, mapped size, size
 * field, owner and permissions. They also check that the pipe name, lobby window and name are
 * reported only when the block opened.
 */
#include "net/LobbyShm.h"
#include "platform/SharedMemory.h"
#include "tools/lobby/LobbyBlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// The process id keeps these tokens apart from blocks made by other test processes running at the
// same time.
std::string Token(const char* what) { return std::string("tc-test-") + what + "-" + std::to_string(getpid()); }

// A block as a lobby would leave it: mapped size, size field, pipe name.
struct Block {
    platform::SharedMemory memory;
    Block(const std::string& token, size_t mapped, uint32_t sizeField, const std::string& pipe = "")
    {
        EXPECT_TRUE(memory.Create(token, mapped));
        // Each field is written only if the mapping reaches it. A 20-byte block gets the size
        // field and the value at 12, but no pipe name, since 24 + 10 exceeds 20.
        if (mapped >= 4)
            for (int i = 0; i < 4; ++i)
                memory.Data()[i] = static_cast<uint8_t>(sizeField >> (8 * i));
        if (mapped >= 16) {
            const uint8_t lobby[4] = {0x78, 0x56, 0x34, 0x12};
            std::memcpy(memory.Data() + 12, lobby, 4);
        }
        if (mapped >= 24 + pipe.size())
            std::memcpy(memory.Data() + 24, pipe.data(), pipe.size());
    }
};

TEST(LobbyShm, SizeFieldDecidesOpenAndPipeName)
{
    struct Case {
        size_t mapped;
        uint32_t sizeField;
        bool opens;
        const char* pipe;
    };
    // By these cases, a size field whose low 16 bits are at least 24 opens the block, and at least
    // 536 also yields the pipe name. So 65536+536 counts as 536, and 65536+100 as 100.
    const Case cases[] = {
        {600, 23, false, ""},
        {600, 24, true, ""},
        {600, 535, true, ""},
        {600, 536, true, "lobby.pipe"},
        {600, 65536 + 100, true, ""},   // low 16 bits below 536
        {600, 65536 + 536, true, "lobby.pipe"},
        {20, 536, false, ""},           // mapping smaller than the fixed fields
        {100, 536, true, ""},           // size field claims more than is mapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mapped) + "/" + std::to_string(c.sizeField));
        std::string token = Token("size");
        Block block(token, c.mapped, c.sizeField, "lobby.pipe");
        LobbyShm shm;
        ASSERT_EQ(shm.Open(token), c.opens);
        EXPECT_EQ(shm.IsOpen(), c.opens);
        EXPECT_EQ(shm.GetPipeName(), c.pipe);
        // A refused block leaves the window at zero and the name empty, so the getters never
        // report a block that failed to open.
        EXPECT_EQ(shm.GetLobbyWindow(), c.opens ? 0x12345678u : 0u);
        EXPECT_EQ(shm.GetName(), c.opens ? token : "");
    }
}

TEST(LobbyShm, RefusedNames)
{
    LobbyShm shm;
    for (const char* name : {"", "a/b", "/lead", "missing-block-xyz"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(shm.Open(name));
    }
}

TEST(LobbyShm, GameWindowIsWrittenAndSecondOpenFails)
{
    std::string token = Token("game"), other = Token("other");
    LobbyBlock lobby;
    ASSERT_TRUE(lobby.Create(token, LobbyShm::kBlockSizeWithPipe));
    // 600 characters leave 511 readable, because the field holds 512 bytes including the
    // terminator.
    lobby.SetPipeName(std::string(600, 'p'));  // cut to fit with its terminator
    Block second(other, 600, 600);
    LobbyShm shm;
    ASSERT_TRUE(shm.Open(token));
    // The second Open fails and keeps the first block in place, as GetName shows next.
    EXPECT_FALSE(shm.Open(other));
    EXPECT_EQ(shm.GetName(), token);
    shm.SetGameWindow(0xA1B2C3D4);
    EXPECT_EQ(lobby.GetGameWindow(), 0xA1B2C3D4u);
    EXPECT_EQ(shm.GetPipeName(), std::string(511, 'p'));
    shm.Close();
    // After Close, SetGameWindow no longer reaches the block, and the value written before it
    // stays.
    shm.SetGameWindow(7);
    EXPECT_EQ(lobby.GetGameWindow(), 0xA1B2C3D4u);
    EXPECT_EQ(shm.GetLobbyWindow(), 0u);
    EXPECT_EQ(shm.GetPipeName(), "");
}

TEST(LobbyShm, UnterminatedPipeNameStaysInsideItsField)
{
    std::string token = Token("unterminated");
    // A name that fills all 512 bytes with no terminator is read as exactly 512 characters and
    // nothing past the field.
    Block block(token, LobbyShm::kBlockSizeWithPipe, LobbyShm::kBlockSizeWithPipe, std::string(512, 'n'));
    LobbyShm shm;
    ASSERT_TRUE(shm.Open(token));
    EXPECT_EQ(shm.GetPipeName(), std::string(512, 'n'));
}

} // namespace

// Only a block of our own that nobody else may write is the lobby's: one that
// another user made, or that others could change, is refused.
TEST(LobbyShm, OnlyABlockOfOurOwnThatOthersCannotWrite)
{
    struct Case {
        mode_t mode;
        bool otherOwner;
        bool opens;
    } cases[] = {
        {0600, false, true}, {0644, false, true}, {0400, false, true},  {0666, false, false},
        {0620, false, false}, {0602, false, false}, {0660, false, false}, {0600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.otherOwner ? " of another user" : ""));
        std::string token = Token("owner");
        Block block(token, LobbyShm::kBlockSizeWithPipe, LobbyShm::kBlockSizeWithPipe, "/tmp/elsewhere.sock");
        // shm_open with "/" + token reaches the object Block created, so its mode and owner can be
        // changed before LobbyShm looks at it.
        int fd = shm_open(("/" + token).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        // The descriptor is closed before the case is skipped, so a skipped case leaves no open fd
        // behind.
        if (c.otherOwner && (geteuid() != 0 || fchown(fd, geteuid() + 1, static_cast<gid_t>(-1)) != 0)) {
            close(fd);
            continue;  // only root can give a block away
        }
        close(fd);
        LobbyShm shm;
        EXPECT_EQ(shm.Open(token), c.opens);
        EXPECT_EQ(shm.GetPipeName(), c.opens ? "/tmp/elsewhere.sock" : "");
    }
}
