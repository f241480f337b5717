#pragma once
#include "base/ClientPacket.h"
#include "tools/lobby/LobbyBlock.h"
#include "tools/lobby/LobbyLink.h"

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct LobbyOptions {
    // Shared-block token; made up when empty.
    std::string token;
    // Pipe name written into the block; made up when empty.
    std::string pipeName;
    // Offer the window-message link instead of the pipe (no pipe name in the block).
    bool windowLink = false;
    // Size of the block and of its size field.
    size_t blockSize = 536;
    // The game to start (program and arguments); "/RoomToken:<token>" is appended.
    std::vector<std::string> client;
    // Where the game's stdout and stderr go; -1: the stand-in's own.
    int clientOutput = -1;
};

// The lobby stand-in: creates the block, offers the link, starts the game,
// logs every frame it receives and sends whatever it is told to.
//
// Extension points for the lobby's and the servers' messages:
// - AddFrameHandler: sees every packet the game sends (on the link's thread,
//   or once a slow link lets it go);
// - AddCommand: a control command "name args..." (see Execute);
// - Send / SendRaw: frames to the game from any thread;
// - SetSlowLink: holds frames between the game and its servers.
class LobbyStandin {
public:
    using FrameHandler = std::function<void(LobbyStandin&, const ClientPacket&)>;
    // Returns the reply line ("ok", "error: ...").
    using Command = std::function<std::string(LobbyStandin&, const std::vector<std::string>&)>;
    using LogSink = std::function<void(const std::string&)>;

    explicit LobbyStandin(LobbyOptions options);
    ~LobbyStandin();
    LobbyStandin(const LobbyStandin&) = delete;
    LobbyStandin& operator=(const LobbyStandin&) = delete;

    // Set before Start: receives every log line ("connected", "frame ...", ...).
    void SetLogSink(LogSink sink) { sink_ = std::move(sink); }
    void AddFrameHandler(FrameHandler handler);
    void AddCommand(const std::string& name, Command command);

    // A slow link between the game and its servers, set before Start:
    // `toServer` holds a frame the game sent (true when it does) and hands it
    // to Take once due; `toGame` carries what "send" has for the game (false
    // when it cannot go).
    struct SlowLink {
        std::function<bool(const ClientPacket&)> toServer;
        std::function<bool(const ClientPacket&)> toGame;
    };
    void SetSlowLink(SlowLink link) { slow_ = std::move(link); }
    // Hands a frame the game sent to the frame handlers.
    void Take(const ClientPacket& packet);

    // Block and link. False with a reason on failure.
    bool Start(std::string& error);
    void Stop();
    // Removes the block's and the sockets' names without touching the objects;
    // safe from any thread, for a process about to end.
    void RemoveNames() const;
    // Starts the game with "/RoomToken:<token>"; false when it cannot start.
    bool StartClient(std::string& error);
    // Waits for the game to end; its exit status, or -1 when none was started.
    int WaitClient();
    pid_t ClientPid() const { return child_; }

    bool IsConnected() const;
    bool Send(const ClientPacket& packet);
    bool SendRaw(const std::vector<uint8_t>& bytes);
    void CloseLink();

    // Runs one control line:
    //   send MAIN SUB [HEX] [tag=N] [flags=N]   one packet, through the slow link if any
    //   raw HEX                                 bytes as they stand (see LobbyLink::SendRaw)
    //   close                                   drops the link
    //   status                                  "connected" or "waiting"
    // plus every command added with AddCommand.
    std::string Execute(const std::string& line);

    const std::string& Token() const { return options_.token; }
    const std::string& PipeName() const { return options_.pipeName; }
    uint32_t LobbyWindow() const { return lobbyWindow_; }
    LobbyBlock& Block() { return block_; }

    // A line of the stand-in's log from an extension (any thread).
    void Note(const std::string& line) { Log(line); }

    // "frame main=M sub=S tag=T size=N body=HEX"
    static std::string DescribeFrame(const ClientPacket& packet);
    static bool ParseHex(const std::string& text, std::vector<uint8_t>& out);

private:
    void Log(const std::string& line);
    void OnFrame(std::unique_ptr<ClientPacket> packet);

    LobbyOptions options_;
    LobbyBlock block_;
    std::unique_ptr<LobbyLink> link_;
    uint32_t lobbyWindow_ = 0;
    LogSink sink_;
    SlowLink slow_;
    std::mutex handlersMutex_;
    std::vector<FrameHandler> handlers_;
    std::map<std::string, Command> commands_;
    std::atomic<pid_t> child_{-1};
};
