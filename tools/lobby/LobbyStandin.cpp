#include "tools/lobby/LobbyStandin.h"

#include "tools/lobby/PipeLobbyLink.h"
#include "tools/lobby/WindowLobbyLink.h"

#include "platform/LinkPaths.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <sstream>

extern char** environ;

namespace {
// Combines the prefix, the process id and a random hex number, such as "tc-pipe-4242-1a2b3c4d", so
// runs started side by side get distinct names.
std::string Unique(const char* prefix)
{
    std::random_device rd;
    std::ostringstream s;
    s << prefix << getpid() << '-' << std::hex << rd();
    return s.str();
}

// Base 0 accepts decimal, 0x-hex and leading-0 octal. Trailing characters, an empty text or a
// value above limit all fail.
bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& out)
{
    try {
        size_t used = 0;
        unsigned long long v = std::stoull(text, &used, 0);
        if (used != text.size() || v > limit)
            return false;
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

// An empty token and pipe name get unique defaults; no pipe name is made for the window link,
// which does not use one.
LobbyStandin::LobbyStandin(LobbyOptions options) : options_(std::move(options))
{
    if (options_.token.empty())
        options_.token = Unique("tc-lobby-");
    if (options_.pipeName.empty() && !options_.windowLink)
        options_.pipeName = Unique("tc-pipe-");
}

LobbyStandin::~LobbyStandin()
{
    // The link's callbacks capture this, so the link is stopped before the object goes; a client
    // that was started is then waited for.
    Stop();
    if (child_ > 0)
        WaitClient();
}

void LobbyStandin::AddFrameHandler(FrameHandler handler)
{
    // Handlers may be added from any thread; Take copies the list under this same lock.
    std::lock_guard<std::mutex> lock(handlersMutex_);
    handlers_.push_back(std::move(handler));
}

// A second command with the same name replaces the first.
void LobbyStandin::AddCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

void LobbyStandin::Log(const std::string& line)
{
    if (sink_)
        sink_(line);
}

bool LobbyStandin::Start(std::string& error)
{
    // The block is created first so the link's name and window can be written into it once the
    // link is up.
    if (!block_.Create(options_.token, options_.blockSize)) {
        error = "cannot create the shared block \"" + options_.token + "\": " + std::strerror(errno);
        return false;
    }
    LobbyLink::Callbacks callbacks;
    callbacks.connected = [this] { Log("connected"); };
    callbacks.disconnected = [this] { Log("disconnected"); };
    callbacks.badFrame = [this](const std::string& why) { Log("bad-frame " + why); };
    callbacks.frame = [this](std::unique_ptr<ClientPacket> p) { OnFrame(std::move(p)); };
    if (options_.windowLink) {
        auto link = std::make_unique<WindowLobbyLink>();
        if (!link->Start(std::move(callbacks), error))
            return false;
        lobbyWindow_ = link->WindowId();
        link_ = std::move(link);
    } else {
        auto link = std::make_unique<PipeLobbyLink>(options_.pipeName);
        if (!link->Start(std::move(callbacks), error))
            return false;
        link_ = std::move(link);
        // Written as a lobby writes it; a path given as one stays a path.
        block_.SetPipeName(options_.pipeName[0] == '/' ? options_.pipeName : "\\\\.\\pipe\\" + options_.pipeName);
        // A lobby window the game can write to even on the pipe; nobody listens.
        lobbyWindow_ = 0;
    }
    // Written on both paths, as 0 on the pipe.
    block_.SetLobbyWindow(lobbyWindow_);
    return true;
}

void LobbyStandin::Stop()
{
    if (link_)
        link_->Stop();
    // reset destroys the link, so a second Stop finds no link and only closes the block again.
    link_.reset();
    block_.Close();
}

void LobbyStandin::RemoveNames() const
{
    // The shared memory name is the token with a leading slash. The socket path depends on the
    // link type, and an empty path is skipped.
    shm_unlink(("/" + options_.token).c_str());
    std::string path = options_.windowLink ? platform::WindowSocketPath(lobbyWindow_)
                                           : platform::PipeSocketPath(options_.pipeName);
    if (!path.empty())
        unlink(path.c_str());
}

bool LobbyStandin::StartClient(std::string& error)
{
    if (options_.client.empty()) {
        error = "no client program given";
        return false;
    }
    // The game gets the token as "/RoomToken:TOKEN" after the configured arguments. argv points
    // into args, which stays alive through the spawn.
    std::vector<std::string> args = options_.client;
    args.push_back("/RoomToken:" + options_.token);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With clientOutput set, the child's stdout and stderr both go to that descriptor.
    if (options_.clientOutput >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options_.clientOutput, 1);
        posix_spawn_file_actions_adddup2(&actions, options_.clientOutput, 2);
    }
    // posix_spawnp searches PATH for argv[0] and returns its error code instead of setting errno,
    // hence strerror(rc).
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    child_ = pid;
    return true;
}

int LobbyStandin::WaitClient()
{
    if (child_ <= 0)
        return -1;
    int status = 0;
    // Retries when a signal interrupts the wait. The result is the exit code, or 128 plus the
    // signal number, e.g. 137 for signal 9.
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool LobbyStandin::IsConnected() const { return link_ && link_->IsConnected(); }

bool LobbyStandin::Send(const ClientPacket& packet) { return link_ && link_->SendPacket(packet); }

bool LobbyStandin::SendRaw(const std::vector<uint8_t>& bytes) { return link_ && link_->SendRaw(bytes); }

void LobbyStandin::CloseLink()
{
    if (link_)
        link_->CloseLink();
}

void LobbyStandin::OnFrame(std::unique_ptr<ClientPacket> packet)
{
    Log(DescribeFrame(*packet));
    // A diverting handler that returns true keeps the packet from the frame handlers.
    if (slow_.toServer && slow_.toServer(*packet))
        return;
    Take(*packet);
}

void LobbyStandin::Take(const ClientPacket& packet)
{
    // Handlers run from a copy taken under the lock, so a handler may add another without
    // deadlock; the new one sees only later packets.
    std::vector<FrameHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(handlersMutex_);
        handlers = handlers_;
    }
    for (auto& handler : handlers)
        handler(*this, packet);
}

std::string LobbyStandin::DescribeFrame(const ClientPacket& packet)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : packet.GetPayload()) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return "frame main=" + std::to_string(packet.GetMainId()) + " sub=" + std::to_string(packet.GetSubId()) +
           " tag=" + std::to_string(packet.GetTag()) + " size=" + std::to_string(packet.Size()) + " body=" + hex;
}

