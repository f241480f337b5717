// The fish-game conversation over the real pipe: the lobby stand-in with its
// game server on one side, the lobby session and the game client on the other.
#include "net/GameClient.h"
#include "net/IoServiceThread.h"
#include "net/LobbyShm.h"
#include "tools/lobby/GameServer.h"
#include "tools/lobby/LobbyProtocol.h"
#include "tools/lobby/LobbyStandin.h"

#include "GameSessionSupport.h"
#include "GameSignalLog.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {
constexpr uint32_t kSelf = 100;
constexpr uint16_t kChair = 2;
constexpr uint32_t kPathFirst = 50;
constexpr uint32_t kPathCount = 8;

std::vector<int64_t> Args(const std::string& line)
{
    std::vector<int64_t> out;
    std::string inner = line.substr(line.find('(') + 1);
    for (char& c : inner)
        if (c == ',' || c == ')' || c == '[' || c == ']' || c == ';' || c == '/')
            c = ' ';
    std::istringstream in(inner);
    for (int64_t v; in >> v;)
        out.push_back(v);
    return out;
}
std::string Name(const std::string& line) { return line.substr(0, line.find('(')); }
// A number as its four bytes go on the link, in hex.
std::string Hex(uint32_t v)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return hex;
}

// One scripted table session; every step waits for the signals it causes.
class TableRun {
public:
    TableRun(const std::string& pipe, uint32_t seed, uint32_t delayMs = 0)
    {
        LobbyOptions lo;
        lo.pipeName = pipe;
        lobby_ = std::make_unique<LobbyStandin>(lo);
        lobby_->SetLogSink([this](const std::string& line) {
            std::function<void(const std::string&)> hook;
            {
                std::lock_guard<std::mutex> lock(framesMutex_);
                notes_.push_back({std::chrono::steady_clock::now(), line});
                hook = noteHook_;
            }
            if (hook)
                hook(line);
        });
        // The lobby's own reader first, as the stand-in program has it: it logs the requests.
        LobbyProtocol::Install(*lobby_);
        GameServerOptions go;
        go.seed = seed;
        go.delayMs = delayMs;
        go.playerChair = kChair;
        go.playerUserId = kSelf;
        go.pathFirst = kPathFirst;
        go.pathCount = kPathCount;
        go.catchPercent = 100;
        server_ = std::make_unique<GameServer>(go);
        // Recorded before the server answers, so a frame is kept by the time its answer arrives.
        lobby_->AddFrameHandler([this](LobbyStandin&, const ClientPacket& p) {
            std::lock_guard<std::mutex> lock(framesMutex_);
            frames_.push_back(p.GetPayload());
        });
        server_->Attach(*lobby_);
        std::string error;
        EXPECT_TRUE(lobby_->Start(error)) << error;
        io_.Start();
        session_.SigInitFinished.connect([this] {
            client_ = std::make_unique<GameClient>(session_);
            log_ = std::make_unique<GameSignalLog>(*client_);
        });
    }
    ~TableRun()
    {
        log_.reset();
        client_.reset();
        session_.Close();
        io_.Stop();
        lobby_->Stop();
    }

    bool Connect()
    {
        // The pipe name as the game reads it from the block.
        LobbyShm block;
        if (!block.Open(lobby_->Token()) || !session_.ConnectNamedPipe(io_.Context(), block.GetPipeName()))
            return false;
        return WaitFor([&] { return lobby_->IsConnected(); });
    }
    // The lobby seats the own user at table 0, then says everything is there.
    bool SeatOwnUser()
    {
        FeedRoomRecordTo(*lobby_);
        Body user;
        user.u32(kSelf).u16(4);
        user.u16(100).compact("0").u16(101).compact(std::to_string(kChair)).u16(103).compact("5");
        user.u16(128).compact("10");
        lobby_->Send(user.packet(GameIpcSession::kMainUser, GameIpcSession::kSubUserRecord));
        lobby_->Send(Body().packet(GameIpcSession::kMainControl, GameIpcSession::kSubInitFinished));
        return PumpUntil([&] { return client_ != nullptr; });
    }
    static void FeedRoomRecordTo(LobbyStandin& lobby)
    {
        Body b;
        b.u32(kSelf).u32(0).u16(0).u16(7).u16(0).u32(6).zeros(30).zeros(292).u32(0);
        lobby.Send(b.packet(GameIpcSession::kMainRoom, GameIpcSession::kSubRoomRecord));
    }

