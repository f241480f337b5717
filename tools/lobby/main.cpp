// lobby_standin: stands in for the platform's lobby on one machine.
//
//   lobby_standin [--token T] [--pipe NAME] [--wnd] [--block-size N] [--seed N] [--chair N] [--self ID]
//                 [--paths FIRST:COUNT] [--catch PERCENT] [--patches N] [--multiples LOW:HIGH[:DEFAULT]]
//                 [--web PORT] [--relief SECONDS] [--delay MS] [--log FILE] [--verbose] [--run PROGRAM ARGS...]
//
// --chair and --self: the served player's chair and user id (0 and 1001);
// --catch: the chance that a hit fish is caught; --patches: the player's cannon
// patches in the scene; --multiples: the table's bet limits (multiple values);
// --delay: a slow link for tests, each frame between the game and the game
// server held MS milliseconds each way, in order ("send" lines' frames too; a
// request is logged when the server takes it).
//
// Logs one line per event ("ready ...", "connected", "frame ...", "request ...",
// "bad-frame ...", "disconnected", "client-exit N", "reply ...") to the --log
// FILE (lobby_standin.log beside the program by default, written afresh each
// run), and the game's own output with them. The terminal (stdout) shows the
// answers to control lines and the events a player cares about: connected,
// "table entered", bad frames, disconnected, client-exit. --verbose (or
// TC_LOBBY_VERBOSE=1) prints the stand-in's whole log on stdout too; a file is
// then written only when --log names one, and without one the game's output
// comes to stdout as well. Takes control lines on stdin (see
// LobbyStandin::Execute and, for the lobby's own messages, LobbyProtocol.h;
// "help" lists the ones a player of the run uses, "quit" ends it). With --web
// it also serves the platform's web API and a few web pages (the table's task
// page among them) on 127.0.0.1:PORT (0: any free port; "web port=N"); its
// relief count-down lasts --relief SECONDS (10 by default), and its relief and
// treasure box awards go into the served player's score.
#include "tools/lobby/GameServer.h"
#include "tools/lobby/LobbyProtocol.h"
#include "tools/lobby/LobbyStandin.h"
#include "tools/lobby/RunOutput.h"
#include "tools/lobby/WebApiStandin.h"

#include "platform/LinkPaths.h"
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
RunOutput out;

// A line for the terminal (and the log).
void Print(const std::string& line) { out.Player(line); }

// A line of the stand-in's own log: the terminal sees the few a player
// follows the game by.
void Event(const std::string& line)
{
    if (line == "connected" || line == "disconnected" || line.rfind("bad-frame ", 0) == 0) {
        out.Player(line);
        return;
    }
    out.Log(line);
    // The game names its options to the room once it is seated at its table.
    if (line.rfind("request game-option ", 0) == 0)
        out.Player("table entered");
}

// Beside the program: the build folder of a checkout.
std::string DefaultLogPath()
{
    const std::string exe = platform::ExecutablePath();
    return exe.substr(0, exe.rfind('/') + 1) + "lobby_standin.log";
}

// The control lines a player of the run reaches for, each as an example that
// runs as it stands, with what it does.
void PrintHelp(uint32_t self, const std::string& taskUrl, const TableRoster& table)
{
    const std::string wealth = "user " + std::to_string(self) + " 14=0";
    // A chat line shows only from somebody at the table: name them all.
    std::pair<std::string, std::string> chat{"chat ID hello",
                                             "a chat line to the table from another player there (none is yet)"};
    const std::vector<uint32_t> others = table.Others();
    for (size_t i = 0; i < others.size(); ++i) {
        const std::string id = std::to_string(others[i]);
        if (i == 0) {
            chat = {"chat " + id + " hello", "a chat line to the table from another player there: user " + id};
        } else {
            chat.second += (i + 1 == others.size() ? " or " : ", ") + id;
        }
    }
    const std::pair<std::string, std::string> lines[] = {
        {"game score 0", "sets the player's table score (0: no coins left)"},
        {wealth, "sets the player's lobby wealth; relief comes only when it and the score are both 0"},
        {"game lottery 1500 120", "lottery points and fish caught (without numbers: random ones)"},
        {"game prize 2", "the slot (0 to 5) the next lottery draw wins"},
        {"game mission", "a timed mission begins"},
        {"game progress", "the player's mission counts one more catch"},
        {"game missionend", "the player's mission ends"},
        chat,
        {"game version 1", "the server finds the game too old: a warning, and no more shots (0: up to date)"},
        {"openurl " + taskUrl, "opens a page in a web dialog (a further 2: in the desktop's browser)"},
        {"quit", "ends the stand-in and the game"},
    };
    size_t width = 0;
    for (const auto& l : lines)
        width = std::max(width, l.first.size());
    for (const auto& l : lines)
        Print("help: " + l.first + std::string(width + 2 - l.first.size(), ' ') + l.second);
}

