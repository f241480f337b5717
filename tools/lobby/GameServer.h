#pragma once
#include "base/ClientPacket.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

class LobbyStandin;

struct GameServerOptions {
    uint32_t seed = 1;
    // Fish swim on path ids first .. first + count - 1; the default is the
    // unbroken run of single paths in our swim-path file (ids 1 to 58).
    uint32_t pathFirst = 1;
    uint32_t pathCount = 58;
    uint16_t kindCount = 20;
    // The chair and the user id of the one player the stand-in serves (the
    // stand-in's "welcome" names the id; 1001 in the run command and the tests).
    uint16_t playerChair = 0;
    uint32_t playerUserId = 1001;
    uint16_t scene = 0;
    uint16_t payMode = 0;
    uint32_t priceUnit = 1;
    uint16_t hitLimit = 5;
    // Multiple values (not indices) of the table's limits.
    uint16_t highestMultiple = 1000;
    uint16_t lowestMultiple = 1;
    uint16_t defaultMultiple = 10;
    int64_t startScore = 100000;
    uint32_t startBullets = 500;
    // Chance in percent that a hit fish is caught.
    uint32_t catchPercent = 50;
    // The player's cannon patches in the scene.
    uint32_t startPatches = 0;
    // The chairs of the other players the automatic table plays for (the
    // stand-in's "welcome" seats two others at chairs 1 and 2), and their score.
    std::vector<uint16_t> otherChairs{1, 2};
    int64_t otherScore = 50000;
    // The page the table's task button opens (the scene record carries it).
    std::string taskUrl = "http://127.0.0.1/task";
    // The fish-book kinds of the scene: a boss kind (26 to 28) first puts its card in the book.
    std::vector<uint16_t> fishBookKinds{26};
    // A slow link for tests: every frame between the game and this server is
    // held this long (ms) each way, in order ("send" lines' frames too).
    uint32_t delayMs = 0;
};