    // Runs a stand-in command and returns the n signal lines it brings.
    std::vector<std::string> Command(const std::string& line, size_t n)
    {
        const size_t before = Lines();
        EXPECT_EQ(lobby_->Execute(line), "ok") << line;
        return Await(before, n, line);
    }
    template <class F>
    std::vector<std::string> Request(F&& send, size_t n, const std::string& what)
    {
        const size_t before = Lines();
        send(*client_);
        return Await(before, n, what);
    }
    // A web award handed to the game server, and the signals it causes.
    std::vector<std::string> Credit(uint32_t user, int64_t amount, size_t n)
    {
        const size_t before = Lines();
        EXPECT_EQ(server_->Credit(*lobby_, user, amount), n > 0);
        return Await(before, n, "credit");
    }
    // Runs a stand-in command and pumps until at least n signal lines arrived.
    bool CommandAtLeast(const std::string& line, size_t n)
    {
        const size_t before = Lines();
        return lobby_->Execute(line) == "ok" && PumpUntil([&] { return Lines() >= before + n; });
    }
    // The body of the last frame the stand-in received.
    std::string LastFrame()
    {
        std::lock_guard<std::mutex> lock(framesMutex_);
        return frames_.empty() ? std::string() : frames_.back();
    }

    // The stand-in's log lines that start with the text.
    std::vector<std::string> Notes(const std::string& start)
    {
        std::vector<std::string> out;
        for (const auto& n : TimedNotes(start))
            out.push_back(n.second);
        return out;
    }
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> TimedNotes(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(framesMutex_);
        std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> out;
        for (const auto& n : notes_)
            if (n.second.rfind(start, 0) == 0)
                out.push_back(n);
        return out;
    }
    // Sees every log line as it is written, on the thread that writes it.
    void OnNote(std::function<void(const std::string&)> hook)
    {
        std::lock_guard<std::mutex> lock(framesMutex_);
        noteHook_ = std::move(hook);
    }
    LobbyStandin& Lobby() { return *lobby_; }

    GameClient& Client() { return *client_; }
    const std::vector<std::string>& Log() const { return log_->lines; }

private:
    size_t Lines() const { return log_ ? log_->lines.size() : 0; }
    template <class Pred>
    bool PumpUntil(Pred done)
    {
        return WaitFor([&] {
            session_.ProcessPackets();
            return done();
        });
    }
    std::vector<std::string> Await(size_t before, size_t n, const std::string& what)
    {
        EXPECT_TRUE(PumpUntil([&] { return Lines() >= before + n; })) << what;
        session_.ProcessPackets();
        EXPECT_EQ(Lines(), before + n) << what;
        return {log_->lines.begin() + std::min(before, Lines()), log_->lines.end()};
    }

    std::unique_ptr<LobbyStandin> lobby_;
    std::unique_ptr<GameServer> server_;
    IoServiceThread io_;
    GameIpcSession session_;
    std::unique_ptr<GameClient> client_;
    std::unique_ptr<GameSignalLog> log_;
    std::mutex framesMutex_;
    std::vector<std::string> frames_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> notes_;
    std::function<void(const std::string&)> noteHook_;
};

struct GameEndToEnd : LinkFolderTest {};

