// The run command with a display, as a player starts it: the terminal it
// prints to holds the answers to the typed lines and the player's events,
// while frames, requests and the client's own output go to the log file.
#include "support/ProgramFolder.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using xvfbrun::HaveTool;
using xvfbrun::ReadFile;

using testsupport::Lines;

int CountStarting(const std::string& text, const std::string& prefix)
{
    int n = 0;
    for (const auto& l : Lines(text))
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// No sound card: the default ALSA configuration has nothing to open.
bool NoSoundCard()
{
    struct stat st{};
    return stat("/dev/snd", &st) != 0;
}

} // namespace

TEST(RunTerminal, ShowsAnswersAndPlayerEventsAndLogsFramesToTheFile)
{
    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TC_REQUIRE_PROGRAMS();
    TC_REQUIRE_TOOLS(HaveTool("xvfb-run") && HaveTool("xdotool"), "xvfb-run or xdotool is missing");
    const int port = xvfbrun::FreePort();
    ASSERT_GT(port, 0);
    TempDir dir;
    // The run writes the client's config.ini: a program folder of our own.
    const std::string client = xvfbrun::PlaceClient(TC_CLIENT, dir.path(), "$^", "");
    const std::string script = dir.Write("play.sh",
        "set -u\n"
        "unset SDL_VIDEODRIVER TC_LOBBY_VERBOSE\n"
        // The client picks its sound driver itself, as in a player's run.
        "[ -e /dev/snd ] || unset SDL_AUDIODRIVER\n"
        "mkfifo \"$DIR/in\"\n"
        "TC_RUN_LOBBY=\"$LOBBY\" TC_RUN_CLIENT=\"$CLIENT\" TC_RUN_LOG=\"$DIR/lobby.log\" TC_WEB_PORT=\"$PORT\" \\\n"
        "  \"$SRC/scripts/run\" < \"$DIR/in\" > \"$DIR/terminal\" 2>&1 &\n"
        "RUN=$!\n"
        "exec 5> \"$DIR/in\"\n"
        "for i in $(seq 1 1200); do grep -q '^table entered' \"$DIR/terminal\" && break; sleep 0.1; done\n"
        "for i in $(seq 1 1200); do grep -q '^first_frame:' \"$DIR/lobby.log\" && break; sleep 0.1; done\n"
        // Seated: the table names its options to the room.
        "for i in $(seq 1 1200); do grep -q '^request game-option ' \"$DIR/lobby.log\" && break; sleep 0.1; done\n"
        "echo help >&5\n"
        "for i in $(seq 1 600); do grep -q '^help: quit' \"$DIR/terminal\" && break; sleep 0.1; done\n"
        "echo 'game score 0' >&5\n"
        "echo 'game nosuchthing' >&5\n"
        "for i in $(seq 1 600); do grep -q '^reply error' \"$DIR/terminal\" && break; sleep 0.1; done\n"
        "echo quit >&5\n"
        "exec 5>&-\n"
        "wait $RUN\n");
    ASSERT_EQ(xvfbrun::RunScriptUnderXvfb("DIR='" + dir.path() + "' LOBBY='" TC_LOBBY_STANDIN "' CLIENT='" + client +
                                              "' SRC='" + source + "' PORT=" + std::to_string(port),
                                          1366, 768, script),
              0);
    const std::string terminal = ReadFile(dir / "terminal");
    const std::string log = ReadFile(dir / "lobby.log");
    ASSERT_FALSE(log.empty()) << terminal;

    // What the player follows the game by, and the answers to what they typed.
    EXPECT_EQ(CountStarting(terminal, "log: " + (dir / "lobby.log") + " "), 1) << terminal;
    EXPECT_EQ(CountStarting(terminal, "web port=" + std::to_string(port)), 1) << terminal;
    for (const char* line : {"connected", "table entered", "help: game score 0", "help: quit",
                             "reply error: unknown game command nosuchthing", "client-exit"})
        EXPECT_GE(CountStarting(terminal, line), 1) << line << "\n" << terminal;
    // The greeting's five lines and the typed score: six answers.
    EXPECT_EQ(CountStarting(terminal, "reply ok"), 6) << terminal;
    // None of the protocol's flow, nor what the client says for the developer.
    for (const char* noise : {"frame ", "request ", "ready ", "web GET", "startup:", "first_frame:", "ALSA lib"})
        EXPECT_EQ(CountStarting(terminal, noise), 0) << noise << "\n" << terminal;
    EXPECT_LE(Lines(terminal).size(), 30u) << terminal;

    // The log file has all of it.
    EXPECT_GE(CountStarting(log, "frame "), 1) << log;
    EXPECT_EQ(CountStarting(log, "request game-option "), 1) << log;
    EXPECT_EQ(CountStarting(log, "first_frame:"), 1) << log;
    EXPECT_EQ(CountStarting(log, "table entered"), 1) << log;
    EXPECT_GE(CountStarting(log, "reply ok"), 6) << log;
    EXPECT_EQ(CountStarting(log, "client-exit"), 1) << log;
    // alsa-lib's own lines never show, not even in the log: what it says
    // comes through the client's debug log.
    EXPECT_EQ(CountStarting(log, "ALSA lib"), 0) << log;
    if (NoSoundCard()) {
        // ALSA's default needs the missing card: the open fails, and says why.
        EXPECT_GE(CountStarting(log, "sound: alsa-lib "), 1) << log;
        EXPECT_EQ(CountStarting(log, "sound: cannot open audio: ALSA: "), 1) << log;
    }
}
