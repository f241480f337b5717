#include "LinkTestSupport.h"
#include "support/TextLines.h"

#include <poll.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

extern char** environ;

namespace {

// The stand-in program driven through its stdin and stdout, the way scripts use it.
class StandinProcess {
public:
    explicit StandinProcess(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~StandinProcess()
    {
        close(toChild_);
        close(fromChild_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            EXPECT_TRUE(testsupport::Reaped("the stand-in", pid_, status, std::chrono::seconds(30)));
        }
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Command(const std::string& line)
    {
        std::string l = line + "\n";
        ASSERT_EQ(write(toChild_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    // The next line that starts with `prefix`; lines before it are skipped. Empty on a hang or end.
    std::string Expect(const std::string& prefix)
    {
        std::string line;
        while (NextLine(line))
            if (line.rfind(prefix, 0) == 0)
                return line;
        return "";
    }
    // Waits until each of `lines` has come, in any order: a command's reply
    // and the frames it causes race each other. False on a hang or end.
    bool ExpectAll(std::vector<std::string> lines)
    {
        std::string line;
        while (!lines.empty() && NextLine(line))
            lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
        return lines.empty();
    }
    int Wait()
    {
        int status = 0;
        EXPECT_TRUE(testsupport::Reaped("the stand-in", pid_, status, std::chrono::seconds(60)));
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Seen() const { return seen_; }
    // Everything it printed, read to its end.
    const std::string& All()
    {
        std::string line;
        while (NextLine(line)) {
        }
        return seen_;
    }

private:
    bool NextLine(std::string& line)
    {
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                seen_ += line + "\n";
                return true;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                return false;
            char chunk[4096];
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_, seen_;
};

using LobbyStandinProgram = LinkFolderTest;

using testsupport::Lines;

bool HasLine(const std::string& text, const std::string& line)
{
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineStarting(const std::string& text, const std::string& prefix)
{
    for (const auto& l : Lines(text))
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(LobbyStandinProgram, RunsTheGameLogsItsFramesAndSendsOnCommand)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string tools = std::string(bin) + "/tools/";
    for (bool windowLink : {false, true}) {
        SCOPED_TRACE(windowLink ? "window link" : "pipe");
        std::vector<std::string> args = {tools + "lobby_standin", "--verbose"};
        if (windowLink)
            args.push_back("--wnd");
        args.insert(args.end(), {"--run", tools + "lobby_echo_client"});
        StandinProcess lobby(args);
        ASSERT_TRUE(lobby.Started());
        EXPECT_NE(lobby.Expect("ready token="), "");
        ASSERT_EQ(lobby.Expect("connected"), "connected") << lobby.Seen();
        EXPECT_EQ(lobby.Expect("frame"), "frame main=4 sub=14 tag=0 size=5 body=68656c6c6f");
        lobby.Command("send 2 1 00ff10");
        EXPECT_TRUE(lobby.ExpectAll({"reply ok", "frame main=2 sub=1 tag=0 size=3 body=00ff10"})) << lobby.Seen();
        lobby.Command("send 2");
        EXPECT_EQ(lobby.Expect("reply"), "reply error: usage: send MAIN SUB [HEX] [tag=N] [flags=N]");
        lobby.Command("send 4 2");
        EXPECT_EQ(lobby.Expect("frame"), "frame main=4 sub=2 tag=0 size=0 body=");
        EXPECT_EQ(lobby.Expect("client-exit"), "client-exit 0") << lobby.Seen();
        EXPECT_EQ(lobby.Wait(), 0);
    }
}

// "help" lists the lines a player of the run types, each an example that
// runs as it is written; "quit" ends the run.
TEST_F(LobbyStandinProgram, HelpListsControlLinesThatRun)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string tools = std::string(bin) + "/tools/";
    StandinProcess lobby({tools + "lobby_standin", "--verbose", "--web", "0", "--run", tools + "lobby_echo_client"});
    ASSERT_TRUE(lobby.Started());
    const std::string port = lobby.Expect("web port=").substr(9);
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(lobby.Expect("connected"), "connected") << lobby.Seen();
    // The run's greeting seats the player with two others.
    lobby.Command("welcome 1001 3 0 0 2");
    ASSERT_EQ(lobby.Expect("reply"), "reply ok");
    lobby.Command("help");
    std::vector<std::string> examples;
    std::string chatHelp;
    for (std::string line = lobby.Expect("help: "); !line.empty(); line = lobby.Expect("help: ")) {
        if (line.rfind("help: chat ", 0) == 0)
            chatHelp = line;
        const size_t gap = line.find("  ", 6);
        ASSERT_NE(gap, std::string::npos) << line;
        ASSERT_GT(line.find_first_not_of(' ', gap), gap) << "a meaning follows: " << line;
        examples.push_back(line.substr(6, gap - 6));
        if (examples.back() == "quit")
            break;
    }
    for (const char* wanted : {"game score", "user 1001 14=", "game lottery", "game prize", "game mission",
                               "chat", "game version", "openurl http://127.0.0.1:" , "quit"}) {
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&](const std::string& e) { return e.rfind(wanted, 0) == 0; }))
            << wanted << "\n" << lobby.Seen();
    }
    ASSERT_FALSE(examples.empty()) << lobby.Seen();
    ASSERT_EQ(examples.back(), "quit");
    for (size_t i = 0; i + 1 < examples.size(); ++i) {
        lobby.Command(examples[i]);
        EXPECT_EQ(lobby.Expect("reply"), "reply ok") << examples[i];
    }
    EXPECT_NE(std::find(examples.begin(), examples.end(), "openurl http://127.0.0.1:" + port + "/task"),
              examples.end())
        << "the page of this run's web port";
    // Both other players are named; a line from nobody at the table is refused.
    EXPECT_EQ(chatHelp.rfind("help: chat 2002 hello ", 0), 0u) << chatHelp;
    EXPECT_NE(chatHelp.find(" or 3003"), std::string::npos) << chatHelp;
    lobby.Command("chat 2003 hello");
    EXPECT_EQ(lobby.Expect("reply"), "reply error: user 2003 is not at the table; the others there: 2002 3003");
    lobby.Command("quit");
    EXPECT_NE(lobby.Expect("client-exit"), "") << lobby.Seen();
}

// The game the stand-in starts must not hold the stand-in's web port: it
// would keep the port taken after the stand-in ends. The started program
// names each socket it holds and whether TCP lists it as listening.
TEST_F(LobbyStandinProgram, TheStartedGameHoldsNoListeningSocket)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const char* const script =
        "for f in /proc/$$/fd/*; do l=$(readlink \"$f\"); case \"$l\" in socket:*)"
        " i=${l#socket:[}; i=${i%]}; echo \"socket ${f##*/}\";"
        " awk -v i=\"$i\" '$4 == \"0A\" && $10 == i { print \"listening \" $2 }' /proc/net/tcp /proc/net/tcp6;;"
        " esac; done; echo checked";
    StandinProcess lobby({std::string(bin) + "/tools/lobby_standin", "--verbose", "--web", "0", "--run", "/bin/sh", "-c", script});
    ASSERT_TRUE(lobby.Started());
    ASSERT_NE(lobby.Expect("web port="), "");
    ASSERT_EQ(lobby.Expect("checked"), "checked") << lobby.Seen();
    EXPECT_EQ(lobby.Seen().find("listening"), std::string::npos) << lobby.Seen();
    EXPECT_EQ(lobby.Expect("client-exit"), "client-exit 0") << lobby.Seen();
    EXPECT_EQ(lobby.Wait(), 0);
}

// A signal that ends the stand-in ends the run as "quit" does: its game is
// ended and none of its names (the shared block, the pipe's socket) stays.
// A game may ignore the first end it is asked for: the next signal (a second
// Ctrl-C, or one after "quit") kills it, and the run ends as ever.
TEST_F(LobbyStandinProgram, ASignalEndsTheRunAsQuitDoes)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const struct {
        const char* name;
        int sig;           // 0: the line "quit"
        bool gameStays;    // the game ignores it: a Ctrl-C follows
    } cases[] = {{"quit", 0, false},        {"SIGINT", SIGINT, false},           {"SIGTERM", SIGTERM, false},
                 {"SIGHUP", SIGHUP, false}, {"Ctrl-C twice", SIGINT, true},      {"quit, then Ctrl-C", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A game that outlives its link, as the program does; or one that
        // says it was asked to end, and goes on.
        const std::string game = c.gameStays ? "trap 'echo end-ignored' TERM; echo game $$; while :; do sleep 1; done"
                                             : "echo game $$; exec sleep 600";
        StandinProcess lobby({std::string(bin) + "/tools/lobby_standin", "--verbose", "--run", "/bin/sh", "-c", game});
        ASSERT_TRUE(lobby.Started());
        const std::string ready = lobby.Expect("ready token=");
        const size_t pipeAt = ready.find(" pipe=");
        ASSERT_NE(pipeAt, std::string::npos) << lobby.Seen();
        const std::string block = "/dev/shm/" + ready.substr(12, pipeAt - 12);
        const std::string pipe = ready.substr(pipeAt + 6);
        const std::string started = lobby.Expect("game ");
        ASSERT_FALSE(started.empty()) << lobby.Seen();
        const pid_t gamePid = std::stoi(started.substr(5));
        ASSERT_TRUE(std::filesystem::exists(block)) << block;
        ASSERT_TRUE(std::filesystem::exists(pipe)) << pipe;

        if (c.sig)
            ASSERT_EQ(kill(lobby.Pid(), c.sig), 0);
        else
            lobby.Command("quit");
        if (c.gameStays) {
            EXPECT_EQ(lobby.Expect("end-ignored"), "end-ignored") << lobby.Seen();
            ASSERT_EQ(kill(lobby.Pid(), SIGINT), 0);
        }
        EXPECT_EQ(lobby.Expect("client-exit"), c.gameStays ? "client-exit 137" : "client-exit 143") << lobby.Seen();
        lobby.Wait();
        // The stand-in reaps its game before it ends: one still there was left running.
        if (kill(gamePid, 0) == 0) {
            ADD_FAILURE() << "the game was left running";
            kill(gamePid, SIGKILL);
        }
        EXPECT_FALSE(std::filesystem::exists(block)) << block;
        EXPECT_FALSE(std::filesystem::exists(pipe)) << pipe;
    }
}

// On a slow link a frame "send" sends waits its turn behind the server's
// frames held before it, as every frame to the game does.
TEST_F(LobbyStandinProgram, ASentFrameTakesTheSlowLinkInOrder)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string tools = std::string(bin) + "/tools/";
    StandinProcess lobby({tools + "lobby_standin", "--verbose", "--delay", "1000", "--run", tools + "lobby_echo_client"});
    ASSERT_TRUE(lobby.Started());
    ASSERT_EQ(lobby.Expect("connected"), "connected") << lobby.Seen();
    EXPECT_EQ(lobby.Expect("frame"), "frame main=4 sub=14 tag=0 size=5 body=68656c6c6f");
    // Two game-server messages, then the frame; the echo client sends back
    // each frame as it gets it.
    lobby.Command("game tide");
    lobby.Command("game shot 1");
    lobby.Command("send 2 1 00ff10");
    std::vector<std::string> frames;
    for (int i = 0; i < 3; ++i) {
        const std::string frame = lobby.Expect("frame ");
        frames.push_back(frame.substr(0, frame.find(" tag=")));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"frame main=1 sub=2", "frame main=1 sub=2", "frame main=2 sub=1"}))
        << lobby.Seen();
    lobby.Command("send 4 2");
    EXPECT_EQ(lobby.Expect("client-exit"), "client-exit 0") << lobby.Seen();
    EXPECT_EQ(lobby.Wait(), 0);
}

} // namespace