// The whole script; returns the signal log for the determinism check.
std::vector<std::string> PlayTable(const std::string& pipe, uint32_t seed)
{
    TableRun run(pipe, seed);
    EXPECT_TRUE(run.Connect());
    EXPECT_TRUE(run.SeatOwnUser());
    GameClient& c = run.Client();
    EXPECT_EQ(c.GetMyChairId(), kChair);

    // Table and scene: three fish, the lottery state, then the scene itself.
    EXPECT_EQ(run.Command("game enter", 1), std::vector<std::string>{"EnterTable()"});
    auto scene = run.Command("game scene", 5);
    std::vector<uint32_t> fish;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Name(scene[i]), "FishAdded");
        fish.push_back(static_cast<uint32_t>(Args(scene[i])[0]));
    }
    EXPECT_EQ(scene[3], "LotteryPoints(0,0)");
    // The other players the automatic table plays for (chair 1 here) have a score too.
    EXPECT_EQ(scene[4], "GameScene(0,[0,50000,100000,0,0,0],[1,1,1,1,1,1])");
    EXPECT_EQ(c.GetMaxMultipleIndex(), 13);
    EXPECT_EQ(c.GetDefaultMultipleIndex(), 1);
    EXPECT_EQ(c.GetTaskUrl(), "http://127.0.0.1/task");

    // A batch on our path ids, and a tide fish with its warning.
    for (const auto& line : run.Command("game fish 4", 4)) {
        auto a = Args(line);
        EXPECT_EQ(Name(line), "FishAdded");
        EXPECT_GE(a[2], kPathFirst);
        EXPECT_LT(a[2], kPathFirst + kPathCount);
        fish.push_back(static_cast<uint32_t>(a[0]));
    }
    auto tide = run.Command("game tide", 2);
    EXPECT_EQ(Args(tide[0])[6], 7000);
    EXPECT_EQ(Args(tide[0])[7], 0xFFFF);
    EXPECT_EQ(tide[1], "FishTideWarning()");

    auto shot = run.Command("game shot 1", 1);
    EXPECT_EQ(Name(shot[0]), "UserFire");
    EXPECT_EQ(Args(shot[0])[0], 1);
    EXPECT_EQ(Args(shot[0])[2] >> 24, 1);

    // Bets within the table's limits: 800 passes under the 1000 ceiling, 2000 is cut to it.
    auto bet = run.Request([](GameClient& g) { g.SendCannonMultiple(22); }, 1, "bet 800");
    EXPECT_EQ(bet[0], "CannonChanged(2,22)");
    Body betFrame;
    betFrame.u16(GameIpcSession::kServerGame).u16(GameClient::kReqCannonMultiple).u16(22);
    EXPECT_EQ(run.LastFrame(), betFrame.bytes());
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendCannonMultiple(14); }, 1, "bet 2000")[0], "CannonChanged(2,13)");
    EXPECT_EQ(c.GetSeatCannonLevel(kChair), 13);

    // Fire with the own chair's bullet id; the echo carries the charged score.
    const uint32_t bullet = (uint32_t(kChair) << 24) | 1;
    auto fire = run.Request([&](GameClient& g) { g.SendFire(bullet, 45); }, 1, "fire");
    EXPECT_EQ(fire[0], "UserFire(2,45," + std::to_string(bullet) + ",99000,0)");
    Body fireFrame;
    fireFrame.u16(GameIpcSession::kServerGame).u16(GameClient::kReqFire).u32(bullet).u16(45);
    EXPECT_EQ(run.LastFrame(), fireFrame.bytes());

    // The hit names all eight fish; five go out, and every one of them is caught.
    std::vector<tagCatchFish> caught;
    uint32_t total = 0;
    boost::signals2::scoped_connection catchConn = c.SigCatchFish().connect(
        [&](uint16_t, uint32_t, const std::vector<tagCatchFish>& list, uint32_t t, uint32_t) {
            caught = list;
            total = t;
        });
    auto hit = run.Request([&](GameClient& g) { g.SendHitFish(bullet, 13, 45, fish, 0, {}, {}); }, 2, "hit");
    EXPECT_EQ(Name(hit[0]), "CatchFish");
    EXPECT_EQ(Args(hit[0])[0], kChair);
    std::set<uint32_t> hitIds(fish.begin(), fish.begin() + 5);
    uint32_t sum = 0;
    for (const auto& f : caught) {
        EXPECT_EQ(hitIds.erase(f.fishId), 1u) << hit[0];
        sum += f.score;
    }
    EXPECT_TRUE(hitIds.empty()) << hit[0];
    EXPECT_EQ(sum, total);
    // The new score with nothing added: the coins pay the catch as they land.
    EXPECT_EQ(hit[1], "SeatScoreAdd(2," + std::to_string(99000 + total) + ",0)");
    EXPECT_EQ(c.GetMyScore(), 99000 + total);
    std::string hitFrame = run.LastFrame();
    EXPECT_EQ(hitFrame.size(), 4u + 4 + 2 + 2 + 5 * 4 + 4 + 2);

    // Missions, lottery, summons and the rest of the server's notices.
    EXPECT_EQ(run.Command("game mission", 1)[0], "MissionStart(120,[3/0/5/0])");
    EXPECT_EQ(run.Command("game progress", 1)[0], "MissionProgress(2,[3/1/5/0])");
    EXPECT_EQ(Name(run.Command("game ranks", 1)[0]), "MissionRanks");
    EXPECT_EQ(run.Command("game missionend", 1)[0], "MissionEnd(2)");
    EXPECT_EQ(Name(run.Command("game expand", 1)[0]), "MissionExpandUpdate");
    EXPECT_EQ(Name(run.Command("game lottery", 1)[0]), "LotteryPoints");
    // Grade 1's row of the prize table: entries 6 to 11; slot 2 is patches.
    EXPECT_EQ(run.Command("game prize 2", 0).size(), 0u);
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendLotteryDraw(1); }, 1, "draw")[0], "LotteryResult(8)");
    // A gold prize (slots 3 to 5) also goes into the seat's score, so the gold number follows.
    int64_t score = 99000 + total;
    EXPECT_EQ(run.Command("game prize 4", 0).size(), 0u);
    auto gold = run.Request([](GameClient& g) { g.SendLotteryDraw(2); }, 2, "gold draw");
    score += 150000;
    EXPECT_EQ(gold[0], "LotteryResult(16)");
    EXPECT_EQ(gold[1], "SeatScoreAdd(2," + std::to_string(score) + ",150000)");
    EXPECT_EQ(run.Command("game prize 1", 0).size(), 0u);
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendLotteryDraw(2); }, 1, "patch draw")[0], "LotteryResult(13)");
    EXPECT_EQ(Args(run.Command("game summon 3", 1)[0])[0], 3);
    EXPECT_EQ(run.Command("game switch", 1)[0], "SceneSwitch(1)");
    EXPECT_EQ(run.Command("game version", 1)[0], "VersionCheck(false)");
    EXPECT_EQ(run.Command("game cannonstate 2 6", 1)[0], "SeatCannonState(2,6)");
    EXPECT_EQ(Name(run.Command("game patches", 1)[0]), "SeatPatches");
    EXPECT_EQ(Name(run.Command("game notice106", 1)[0]), "Msg106");
    EXPECT_EQ(Name(run.Command("game notice103", 1)[0]), "Msg103");
    // A relief award of the web service reaches the served player's seat only.
    EXPECT_TRUE(run.Credit(kSelf + 1, 2000, 0).empty());
    score += 2000;
    EXPECT_EQ(run.Credit(kSelf, 2000, 1)[0], "SeatScoreAdd(2," + std::to_string(score) + ",2000)");
    EXPECT_EQ(run.Command("game balance", 1)[0], "OwnBalance(0,500," + std::to_string(score) + ")");

    // The remaining requests and their answers.
    EXPECT_EQ(run.Request([&](GameClient& g) { g.SendLockFish(fish[6]); }, 1, "lock")[0],
              "LockTarget(2," + std::to_string(fish[6]) + ")");
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendUseItem(1003); }, 1, "item")[0], "RuneUsed(2,1003)");
    auto mission = run.Request([](GameClient& g) { g.SendMissionRequest(1); }, 2, "mission");
    EXPECT_EQ(mission[0], "MissionReward(1)");
    EXPECT_EQ(mission[1], "SeatNumbersAdd(2,1,200)");
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendUnlockCannon(14); }, 1, "unlock")[0], "CannonUnlocked(2,14)");
    EXPECT_EQ(run.Request([](GameClient& g) { g.SendWealth(5000); }, 1, "wealth")[0], "SeatScoreSet(2,5000)");
    auto match = run.Request([](GameClient& g) {
        g.SendMatchNotify();
        g.SendMatchValue(0);
    }, 2, "match");
    EXPECT_EQ(match[0], "MatchInfo(0,0)");
    EXPECT_EQ(match[1], "MatchInfo(0,1)");

    // Every fish-game signal has fired except the one no server message raises.
    std::set<std::string> fired;
    for (const auto& l : run.Log())
        fired.insert(Name(l));
    EXPECT_EQ(fired.count("MultiCatch"), 0u);
    EXPECT_EQ(fired.size(), 29u + 1u); // the fish-game signals plus EnterTable
    return run.Log();
}
} // namespace