bool LobbyStandin::ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    // Odd length fails. out is cleared first, so after a failure it holds the bytes parsed so far;
    // "0aFF" gives 0x0a, 0xff.
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

std::string LobbyStandin::Execute(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    // Splits the line on whitespace; an empty line replies with an empty string.
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return "";
    const std::string& name = words[0];
    if (name == "send") {
        uint64_t mainId, subId;
        // Main and sub must each fit in 16 bits.
        if (words.size() < 3 || !ParseNumber(words[1], 0xFFFF, mainId) || !ParseNumber(words[2], 0xFFFF, subId))
            return "error: usage: send MAIN SUB [HEX] [tag=N] [flags=N]";
        ClientPacket packet(0, static_cast<uint16_t>(mainId), static_cast<uint16_t>(subId));
        for (size_t i = 3; i < words.size(); ++i) {
            uint64_t v;
            // A tag= or flags= word whose number fails to parse falls through to the hex branch
            // and reports bad hex. Every hex word is appended in order.
            if (words[i].rfind("tag=", 0) == 0 && ParseNumber(words[i].substr(4), 0xFFFFFFFF, v)) {
                packet.SetTag(static_cast<int32_t>(v));
            } else if (words[i].rfind("flags=", 0) == 0 && ParseNumber(words[i].substr(6), 0xFFFFFFFF, v)) {
                packet.SetFlags(static_cast<uint32_t>(v));
            } else {
                std::vector<uint8_t> body;
                if (!ParseHex(words[i], body))
                    return "error: bad hex \"" + words[i] + "\"";
                packet.Write(body.data(), body.size());
            }
        }
        // slow_.toGame, when set, replaces the direct send.
        return (slow_.toGame ? slow_.toGame(packet) : Send(packet)) ? "ok" : "error: not sent";
    }
    if (name == "raw") {
        std::vector<uint8_t> bytes;
        if (words.size() != 2 || !ParseHex(words[1], bytes))
            return "error: usage: raw HEX";
        return SendRaw(bytes) ? "ok" : "error: not sent";
    }
    if (name == "close") {
        CloseLink();
        return "ok";
    }
    // Built-in names are checked first, so a registered command named send, raw, close or status
    // is never reached.
    if (name == "status")
        return IsConnected() ? "connected" : "waiting";
    auto it = commands_.find(name);
    if (it != commands_.end())
        return it->second(*this, words);
    return "error: unknown command \"" + name + "\"";
}
