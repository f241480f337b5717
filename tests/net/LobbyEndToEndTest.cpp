// The lobby stand-in and a windowless game over the real pipe link: the
// stand-in sends a room, six players on one table, status changes, a player
// leaving and a match; the game's log shows its signals and model, and the
// stand-in's log shows every request the game sent back.
#include "LinkTestSupport.h"

#include "tools/lobby/LobbyProtocol.h"
#include "tools/lobby/LobbyStandin.h"
#include "tools/lobby/LobbyWire.h"
#include "tools/lobby/SessionEventLog.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

using lobbywire::Bytes;
using Lines = std::vector<std::string>;

namespace {
class LobbyEndToEnd : public LinkFolderTest {
protected:
    std::string clientLog_ = dir_.path() + "/client.log";
    std::mutex mutex_;
    Lines lobbyLines_;
    std::unique_ptr<LobbyStandin> lobby_;

    // The stand-in with the lobby's commands, and the windowless game linked to it.
    void StartGame()
    {
        const char* bin = std::getenv("TC_BINARY_DIR");
        ASSERT_NE(bin, nullptr);
        setenv("LOBBY_TEST_CLIENT_LOG", clientLog_.c_str(), 1);
        LobbyOptions options;
        options.client = {std::string(bin) + "/tools/lobby_test_client"};
        lobby_ = std::make_unique<LobbyStandin>(options);
        lobby_->SetLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lobbyLines_.push_back(line);
        });
        LobbyProtocol::Install(*lobby_);
        std::string error;
        ASSERT_TRUE(lobby_->Start(error)) << error;
        ASSERT_TRUE(lobby_->StartClient(error)) << error;
        ASSERT_TRUE(WaitFor([&] { return lobby_->IsConnected(); }));
    }
    void TearDown() override
    {
        if (!lobby_)
            return;
        if (lobby_->ClientPid() > 0)
            kill(lobby_->ClientPid(), SIGKILL);
        lobby_->WaitClient();
        lobby_->Stop();
    }

    Lines ClientLines()
    {
        Lines out;
        std::ifstream in(clientLog_);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    Lines LobbyLines(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Lines out;
        for (const auto& l : lobbyLines_)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
    // The game's lines after the last one seen, up to "sync N", and its model dump after that.
    struct Section {
        Lines events;
        Lines model;
    };
    Section UntilSync(size_t& seen, const std::string& n)
    {
        Section out;
        Lines all;
        size_t sync = 0, end = 0;
        bool found = WaitFor([&] {
            all = ClientLines();
            sync = end = 0;
            for (size_t i = seen; i < all.size(); ++i) {
                if (all[i] == "sync " + n)
                    sync = i;
                if (sync && all[i] == "end") {
                    end = i;
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(found) << "no sync " << n;
        if (!found)
            return out;
        out.events.assign(all.begin() + long(seen), all.begin() + long(sync) + 1);
        out.model.assign(all.begin() + long(sync) + 1, all.begin() + long(end));
        seen = end + 1;
        return out;
    }
};

std::string Frame(uint16_t main, uint16_t sub, const std::string& body)
{
    return "frame main=" + std::to_string(main) + " sub=" + std::to_string(sub) + " tag=0 size=" +
           std::to_string(body.size()) + " body=" + SessionEventLog::Hex(body);
}

std::string Room(uint16_t sub, const Bytes& body) { return Bytes().U16(101).U16(sub).Raw(body.Str()).Str(); }
} // namespace

TEST_F(LobbyEndToEnd, RoomTableUsersAndMatchOverThePipe)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    LobbyStandin& lobby = *lobby_;

    // A room, the own user and five players at table 0, "init finished".
    EXPECT_EQ(lobby.Execute("welcome 1001 12 0 2 5"), "ok");
    EXPECT_EQ(lobby.Execute("gamemsg 0xffff 01"), "ok");
    size_t seen = 0;
    EXPECT_EQ(UntilSync(seen, "01").events, (Lines{
        "event UserChanged 1001 table=0 chair=2 status=0x4",
        "event UserStatusChanged 1001 table=0 chair=2 status=0x4",
        "event UserEnter 2002 table=0 chair=0 status=0x4",
        "event UserEnter 3003 table=0 chair=1 status=0x4",
        "event UserEnter 4004 table=0 chair=3 status=0x4",
        "event UserEnter 5005 table=0 chair=4 status=0x4",
        "event UserEnter 6006 table=0 chair=5 status=0x4",
        "event InitFinished",
        "event RoomGameMessage 1004/1004 ",
        "event GameMessage 1005/65535 01",
        "sync 01",
    }));

    // The game answered "init finished" with one request of each kind.
    const std::string chat = "\xc4\xe3\xba\xc3 emoticon_3";
    const Lines requests = {
        Frame(1, 1, Room(200, Bytes().U16(15).U16(0).U32(0xFFFFFF).U32(1001).U32(0).U32(0).Fixed(chat, 1024))),
        Frame(1, 1, Room(701, Bytes().Fixed("secret", 32).U8(0))),
        Frame(1, 1, Room(702, Bytes().Fixed("secret", 32).U32(500).U8(0))), // an old lobby: flag 1 goes as 0
        Frame(1, 1, Room(704, Bytes())),
        Frame(1, 1, Room(807, Bytes())),
        Frame(1, 1, Room(509, Bytes().U32(7).U16(2))),
        Frame(4, 6, ""),
        Frame(4, 14, Bytes().String("vornix://Recharge").Str()),
        Frame(1, 1, Bytes().U16(100).U16(3).U8(1).U8(2).Str()),
        Frame(1, 1, Room(1, Bytes().U8(1))),
    };
    ASSERT_TRUE(WaitFor([&] { return LobbyLines("frame").size() >= requests.size(); }));
    EXPECT_EQ(LobbyLines("frame"), requests);
    const Lines readable = LobbyLines("request");
    ASSERT_EQ(readable.size(), requests.size());
    EXPECT_EQ(readable[0], "request chat length=15 colour=ffffff from=1001 to=0 text=你好 emoticon_3");
    EXPECT_EQ(readable[2], "request bank-withdraw amount=500 flag=0 password=(hidden)");
    EXPECT_EQ(readable[7], "request web-command text=vornix://Recharge");

    // Status changes, a player leaving, a match with the own user's score.
    for (const char* cmd : {"userstatus 2002 0x104", "seat 3003 0 1 2", "userstatus 4004 free", "user 5005 14=777",
                            "match 31 1 2 2", "stage 1 2 0 100 200", "user 1001 125=1", "score 1001 50 3",
                            "roommsg 901 01", "roommsg 102 aa", "gamemsg 0xffff 02"})
        EXPECT_EQ(lobby.Execute(cmd), "ok") << cmd;
    const Section second = UntilSync(seen, "02");
    EXPECT_EQ(second.events, (Lines{
        // The own chat line, handed back as the room server hands it to the table.
        "event RoomGameMessage 1004/1002 e903000000000000ffffff000fc4e3bac320656d6f7469636f6e5f33",
        "event UserStatusChanged 2002 table=0 chair=0 status=0x104",
        "event UserChanged 3003 table=0 chair=1 status=0x2",
        "event UserStatusChanged 3003 table=0 chair=1 status=0x2",
        "event UserStatusChanged 4004 table=-1 chair=-1 status=0x0",
        "event UserChanged 5005 table=0 chair=4 status=0x4",
        "event MatchInstanceChanged 1 status=2 flags=00",
        "event UserChanged 1001 table=0 chair=2 status=0x4",
        "event MatchObjectAdded 1001 v1=50",
        "event TableLockChanged 0 locked=1",
        "event RoomGameMessage 1004/1004 aa",
        "event GameMessage 1005/65535 02",
        "sync 02",
    }));
    EXPECT_EQ(second.model, (Lines{
        "model room 12 测试房间 type=1 newlobby=0",
        "model table 0 chairs=[2002,3003,1001,-,5005,6006] watchers=[] locked=1",
        "model user 1001 table=0 chair=2 status=0x4 nick=玩家一 wealth=100000 instance=1",
        "model user 2002 table=0 chair=0 status=0x104 nick=玩家2 wealth=5000 instance=-",
        "model user 3003 table=0 chair=1 status=0x2 nick=玩家3 wealth=5000 instance=-",
        "model user 5005 table=0 chair=4 status=0x4 nick=玩家5 wealth=777 instance=-",
        "model user 6006 table=0 chair=5 status=0x4 nick=玩家6 wealth=5000 instance=-",
        "model match 31 比赛 type=1 prepare=1",
        "model instance 0 status=0 stage=255 users=[] objects=[]",
        "model instance 1 status=2 stage=0 users=[1001] objects=[1001:50]",
    }));

    // The lobby closes the game: it says goodbye and ends.
    EXPECT_EQ(lobby.Execute("quitgame"), "ok");
    ASSERT_TRUE(WaitFor([&] {
        Lines all = ClientLines();
        return !all.empty() && all.back() == "closed";
    }));
    EXPECT_EQ(lobby.WaitClient(), 0);
    EXPECT_EQ(LobbyLines("frame").back(), Frame(4, 2, ""));
}

// The game shows a chat line only from a user at its table; the stand-in
// follows where its lines put the users and refuses a line from anyone else
// instead of sending something that shows nothing.
TEST_F(LobbyEndToEnd, ChatLinesComeOnlyFromUsersAtTheTable)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    const std::string nobody = ": nobody else is there yet";
    const struct {
        const char* line;
        std::string reply;
    } steps[] = {
        {"chat 2002 early", "error: user 2002 is not at the table" + nobody},
        {"welcome 1001 12 0 2 2", "ok"},
        {"chat 2002 hello", "ok"},
        {"chat 3003 hello", "ok"},
        {"chat 2003 hello", "error: user 2003 is not at the table; the others there: 2002 3003"},
        {"chat 1001 mine", "ok"},
        {"userstatus 3003 free", "ok"},
        {"chat 3003 gone", "error: user 3003 is not at the table; the others there: 2002"},
        {"seat 4004 0 3 2", "ok"},
        {"chat 4004 seated", "ok"},
        {"seat 2002 1 0 2", "ok"},
        {"chat 2002 moved", "error: user 2002 is not at the table; the others there: 4004"},
        {"user 5005 14=10 100=0 101=4 103=5", "ok"},
        {"chat 5005 arrived", "ok"},
        {"user 4004 100=65535 101=65535", "ok"},
        {"chat 4004 left", "error: user 4004 is not at the table; the others there: 5005"},
        {"chat x hello", "error: bad number \"x\""},
        {"gamemsg 0xffff 01", "ok"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(lobby_->Execute(step.line), step.reply) << step.line;

    size_t seen = 0;
    const Section section = UntilSync(seen, "01");
    // The game's own line after "init finished" comes back too, whenever the
    // game sends it: not counted here.
    const std::string chat = "event RoomGameMessage 1004/1002 ";
    const Bytes own = Bytes().U32(1001).U32(0).U32(0xFFFFFF).Compact("\xc4\xe3\xba\xc3 emoticon_3");
    const std::string echo = chat + SessionEventLog::Hex(own.Str());
    Lines chats, expected;
    for (const auto& e : section.events)
        if (e.rfind(chat, 0) == 0 && e != echo)
            chats.push_back(e);
    // Each line the stand-in took reaches the game, in order.
    for (const auto& step : steps) {
        std::istringstream words(step.line);
        std::string command, text;
        uint32_t from = 0;
        words >> command >> from >> text;
        if (command == "chat" && step.reply == "ok")
            expected.push_back(chat + SessionEventLog::Hex(Bytes().U32(from).U32(0).U32(0xFFFFFF).Compact(text).Str()));
    }
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(chats, expected);
    // The game's table holds whom the stand-in says it does.
    EXPECT_NE(std::find(section.model.begin(), section.model.end(),
                        "model table 0 chairs=[-,-,1001,-,5005,-] watchers=[] locked=0"),
              section.model.end())
        << testing::PrintToString(section.model);

    // The own user stands up: nobody's line shows now.
    EXPECT_EQ(lobby_->Execute("lefttable"), "ok");
    EXPECT_EQ(lobby_->Execute("chat 5005 alone"), "error: user 5005 is not at the table" + nobody);
}