TEST_F(GameEndToEnd, PlaysATableOverThePipe)
{
    const auto first = PlayTable("game-a.pipe", 42);
    // The same seed and the same requests give the same game.
    const auto second = PlayTable("game-b.pipe", 42);
    EXPECT_EQ(first, second);
}

TEST_F(GameEndToEnd, AutoPlayKeepsFishAndShotsComing)
{
    TableRun run("game-auto.pipe", 7);
    ASSERT_TRUE(run.Connect());
    ASSERT_TRUE(run.SeatOwnUser());
    ASSERT_TRUE(run.CommandAtLeast("game auto 1", 6));
    ASSERT_TRUE(run.CommandAtLeast("game auto 0", 0));
    std::set<std::string> fired;
    for (const auto& l : run.Log())
        fired.insert(Name(l));
    EXPECT_TRUE(fired.count("FishAdded"));
    EXPECT_TRUE(fired.count("UserFire"));
}

// The slow link: each frame between the game and its server is held the
// delay each way, in order. A message the server sends as the requests set
// out arrives before their answers, which take the round trip.
TEST_F(GameEndToEnd, TheDelayedLinkHoldsEachFrameBothWaysInOrder)
{
    constexpr auto kDelay = std::chrono::milliseconds(300);
    TableRun run("game-delay.pipe", 7, uint32_t(kDelay.count()));
    ASSERT_TRUE(run.Connect());
    ASSERT_TRUE(run.SeatOwnUser());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run.Command("game enter", 1), std::vector<std::string>{"EnterTable()"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay) << "one way";

    const uint32_t bullet = (uint32_t(kChair) << 24) | 1;
    start = std::chrono::steady_clock::now();
    const auto lines = run.Request(
        [&](GameClient& g) {
            g.SendCannonMultiple(22);
            g.SendFire(bullet, 45);
            g.SendCannonMultiple(1);
            EXPECT_EQ(run.Lobby().Execute("game tide"), "ok");
        },
        5, "requests and a tide");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Name(lines[0]), "FishAdded");
    EXPECT_EQ(lines[1], "FishTideWarning()");
    EXPECT_EQ(lines[2], "CannonChanged(2,22)");
    EXPECT_EQ(lines[3], "UserFire(2,45," + std::to_string(bullet) + ",99200,0)");
    EXPECT_EQ(lines[4], "CannonChanged(2,1)");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * kDelay) << "the round trip";
    EXPECT_EQ(run.Notes("charge "), std::vector<std::string>{"charge bullet=" + std::to_string(bullet) + " multiple=800"});
}

