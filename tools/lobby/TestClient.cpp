// lobby_test_client: a game without a window for the end-to-end tests. It
// finds the lobby through "/RoomToken:", runs the lobby session, and writes
// one line per session signal ("event ..."), a model dump on every sync
// message (game message 0xFFFF: "sync HEX", "model ..." lines, "end") and
// "closed" to the file named by LOBBY_TEST_CLIENT_LOG (stdout without it).
// When the lobby reports the end of its initialisation it sends one request
// of each kind; when the lobby closes the game it sends the exit notice.
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "net/GameIpcSession.h"
#include "net/IoServiceThread.h"
#include "net/LobbyShm.h"
#include "tools/lobby/SessionEventLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
// A game message with this sub id triggers a model dump between "sync" and "end" lines.
constexpr uint16_t kSyncMessage = 0xFFFF;
// The main loop ends with an error after this long even if the lobby never closes the game.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

// Changed in main when LOBBY_TEST_CLIENT_LOG names a file that can be opened; otherwise the lines
// go to stdout.
std::FILE* out = stdout;

// Flushed after every line so a test reading the file sees each line as soon as it is written.
void Write(const std::string& line)
{
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// An empty chair shows as "-": users 5, none and 9 give "[5,-,9]"; an empty list gives "[]".
std::string Ids(const std::vector<GameUser*>& users)
{
    std::string s;
    for (const GameUser* u : users)
        s += (s.empty() ? "" : ",") + (u ? std::to_string(u->GetId()) : std::string("-"));
    return "[" + s + "]";
}

void DumpModel(const GameIpcSession& session)
{
    // Without a room, one "model none" line is the whole dump.
    const GameRoom* room = session.GetRoom();
    if (!room) {
        Write("model none");
        return;
    }
    Write("model room " + std::to_string(room->GetId()) + " " + room->GetName() + " type=" +
          std::to_string(room->GetRoomType()) + " newlobby=" + std::to_string(session.IsNewLobby()));
    // Empty slots are skipped, so the number printed is the slot index, not a running count.
    for (size_t n = 0; n < room->GetTableSlotCount(); ++n) {
        const GameTable* t = room->GetTable(uint32_t(n));
        if (!t)
            continue;
        // Watchers are copied into a vector so Ids can print them like the chairs.
        std::vector<GameUser*> chairs, watchers(t->GetWatchers().begin(), t->GetWatchers().end());
        for (uint32_t c = 0; c < t->GetChairCount(); ++c)
            chairs.push_back(t->GetChairUser(c));
        Write("model table " + std::to_string(n) + " chairs=" + Ids(chairs) + " watchers=" + Ids(watchers) +
              " locked=" + std::to_string(t->IsLocked()));
    }
    for (const auto& [id, u] : room->GetUsers())
        Write("model user " + SessionEventLog::Describe(u.get()) + " nick=" + u->GetNickName() +
              " wealth=" + std::to_string(u->GetWealth()) + " instance=" +
              (u->GetMatchInstance() ? std::to_string(u->GetMatchInstance()->GetIndex()) : std::string("-")));
    // The match and its instances are dumped only when the room has a match.
    if (Match* m = room->GetMatch()) {
        Write("model match " + std::to_string(m->GetId()) + " " + m->GetName() + " type=" +
              std::to_string(m->GetMatchType()) + " prepare=" +
              (m->GetPrepareInstance() ? std::to_string(m->GetPrepareInstance()->GetIndex()) : std::string("-")));
        for (uint16_t i = 0; i < m->GetInstanceCount(); ++i) {
            const MatchInstance* inst = m->GetInstance(i);
            std::string objects;
            // Each object is written as "user:value1", e.g. "[42:7,43:0]".
            for (const auto& o : inst->GetMatchObjects())
                objects += (objects.empty() ? "" : ",") + std::to_string(o->GetUserId()) + ":" +
                           std::to_string(o->GetValue1());
            Write("model instance " + std::to_string(i) + " status=" + std::to_string(inst->GetMatchStatus()) +
                  " stage=" + std::to_string(inst->GetMatchingStageIndex()) + " users=" + Ids(inst->GetUsers()) +
                  " objects=[" + objects + "]");
        }
    }
}

// Called on every InitFinished signal; each call sends one request of each kind, the last two
// being a game message (main 0, sub 3, payload 01 02) and a game option.
void SendEveryRequest(GameIpcSession& s)
{
    s.SendChat("你好 emoticon_3", 0, 0xFFFFFF);
    s.SendBankPassword("secret", 0);
    s.SendBankWithdraw("secret", 500, 1);
    s.SendRequestVerifyCode();
    s.SendRechallenge();
    s.SendBuyItem(7, 2);
    s.SendOpenBank();
    s.SendWebCommand("vornix://Recharge");
    ClientPacket fire(0, 0, 3);
    fire.SetPayload("\x01\x02");
    s.SendGameMessage(fire);
    s.SendGameOption(nullptr, 1);
}
} // namespace

int main(int argc, char** argv)
{
    std::string token;
    // If several arguments carry the token, the last one wins; 11 is the length of "/RoomToken:".
    // Without one, the token stays empty.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("/RoomToken:", 0) == 0)
            token = a.substr(11);
    }
    // When the file cannot be opened the lines stay on stdout, without an error; "a" keeps earlier
    // lines in the file.
    if (const char* path = std::getenv("LOBBY_TEST_CLIENT_LOG"))
        if (std::FILE* f = std::fopen(path, "a"))
            out = f;

    LobbyShm block;
    // Exit status 3: the lobby's block could not be opened with this token.
    if (!block.Open(token)) {
        Write("error no lobby block \"" + token + "\"");
        return 3;
    }
    GameIpcSession session;
    // Built after the session, so it is destroyed first and its handlers are disconnected while
    // the session still exists.
    SessionEventLog events(session);
    events.echo = [](const std::string& line) { Write("event " + line); };
    bool closed = false, lost = false;
    // These connections are not kept; they last as long as the session does.
    session.SigInitFinished.connect([&] { SendEveryRequest(session); });
    // The exit notice goes to the lobby before the flag ends the loop with status 0.
    session.SigClosed.connect([&] {
        session.SendExitGame();
        closed = true;
    });
    session.SigDisconnected.connect([&] { lost = true; });
    // Game messages with other sub ids still appear through the event log as "event GameMessage"
    // lines.
    session.SigGameMessage.connect([&](ClientPacket& p) {
        if (p.GetSubId() == kSyncMessage) {
            Write("sync " + SessionEventLog::Hex(p.GetPayload()));
            DumpModel(session);
            Write("end");
        }
    });

    IoServiceThread io;
    const std::string pipe = block.GetPipeName();
    bool connected;
    // An empty pipe name in the block selects the window-message link to the lobby window; only
    // the pipe needs the I/O thread started.
    if (pipe.empty()) {
        connected = session.ConnectCopyData(block.GetLobbyWindow());
    } else {
        io.Start();
        connected = session.ConnectNamedPipe(io.Context(), pipe);
    }
    if (!connected) {
        // Exit status 4: neither link could be opened.
        Write("error cannot connect");
        return 4;
    }

    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    // Stops at the first of the lobby closing the game, the link being lost or the time limit,
    // pumping packets about once a millisecond.
    while (!closed && !lost && std::chrono::steady_clock::now() < giveUp) {
        session.ProcessPackets();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    session.Close();
    io.Stop();
    // When both flags are set, "closed" wins, and the exit status is 0 only in that case; a lost
    // link or the time limit gives 5.
    Write(closed ? "closed" : lost ? "error link lost" : "error gave up");
    return closed ? 0 : 5;
}
