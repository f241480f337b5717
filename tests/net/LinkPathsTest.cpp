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

} // namespace