namespace {
// The scheduler lets the thread that took the request go on only after
// everyone else on its processor: a thread woken by its release of the
// server's lock runs before it takes another step.
struct Overtaking {
    pthread_t thread = pthread_self();
    cpu_set_t before{};
    Overtaking()
    {
        pthread_getaffinity_np(thread, sizeof before, &before);
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &before))
            ++cpu;
        Pin(cpu);
    }
    // The calling thread to that processor alone.
    void Pin(int cpu) const
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    int Cpu() const
    {
        cpu_set_t now{};
        pthread_getaffinity_np(thread, sizeof now, &now);
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &now))
            ++cpu;
        return cpu;
    }
    void Yield() const
    {
        sched_param none{};
        pthread_setschedparam(thread, SCHED_IDLE, &none);
    }
    // From another thread: back as it was (the policy only where that is allowed).
    void Restore() const
    {
        sched_param none{};
        pthread_setschedparam(thread, SCHED_OTHER, &none);
        pthread_setaffinity_np(thread, sizeof before, &before);
    }
};

// Whether the thread sleeps on a lock.
bool WaitsOnALock(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::string call;
    return in >> call && call == std::to_string(SYS_futex);
}
} // namespace

// A scene a command sends while the server takes a request reflects what the
// request changed, so it leaves after the request's answer, as from a server
// that answers in order. The command comes the moment the server's state is
// free again: it waits on the server's lock while the server charges the
// shot, and runs first when the lock is let go.
TEST_F(GameEndToEnd, ASceneThatReflectsARequestLeavesAfterItsAnswer)
{
    for (uint32_t delayMs : {0u, 50u}) {
        SCOPED_TRACE("delay " + std::to_string(delayMs));
        TableRun run(delayMs ? "game-order-slow.pipe" : "game-order.pipe", 7, delayMs);
        ASSERT_TRUE(run.Connect());
        ASSERT_TRUE(run.SeatOwnUser());
        EXPECT_EQ(run.Command("game enter", 1), std::vector<std::string>{"EnterTable()"});

        std::thread command;
        std::atomic<pid_t> commandThread{0};
        std::atomic<bool> waited{false};
        std::unique_ptr<Overtaking> taker;
        run.OnNote([&](const std::string& line) {
            if (line.rfind("charge ", 0) != 0 || taker)
                return;
            // On the thread that charges, under the server's lock.
            taker = std::make_unique<Overtaking>();
            command = std::thread([&] {
                taker->Pin(taker->Cpu());
                commandThread = pid_t(syscall(SYS_gettid));
                EXPECT_EQ(run.Lobby().Execute("game scene 0"), "ok");
                taker->Restore();
            });
            waited = WaitFor([&] { return commandThread != 0 && WaitsOnALock(commandThread); });
            taker->Yield();
        });
        const uint32_t bullet = (uint32_t(kChair) << 24) | 1;
        const auto lines = run.Request([&](GameClient& g) { g.SendFire(bullet, 45); }, 3, "a shot and a scene");
        if (command.joinable())
            command.join();
        run.OnNote(nullptr);
        EXPECT_TRUE(waited) << "the command never waited on the server";
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "UserFire(2,45," + std::to_string(bullet) + ",99990,0)");
        EXPECT_EQ(lines[1], "LotteryPoints(0,0)");
        EXPECT_EQ(lines[2], "GameScene(0,[0,50000,99990,0,0,0],[1,1,1,1,1,1])") << "the scene has the charge";
    }
}