namespace {

// A game that says something on stdout and stderr first, then is the echo
// client: its requests are the frames the stand-in is told to send.
std::vector<std::string> ChattyEchoGame(const std::string& tools)
{
    return {"--run", "/bin/sh", "-c", "echo out-of-the-game; echo err-of-the-game >&2; exec \"$0\" \"$@\"",
            tools + "lobby_echo_client"};
}

} // namespace

// The terminal of a run shows the answers to the typed lines and the events a
// player follows; every frame, request and line of the game's own output goes
// to the log file. --verbose or TC_LOBBY_VERBOSE=1 puts the full log on the
// terminal as well.
TEST_F(LobbyStandinProgram, TheTerminalShowsAnswersAndEventsTheLogKeepsEverything)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string tools = std::string(bin) + "/tools/";
    const std::string log = dir_ / "lobby.log";
    const struct {
        const char* name;
        std::vector<std::string> flags;
        const char* env;   // TC_LOBBY_VERBOSE, or none
        bool file;         // the log file is written
        bool fullTerminal; // the terminal shows frames and requests
    } cases[] = {
        {"a log file", {"--log", log}, nullptr, true, false},
        {"--verbose", {"--verbose"}, nullptr, false, true},
        {"TC_LOBBY_VERBOSE=1", {}, "1", false, true},
        {"TC_LOBBY_VERBOSE=0 and a log file", {"--log", log}, "0", true, false},
        {"--verbose and a log file", {"--verbose", "--log", log}, nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(log.c_str());
        if (c.env)
            setenv("TC_LOBBY_VERBOSE", c.env, 1);
        else
            unsetenv("TC_LOBBY_VERBOSE");
        std::vector<std::string> args = {tools + "lobby_standin"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto game = ChattyEchoGame(tools);
        args.insert(args.end(), game.begin(), game.end());
        StandinProcess lobby(args);
        unsetenv("TC_LOBBY_VERBOSE");
        ASSERT_TRUE(lobby.Started());
        ASSERT_EQ(lobby.Expect("connected"), "connected") << lobby.Seen();
        // Echoed back as the game's requests: its options (it sits at its
        // table) and a shot.
        lobby.Command("send 1 1 6500010000");
        ASSERT_EQ(lobby.Expect("table entered"), "table entered") << lobby.Seen();
        lobby.Command("send 1 1 64000300010000001700");
        lobby.Command("status");
        EXPECT_EQ(lobby.Expect("reply connected"), "reply connected") << lobby.Seen();
        lobby.Command("send 4 2");
        EXPECT_EQ(lobby.Expect("client-exit"), "client-exit 0") << lobby.Seen();
        EXPECT_EQ(lobby.Wait(), 0);
        const std::string terminal = lobby.All();

        for (const char* line : {"connected", "table entered", "reply ok", "reply connected", "client-exit 0"})
            EXPECT_TRUE(HasLine(terminal, line)) << line << "\n" << terminal;
        // Its stderr stays the stand-in's stderr, which this terminal does not hold.
        EXPECT_EQ(HasLine(terminal, "out-of-the-game"), !c.file) << terminal;
        for (const char* prefix : {"frame main=1 sub=1 tag=0 size=5 body=6500010000", "request game-option flag=0",
                                   "request game sub=3 body=010000001700", "ready token="})
            EXPECT_EQ(HasLineStarting(terminal, prefix), c.fullTerminal) << prefix << "\n" << terminal;
        EXPECT_EQ(HasLineStarting(terminal, "log: " + log + " "), c.file && !c.fullTerminal) << terminal;

        struct stat st{};
        ASSERT_EQ(stat(log.c_str(), &st) == 0, c.file);
        if (!c.file)
            continue;
        const std::string written = ReadWhole(log);
        for (const char* line : {"connected", "table entered", "reply ok", "reply connected", "client-exit 0",
                                 "request game-option flag=0 payload=", "request game sub=3 body=010000001700",
                                 "out-of-the-game", "err-of-the-game"})
            EXPECT_TRUE(HasLine(written, line)) << line << "\n" << written;
        for (const char* prefix : {"ready token=", "frame main=1 sub=1 tag=0 size=5 body=6500010000",
                                   "frame main=4 sub=14 tag=0 size=5 body=68656c6c6f"})
            EXPECT_TRUE(HasLineStarting(written, prefix)) << prefix << "\n" << written;
    }
}

// The log file's name may sit in a folder others write to: the stand-in
// writes only to a regular file of its own, never through a link, and
// starts it afresh each run.
TEST_F(LobbyStandinProgram, TheLogFileIsARegularFileOfItsOwnWrittenAfresh)
{
    const char* bin = std::getenv("TC_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string standin = std::string(bin) + "/tools/lobby_standin";
    const std::string log = dir_ / "lobby.log";
    const std::string victim = dir_.Write("victim", "precious\n");
    const struct {
        const char* name;
        std::string setUp;
        const char* why; // the refusal's reason; none: it runs
    } cases[] = {
        {"a link to another file", "ln -s '" + victim + "' '" + log + "'", "it is a symbolic link"},
        {"a dangling link", "ln -s '" + (dir_ / "nothing") + "' '" + log + "'", "it is a symbolic link"},
        {"a fifo", "mkfifo '" + log + "'", "not a regular file"},
        {"a folder", "mkdir '" + log + "'", "Is a directory"},
        {"an earlier run's log", "echo 'a line of an earlier run' > '" + log + "'", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -rf '" + log + "' && " + c.setUp).c_str()), 0);
        const std::string out = dir_ / "out", err = dir_ / "err";
        const int status = std::system(("'" + standin + "' --log '" + log + "' --run /bin/sh -c 'echo game' < /dev/null > '" +
                                        out + "' 2> '" + err + "'")
                                           .c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (c.why) {
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(ReadWhole(err), "lobby_standin: cannot open the log " + log + ": " + c.why + "\n");
            EXPECT_EQ(ReadWhole(out), "");
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWhole(err);
            const std::string written = ReadWhole(log);
            EXPECT_EQ(written.find("earlier run"), std::string::npos) << written;
            EXPECT_TRUE(HasLine(written, "game")) << written;
            EXPECT_TRUE(HasLine(written, "client-exit 0")) << written;
        }
        EXPECT_EQ(ReadWhole(victim), "precious\n");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "nothing"));
    }
}