// SIGINT, SIGTERM and SIGHUP end the run as "quit" does; the handler only
// wakes the thread that does it. The first end asks the game to end, any
// after it (a second Ctrl-C) kills a game that did not.
int g_endPipe[2] = {-1, -1};
std::atomic<int> g_endsAsked{0};
extern "C" void OnEndSignal(int)
{
    const char c = 0;
    [[maybe_unused]] const ssize_t n = write(g_endPipe[1], &c, 1);
}

void InstallEndSignals()
{
    if (pipe2(g_endPipe, O_CLOEXEC) != 0)
        return;
    struct sigaction sa{};
    sa.sa_handler = &OnEndSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

// A number no greater than `most`.
bool Bounded(const std::string& text, unsigned long most, unsigned long& out)
{
    try {
        out = std::stoul(text);
    } catch (const std::exception&) {
        return false;
    }
    return out <= most;
}

int Usage()
{
    std::cerr << "usage: lobby_standin [--token T] [--pipe NAME] [--wnd] [--block-size N] [--seed N] [--chair N] [--self ID]"
                 " [--paths FIRST:COUNT] [--catch PERCENT] [--patches N] [--multiples LOW:HIGH[:DEFAULT]]"
                 " [--web PORT] [--relief SECONDS] [--delay MS] [--log FILE] [--verbose] [--run PROGRAM ARGS...]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    LobbyOptions options;
    GameServerOptions gameOptions;
    WebApiStandin::Options webOptions;
    bool web = false;
    std::string logPath;
    const char* verboseEnv = std::getenv("TC_LOBBY_VERBOSE");
    bool verbose = verboseEnv && *verboseEnv && std::strcmp(verboseEnv, "0") != 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--token" && value(v)) {
            options.token = v;
        } else if (a == "--pipe" && value(v)) {
            options.pipeName = v;
        } else if (a == "--wnd") {
            options.windowLink = true;
        } else if (a == "--block-size" && value(v)) {
            try {
                options.blockSize = std::stoul(v);
            } catch (const std::exception&) {
                return Usage();
            }
        } else if ((a == "--seed" || a == "--chair" || a == "--self") && value(v)) {
            try {
                const unsigned long n = std::stoul(v);
                if (a == "--seed")
                    gameOptions.seed = static_cast<uint32_t>(n);
                else if (a == "--self")
                    gameOptions.playerUserId = static_cast<uint32_t>(n);
                else
                    gameOptions.playerChair = static_cast<uint16_t>(n);
            } catch (const std::exception&) {
                return Usage();
            }
        } else if (a == "--paths" && value(v)) {
            // The swim-path ids the game server puts fish on.
            const size_t colon = v.find(':');
            try {
                if (colon == std::string::npos)
                    return Usage();
                gameOptions.pathFirst = static_cast<uint32_t>(std::stoul(v.substr(0, colon)));
                gameOptions.pathCount = static_cast<uint32_t>(std::stoul(v.substr(colon + 1)));
            } catch (const std::exception&) {
                return Usage();
            }
        } else if ((a == "--catch" || a == "--patches") && value(v)) {
            try {
                const unsigned long n = std::stoul(v);
                if (a == "--catch") {
                    if (n > 100)
                        return Usage();
                    gameOptions.catchPercent = static_cast<uint32_t>(n);
                } else {
                    gameOptions.startPatches = static_cast<uint32_t>(n);
                }
            } catch (const std::exception&) {
                return Usage();
            }
        } else if (a == "--multiples" && value(v)) {
            // Multiple values, not level indices: 1:1000:10 is the default table.
            std::vector<uint16_t> values;
            try {
                for (size_t from = 0; from <= v.size();) {
                    const size_t colon = std::min(v.find(':', from), v.size());
                    const unsigned long n = std::stoul(v.substr(from, colon - from));
                    if (n > 0xFFFF)
                        return Usage();
                    values.push_back(static_cast<uint16_t>(n));
                    from = colon + 1;
                }
            } catch (const std::exception&) {
                return Usage();
            }
            if (values.size() < 2 || values.size() > 3)
                return Usage();
            gameOptions.lowestMultiple = values[0];
            gameOptions.highestMultiple = values[1];
            if (values.size() == 3)
                gameOptions.defaultMultiple = values[2];
        } else if (a == "--web" && value(v)) {
            unsigned long port = 0;
            if (!Bounded(v, 65535, port))
                return Usage();
            webOptions.port = static_cast<uint16_t>(port);
            web = true;
        } else if (a == "--relief" && value(v)) {
            unsigned long seconds = 0;
            if (!Bounded(v, 3600, seconds))
                return Usage();
            webOptions.reliefSeconds = static_cast<int>(seconds);
        } else if (a == "--delay" && value(v)) {
            unsigned long ms = 0;
            if (!Bounded(v, 60000, ms))
                return Usage();
            gameOptions.delayMs = static_cast<uint32_t>(ms);
        } else if (a == "--log" && value(v) && !v.empty()) {
            logPath = v;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--run" && i + 1 < argc) {
            options.client.assign(argv + i + 1, argv + argc);
            break;
        } else {
            return Usage();
        }
    }

    std::string error;
    out.SetVerbose(verbose);
    if (logPath.empty() && !verbose)
        logPath = DefaultLogPath();
    if (!logPath.empty() && !out.OpenLog(logPath, error)) {
        std::cerr << "lobby_standin: " << error << '\n';
        return 1;
    }
    // The game's debug output belongs with the frames it explains.
    options.clientOutput = out.LogFd();
    if (!verbose)
        Print("log: " + logPath + " (frames, requests and the game's output; --verbose shows them here)");
    WebApiStandin webApi(webOptions);
    webApi.SetLogSink(Event);
    if (web) {
        if (!webApi.Start(error)) {
            std::cerr << "lobby_standin: " << error << '\n';
            return 1;
        }
        Print("web port=" + std::to_string(webApi.Port()));
        // The table's task button opens the web service's own task page.
        gameOptions.taskUrl = webApi.PageUrl("/task");
    }
    LobbyStandin lobby(options);
    lobby.SetLogSink(Event);
    // Before the names exist: a signal from here on ends the run by the names.
    InstallEndSignals();
    const std::shared_ptr<const TableRoster> table = LobbyProtocol::Install(lobby);
    // The small game server behind the relay ("game ..." control lines).
    GameServer game(gameOptions);
    game.Attach(lobby);
    webApi.SetAwardSink([&game, &lobby](uint32_t user, int amount) { game.Credit(lobby, user, amount); });
    if (!lobby.Start(error)) {
        std::cerr << "lobby_standin: " << error << '\n';
        return 1;
    }
    if (options.windowLink) {
        char id[16];
        std::snprintf(id, sizeof id, "%08x", lobby.LobbyWindow());
        out.Log("ready token=" + lobby.Token() + " window=" + id);
    } else {
        out.Log("ready token=" + lobby.Token() + " pipe=" + platform::PipeSocketPath(lobby.PipeName()));
    }

    if (!options.client.empty()) {
        if (!lobby.StartClient(error)) {
            std::cerr << "lobby_standin: " << error << '\n';
            return 1;
        }
        // The stand-in lives as long as the game: its end ends the run.
        std::thread([&lobby, &options] {
            int status = lobby.WaitClient();
            // Take in every frame the game sent before it ended: the pipe is
            // read to its end, the window link drains its queue on stopping.
            if (!options.windowLink) {
                for (int i = 0; i < 200 && lobby.IsConnected(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            lobby.Stop();
            Print("client-exit " + std::to_string(status));
            lobby.RemoveNames();
            std::_Exit(status == 0 ? 0 : 1);
        }).detach();
    }

    // The game's end ends the run (the thread above): ending the game is
    // enough. Without a game nothing holds the run but its names.
    const auto endRun = [&lobby, &options] {
        if (options.client.empty()) {
            lobby.RemoveNames();
            std::_Exit(0);
        }
        const int sig = g_endsAsked++ == 0 ? SIGTERM : SIGKILL;
        const pid_t pid = lobby.ClientPid();
        if (pid > 0)
            kill(pid, sig);
    };
    if (g_endPipe[0] >= 0) {
        std::thread([endRun] {
            for (char c;;) {
                const ssize_t n = read(g_endPipe[0], &c, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                endRun();
            }
        }).detach();
    }

    bool quit = false;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "quit") {
            quit = true;
            break;
        }
        if (line == "help") {
            PrintHelp(gameOptions.playerUserId, gameOptions.taskUrl, *table);
            continue;
        }
        std::string reply = lobby.Execute(line);
        if (!reply.empty())
            Print("reply " + reply);
    }
    if (!options.client.empty()) {
        // The waiting thread ends the process once the game is gone; without
        // more commands the stand-in simply keeps serving until then.
        if (quit)
            endRun();
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    webApi.Stop(); // its award sink reaches the game server
    lobby.Stop();
    return 0;
}