// The log says what the server did, when it did it: a request is logged as
// the server takes it, a slow link's delay after its frame came, and a shot
// is charged only when the score pays for it.
TEST_F(GameEndToEnd, TheLogSaysWhenARequestIsTakenAndWhetherAShotWasPaid)
{
    constexpr auto kDelay = std::chrono::milliseconds(200);
    TableRun run("game-log.pipe", 7, uint32_t(kDelay.count()));
    ASSERT_TRUE(run.Connect());
    ASSERT_TRUE(run.SeatOwnUser());
    const struct {
        uint32_t score;      // before the shot, at the bet of 10
        const char* note;    // what the server did
        uint32_t scoreAfter; // in the shot's answer
    } cases[] = {
        {100000, "charge bullet=B multiple=10", 99990},
        {10, "charge bullet=B multiple=10", 0},
        {9, "unpaid bullet=B multiple=10 score=9", 9},
        {0, "unpaid bullet=B multiple=10 score=0", 0},
    };
    uint32_t bullet = uint32_t(kChair) << 24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        ++bullet;
        EXPECT_EQ(run.Command("game score " + std::to_string(c.score), 1)[0],
                  "SeatScoreSet(2," + std::to_string(c.score) + ")");
        const size_t before = run.TimedNotes("").size();
        const auto fire = run.Request([&](GameClient& g) { g.SendFire(bullet, 45); }, 1, "fire");
        ASSERT_EQ(fire.size(), 1u);
        EXPECT_EQ(fire[0], "UserFire(2,45," + std::to_string(bullet) + "," + std::to_string(c.scoreAfter) + ",0)");

        std::string note = c.note;
        note.replace(note.find("=B") + 1, 1, std::to_string(bullet));
        const std::string shot = Hex(bullet) + "2d00";  // the bullet and the angle 45
        std::vector<std::string> said;
        std::chrono::steady_clock::time_point frameAt{}, requestAt{};
        const auto notes = run.TimedNotes("");
        for (size_t i = before; i < notes.size(); ++i) {
            const std::string& line = notes[i].second;
            if (line.rfind("frame main=1 sub=1 ", 0) == 0 && line.find(" body=64000300" + shot) != std::string::npos) {
                said.push_back("frame");
                frameAt = notes[i].first;
            } else if (line == "request game sub=3 body=" + shot) {
                said.push_back("request");
                requestAt = notes[i].first;
            } else if (line.rfind("charge ", 0) == 0 || line.rfind("unpaid ", 0) == 0) {
                said.push_back(line);
            }
        }
        EXPECT_EQ(said, (std::vector<std::string>{"frame", "request", note}));
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(requestAt - frameAt).count(), kDelay.count())
            << "ms from the frame to its request line: logged as it came, not as the server took it";
    }
}