// A small fish-game server behind the stand-in's relay: it sends the table's
// scene, fish, tides and other players' shots, and answers the game's
// requests the way the real server does. Everything it decides comes from one
// seeded generator, so a run repeats for the same seed and requests.
class GameServer {
public:
    explicit GameServer(GameServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Answers relayed requests and adds the "game" command to the stand-in.
    void Attach(LobbyStandin& lobby);

    // Lobby frames (main 1 sub 2) ready to send; game messages carry server kind
    // 100, table messages the room server's kind 101.
    // The table's idle time before its exit warning, in ms, as the real server sends it.
    static constexpr uint32_t kIdleMs = 1800000;
    // The scene with `fish` fish already swimming and the table's idle time.
    ClientPacket SceneRecord(uint16_t fish = 3, uint32_t idleMs = kIdleMs);
    ClientPacket EnterTable() const;
    // `count` fish in one group (-1: each fish on its own; 0 to 3: the game's formations).
    ClientPacket FishBatch(uint16_t count, int16_t group);
    ClientPacket LivelyBatch();
    // One fish that starts at (x, y) on the screen and swims down.
    ClientPacket FishAt(uint16_t kind, int16_t x, int16_t y);
    ClientPacket Tide();
    ClientPacket OtherShot(uint16_t chair);
    // Another player catches one live fish: the catch and the new score.
    std::vector<ClientPacket> OtherCatch(uint16_t chair);
    ClientPacket Summon(uint16_t chair);
    ClientPacket MissionStart();
    ClientPacket MissionProgress();
    ClientPacket MissionEnd();
    ClientPacket LotteryPoints();
    ClientPacket LotteryPoints(uint32_t points, uint32_t fish);
    ClientPacket OwnBalance() const;
    ClientPacket SceneSwitch();
    ClientPacket VersionCheck(bool tooOld) const;
    ClientPacket SeatCannonState(uint16_t chair, uint16_t state) const;
    ClientPacket MissionRanks();
    ClientPacket SeatPatches(uint16_t messageId);
    ClientPacket Notice103();
    ClientPacket MissionExpand();

    // The answers to one request from the game (its id and payload).
    std::vector<ClientPacket> OnRequest(uint16_t requestId, ClientPacket& payload);
    // The answers to one lobby frame the game sent; none for anything but a
    // game-server relay.
    std::vector<ClientPacket> OnFrame(const ClientPacket& frame);
    // A game-server relay: a frame this server takes.
    static bool ForThisServer(const ClientPacket& frame);

    // Runs "game ARGS": scene [FISH [IDLE_MS]], enter, fish [N], fishat KIND X Y (replies
    // "ok fish=ID"), catch PERCENT, tide, shot [CHAIR], summon [CHAIR],
    // mission, progress, missionend, ranks, expand, lottery [POINTS FISH],
    // prize SLOT (the slot the next draw wins), balance, score N (the served
    // player's score), switch,
    // version, cannonstate [CHAIR], patches, notice103, notice106, and
    // auto MS: every MS milliseconds a fish batch and another player's shot
    // (auto 0 stops), so a table keeps playing by itself.
    std::string Command(LobbyStandin& lobby, const std::vector<std::string>& args);

    // Adds a web award (relief, treasure box) to the served player's score and
    // tells the table; false when the user is not the served player or the
    // game is not connected.
    bool Credit(LobbyStandin& lobby, uint32_t userId, int64_t amount);

    int64_t SeatScore(uint16_t chair) const { return chair < 6 ? scores_[chair] : 0; }
    size_t LiveFishCount() const { return fish_.size(); }

    static ClientPacket GameRelay(uint16_t messageId, const ClientPacket& body);
    static ClientPacket RoomRelay(uint16_t roomSubId, const ClientPacket& body);

private:
    // Sends to the game, after the link's delay.
    bool Post(LobbyStandin& lobby, const ClientPacket& packet);
    void Take(LobbyStandin& lobby, const ClientPacket& frame);
    // Holds a frame on the slow link, to the server or to the game.
    void Hold(bool toServer, const ClientPacket& packet);
    void RunDelay(LobbyStandin& lobby);
    void StartAuto(LobbyStandin& lobby, uint32_t periodMs);
    void StopAuto();
    uint32_t Rand(uint32_t below) { return below ? rng_() % below : 0; }
    uint32_t NewFish(uint16_t kind);
    void WriteFishFields(class ByteArchive& ar, uint32_t id, uint16_t kind);
    int32_t MultipleOf(uint16_t level) const;
    uint32_t FishScore(uint16_t kind) const { return 2u + kind * 3u; }
    ClientPacket ScoreAfterCatch(uint16_t chair) const;
    // Adds to a seat's score; the message carries the amount, so the gold number grows by it.
    ClientPacket ScoreCredit(uint16_t chair, int64_t amount);

    GameServerOptions options_;
    std::mt19937 rng_;
    uint32_t nextFishId_ = 1;
    std::map<uint32_t, uint16_t> fish_; // live fish id -> kind
    std::array<int64_t, 6> scores_{};
    std::array<uint16_t, 6> levels_{};
    uint32_t bullets_ = 0;
    uint32_t missionCaught_ = 0;
    uint32_t patches_ = 0;
    int32_t nextPrizeSlot_ = -1;

    // Guards the state above: frames, commands and the auto player run on
    // different threads. Each posts under it, so its frames leave in the
    // order the state changed.
    std::mutex mutex_;
    std::mutex autoMutex_;
    std::condition_variable autoWake_;
    bool autoStop_ = false;
    std::thread autoThread_;

    // What the game's log hears of this server ("charge ...").
    std::function<void(const std::string&)> note_;

    // The delayed link: frames both ways, due in the order they were held.
    struct Held {
        std::chrono::steady_clock::time_point due;
        bool toServer;
        ClientPacket packet;
    };
    std::mutex delayMutex_;
    std::condition_variable delayWake_;
    std::deque<Held> held_;
    bool delayStop_ = false;
    std::thread delayThread_;
};
