#include "LinkTestSupport.h"

#include "net/LobbyShm.h"
#include "platform/LinkPaths.h"
#include "tools/lobby/LobbyStandin.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using LinkPaths = LinkFolderTest;

TEST_F(LinkPaths, NamesInsideTheLinkFolder)
{
    const std::string f = dir_.path();
    struct Case {
        std::string pipe;
        std::string path;
    };
    const Case cases[] = {
        {"lobby.pipe", f + "/lobby.pipe"},
        {"/run/elsewhere/p", "/run/elsewhere/p"},
        // The form a lobby writes into the block, in whatever case it likes.
        {R"(\\.\pipe\lobby.pipe)", f + "/lobby.pipe"},
        {R"(\\.\PIPE\Lobby)", f + "/Lobby"},
        {R"(\\.\pipe\)", ""},
        {"", ""},
        {std::string(200, 'x'), ""},  // does not fit a socket address
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::PipeSocketPath(c.pipe), c.path) << c.pipe;
    EXPECT_EQ(platform::WindowSocketPath(0x1a2b), f + "/wnd-00001a2b");
    EXPECT_EQ(platform::WindowSocketPath(0xFFFFFFFF), f + "/wnd-ffffffff");
    EXPECT_EQ(platform::WindowSocketPath(0), "");
}

TEST_F(LinkPaths, WithoutRuntimeDirAPrivateTmpFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    std::string folder = platform::LinkFolder();
    EXPECT_EQ(folder, "/tmp/" + std::to_string(geteuid()));
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LinkPaths, TheStandinWritesTheWindowsFormIntoTheBlock)
{
    LobbyStandin lobby{LobbyOptions()};
    std::string error;
    ASSERT_TRUE(lobby.Start(error)) << error;
    LobbyShm block;
    ASSERT_TRUE(block.Open(lobby.Token()));
    EXPECT_EQ(block.GetPipeName(), R"(\\.\pipe\)" + lobby.PipeName());
    EXPECT_EQ(platform::PipeSocketPath(block.GetPipeName()), dir_.path() + "/" + lobby.PipeName());
    lobby.Stop();
}

// A pipe name from the block stays inside the link folder unless it is absolute.
TEST_F(LinkPaths, PipeNamesThatClimbOutAreRefused)
{
    for (const char* name : {"../x", "..", "a/../../x", "a/..", "sub/../../../etc/x", R"(\\.\pipe\../x)"})
        EXPECT_EQ(platform::PipeSocketPath(name), "") << name;
    EXPECT_EQ(platform::PipeSocketPath("a..b"), dir_.path() + "/a..b");
    EXPECT_EQ(platform::PipeSocketPath("/abs/../p"), "/abs/../p");
}

// $XDG_RUNTIME_DIR gets the same check as our own folder: ours, and nobody
// else may enter it; otherwise the private /tmp folder is used.
TEST_F(LinkPaths, RuntimeDirOnlyWhenPrivate)
{
    const std::string fallback = "/tmp/" + std::to_string(geteuid());
    TempDir open, others, real;
    chmod(open.path().c_str(), 0755);
    const std::string link = dir_ / "link";
    ASSERT_EQ(symlink(real.path().c_str(), link.c_str()), 0);
    struct Case {
        std::string dir;
        std::string folder;
    } cases[] = {
        {dir_.path(), dir_.path()},
        {open.path(), fallback},
        {dir_ / "missing", fallback},
        {link, fallback},
        {dir_.Write("file", "x"), fallback},
    };
    for (const Case& c : cases) {
        setenv("XDG_RUNTIME_DIR", c.dir.c_str(), 1);
        EXPECT_EQ(platform::LinkFolder(), c.folder) << c.dir;
    }
    // Another user's folder, where we may hand it over (as root).
    if (geteuid() == 0 && chown(others.path().c_str(), 65534, 65534) == 0) {
        setenv("XDG_RUNTIME_DIR", others.path().c_str(), 1);
        EXPECT_EQ(platform::LinkFolder(), fallback);
        EXPECT_EQ(chown(others.path().c_str(), 0, 0), 0);
    }
}

} // namespace
