#include "tools/lobby/GameServer.h"

#include "base/ByteArchive.h"
#include "net/CannonMultipleTable.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "tools/lobby/LobbyStandin.h"
#include "tools/lobby/LobbyWire.h"
#include "view/hud/CannonUnlockTable.h"

#include <algorithm>
#include <chrono>

namespace {
// Room relay sub ids: SceneRecord sends the first and EnterTable the second, both through
// RoomRelay.
constexpr uint16_t kRoomSceneSub = 101;  // becomes table message 1001
constexpr uint16_t kRoomEnterSub = 102;  // becomes table message 1004
// The one mission this server runs. MissionStart and MissionProgress both write the kind and the
// number needed, and kMissionNeeded also caps missionCaught_.
constexpr uint16_t kMissionKind = 3;
constexpr uint16_t kMissionNeeded = 5;
constexpr uint32_t kMissionSeconds = 120;
// A draw's result byte is grade * kLotterySlots + slot, so the highest entry, grade 5 slot 5, is
// 35.
constexpr uint16_t kLotteryGrades = 6;
constexpr uint32_t kLotterySlots = 6;
// The gold prizes of the game's lottery table, slots 3 to 5 of each grade.
constexpr uint32_t kFirstGoldSlot = 3;
// Indexed [grade][slot - kFirstGoldSlot]: grade 1, slot 4 reads column 1 and pays 15000 into the
// seat's score.
constexpr int64_t kLotteryGold[kLotteryGrades][3] = {{500, 2000, 1000},         {4000, 15000, 6000},
                                                     {50000, 150000, 80000},    {100000, 300000, 150000},
                                                     {200000, 600000, 300000}, {500000, 1500000, 800000}};
// A fish put at a point of the screen: the straight crossing from top to
// bottom at x 160, which starts at (160, -160), moved there by the fish's
// offset. A fish starts from a standstill (full speed after three seconds):
// it stays near that point for the first second, and it keeps its x, so a
// cannon below it aims straight up all the while.
constexpr uint32_t kStartPath = 11;
// FishAt subtracts these from the wanted point to get the fish's offset, so a fish at (200, 300)
// gets offset (40, 460).
constexpr int16_t kStartX = 160;
constexpr int16_t kStartY = -160;
// The lobby's user record: its main and sub id and the key of the best multiple.
constexpr uint16_t kMainUser = 3;
constexpr uint16_t kSubUserRecord = 1;
constexpr uint16_t kKeyBestMultiple = 128;
// The transform FishAt writes. WriteFishFields instead picks a transform from 0 to 3 at random.
constexpr uint16_t kNoMirror = 3;
// A fish of its own, in no formation.
constexpr int16_t kSingleFish = -1;

// Returns fallback when argument i is missing or when std::stoul throws on text that is not a
// number. A value above 65535 keeps only its low 16 bits through the cast, so "70000" gives 4464.
uint16_t ArgU16(const std::vector<std::string>& args, size_t i, uint16_t fallback)
{
    if (i >= args.size())
        return fallback;
    try {
        return static_cast<uint16_t>(std::stoul(args[i]));
    } catch (const std::exception&) {
        return fallback;
    }
}
// The 32-bit twin of ArgU16, with the same fallback for a missing or unparsable argument.
uint32_t ArgU32(const std::vector<std::string>& args, size_t i, uint32_t fallback)
{
    if (i >= args.size())
        return fallback;
    try {
        return static_cast<uint32_t>(std::stoul(args[i]));
    } catch (const std::exception&) {
        return fallback;
    }
}
} // namespace

// Other chairs get otherScore before the player's chair gets startScore, so a player chair that is
// also listed in otherChairs ends with startScore. A chair of 6 or above fails the size checks and
// is skipped. Every seat starts at the level index of defaultMultiple.
GameServer::GameServer(GameServerOptions options) : options_(options), rng_(options.seed)
{
    scores_.fill(0);
    for (uint16_t chair : options_.otherChairs)
        if (chair < scores_.size())
            scores_[chair] = options_.otherScore;
    if (options_.playerChair < scores_.size())
        scores_[options_.playerChair] = options_.startScore;
    levels_.fill(MultipleIndexOfValue(options_.defaultMultiple));
    bullets_ = options_.startBullets;
    patches_ = options_.startPatches;
}

// Stops the auto thread first. It then sets delayStop_ under delayMutex_ and wakes the delay
// thread, so the thread's wait ends, it sees the flag and the join returns.
GameServer::~GameServer()
{
    StopAuto();
    {
        std::lock_guard<std::mutex> g(delayMutex_);
        delayStop_ = true;
    }
    delayWake_.notify_all();
    if (delayThread_.joinable())
        delayThread_.join();
}

void GameServer::Take(LobbyStandin& lobby, const ClientPacket& frame)
{
    // Posted under the lock, as commands post: whatever the request changed
    // leaves after its answer, as from a server that answers in order.
    std::lock_guard<std::mutex> g(mutex_);
    for (const auto& r : OnFrame(frame))
        Post(lobby, r);
}

// With no delay the lobby's own send result is returned. With a delay, a disconnected lobby is
// refused at once. Otherwise the frame is queued and true is returned before it leaves, so a
// disconnect during the delay is not reported to the caller.
bool GameServer::Post(LobbyStandin& lobby, const ClientPacket& packet)
{
    if (options_.delayMs == 0)
        return lobby.Send(packet);
    if (!lobby.IsConnected())
        return false;
    Hold(false, packet);
    return true;
}

void GameServer::Hold(bool toServer, const ClientPacket& packet)
{
    {
        // The time is read under the lock: the queue stays in due order.
        std::lock_guard<std::mutex> g(delayMutex_);
        held_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.delayMs), toServer, packet});
    }
    // Wakes RunDelay, so a thread waiting on an empty queue or on a later front picks up the new
    // entry.
    delayWake_.notify_all();
}

// Runs on delayThread_ until delayStop_ is set. It sleeps while held_ is empty, sleeps until the
// front's due time otherwise, and removes the front once it is due. Every entry gets the same
// delay, so due times never decrease along the deque and only the front needs checking. The lock
// is dropped around the send, so Hold can keep queueing while the lobby handles the frame.
void GameServer::RunDelay(LobbyStandin& lobby)
{
    std::unique_lock<std::mutex> lock(delayMutex_);
    while (!delayStop_) {
        if (held_.empty()) {
            delayWake_.wait(lock);
            continue;
        }
        const auto due = held_.front().due;
        // wait_until can return early or spuriously, so the loop rechecks the stop flag and the
        // front instead of sending after a single wait.
        if (std::chrono::steady_clock::now() < due) {
            delayWake_.wait_until(lock, due);
            continue;
        }
        Held h = std::move(held_.front());
        held_.pop_front();
        lock.unlock();
        if (h.toServer)
            lobby.Take(h.packet);
        else
            lobby.Send(h.packet);
        lock.lock();
    }
}

void GameServer::Attach(LobbyStandin& lobby)
{
    note_ = [&lobby](const std::string& line) { lobby.Note(line); };
    if (options_.delayMs > 0) {
        delayThread_ = std::thread([this, &lobby] { RunDelay(lobby); });
        // The requests wait on the slow link, and so does what "send" sends:
        // the stand-in takes a request (and logs it) when this server does.
        LobbyStandin::SlowLink slow;
        slow.toServer = [this](const ClientPacket& frame) {
            if (!ForThisServer(frame))
                return false;
            Hold(true, frame);
            return true;
        };
        slow.toGame = [this, &lobby](const ClientPacket& packet) { return Post(lobby, packet); };
        lobby.SetSlowLink(std::move(slow));
    }
    // Frames arrive on the link's thread (the delay's when held), commands on
    // the control thread.
    lobby.AddFrameHandler([this](LobbyStandin& l, const ClientPacket& frame) { Take(l, frame); });
    lobby.AddCommand("game", [this](LobbyStandin& l, const std::vector<std::string>& args) {
        // Skips the command name when args[0] carries it. "auto" is handled before mutex_ is taken
        // because StopAuto joins the auto thread, and that thread takes mutex_ on every tick.
        const size_t i = (!args.empty() && args[0] == "game") ? 1 : 0;
        if (i < args.size() && args[i] == "auto") {
            StopAuto();
            // A missing or non-numeric period parses as 0 and leaves the auto player stopped. The
            // period is bounded by ArgU16, so at most 65535 ms.
            const uint16_t period = ArgU16(args, i + 1, 0);
            if (period > 0)
                StartAuto(l, period);
            return std::string("ok");
        }
        std::lock_guard<std::mutex> g(mutex_);
        return Command(l, args);
    });
}

// Its only caller runs StopAuto first, so autoThread_ has already been joined when it is replaced.
// The thread's unique_lock is held through each tick and released only inside wait_for, so
// StopAuto's flag store waits for a running tick to finish.
void GameServer::StartAuto(LobbyStandin& lobby, uint32_t periodMs)
{
    autoStop_ = false;
    autoThread_ = std::thread([this, &lobby, periodMs] {
        std::unique_lock<std::mutex> wait(autoMutex_);
        for (uint32_t tick = 0;; ++tick) {
            // With its predicate, wait_for returns true only once autoStop_ is set, which ends the
            // thread. A timeout returns false and runs one tick.
            if (autoWake_.wait_for(wait, std::chrono::milliseconds(periodMs), [this] { return autoStop_; }))
                return;
            std::vector<ClientPacket> out;
            std::lock_guard<std::mutex> g(mutex_);
            out.push_back(LivelyBatch());
            // Other seats are the configured chairs below 6 other than the player's. When none are
            // left, ticks send only fish and tides.
            std::vector<uint16_t> others;
            for (uint16_t chair : options_.otherChairs)
                if (chair != options_.playerChair && chair < 6)
                    others.push_back(chair);
            if (!others.empty()) {
                const uint16_t other = others[Rand(uint32_t(others.size()))];
                out.push_back(OtherShot(other));
                // Counting from tick 0, ticks 2, 5, 8 and so on also make the chosen seat catch a
                // fish, and ticks 19, 39 and so on add a tide.
                if (tick % 3 == 2)
                    for (ClientPacket& p : OtherCatch(other))
                        out.push_back(p);
            }
            if (tick % 20 == 19)
                out.push_back(Tide());
            // Posted while mutex_ is still held, so a tick's frames leave as one run, before any
            // answer computed after this tick.
            for (const auto& p : out)
                Post(lobby, p);
        }
    });
}

void GameServer::StopAuto()
{
    {
        std::lock_guard<std::mutex> g(autoMutex_);
        autoStop_ = true;
    }
    autoWake_.notify_all();
    if (autoThread_.joinable())
        autoThread_.join();
}

// Wraps a game message as a relay from the server: kServerGame, the message id, then the body's
// payload bytes. It reads no member state, so it is static.
ClientPacket GameServer::GameRelay(uint16_t messageId, const ClientPacket& body)
{
    ClientPacket out(0, GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
    ByteArchive ar(out);
    ar.WriteU16(GameIpcSession::kServerGame).WriteU16(messageId);
    ar.WriteBytes(body.GetPayload().data(), body.Size());
    return out;
}

// The room-server counterpart of GameRelay, used for the scene record and for table entry.
ClientPacket GameServer::RoomRelay(uint16_t roomSubId, const ClientPacket& body)
{
    ClientPacket out(0, GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
    ByteArchive ar(out);
    ar.WriteU16(GameIpcSession::kServerRoom).WriteU16(roomSubId);
    ar.WriteBytes(body.GetPayload().data(), body.Size());
    return out;
}

int32_t GameServer::MultipleOf(uint16_t level) const { return CannonMultiple(level); }

// Ids start at 1 and only grow, so an id is not reused after its fish is caught or swept away. The
// map keeps the kind so that a later hit can be scored.
uint32_t GameServer::NewFish(uint16_t kind)
{
    const uint32_t id = nextFishId_++;
    fish_[id] = kind;
    return id;
}

// Writes the fields every fish message shares. The path falls in pathFirst .. pathFirst +
// pathCount - 1, the transform is 0 to 3, and each axis offset is in -100 .. 100: Rand(201) gives
// 0 to 200, centred by subtracting 100. The four draws per fish come in a fixed order, which keeps
// a seeded run repeatable.
void GameServer::WriteFishFields(ByteArchive& ar, uint32_t id, uint16_t kind)
{
    const uint32_t path = options_.pathFirst + Rand(options_.pathCount);
    const uint16_t transform = static_cast<uint16_t>(Rand(4));
    const int16_t x = static_cast<int16_t>(static_cast<int>(Rand(201)) - 100);
    const int16_t y = static_cast<int16_t>(static_cast<int>(Rand(201)) - 100);
    ar.WriteU32(id).WriteU16(kind).WriteU32(path).WriteU16(transform)
        .WriteU16(static_cast<uint16_t>(x)).WriteU16(static_cast<uint16_t>(y));
}

// Builds the whole table state the game gets on entry. That is the scene, the fish already
// swimming (each also entered into fish_), pay settings, idle time, all six seats' scores and
// levels, then fixed fields, limits, patches, items, mission and lottery, and the fish-book kinds.
// The archive writes in sequence, so the field order is the wire layout.
ClientPacket GameServer::SceneRecord(uint16_t count, uint32_t idleMs)
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU32(0).WriteU16(options_.scene);
    ar.WriteU16(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
        WriteFishFields(ar, NewFish(kind), kind);
        // The u32 after each fish grows by 1000 per index (0, 1000, 2000 for three fish), and
        // every fish gets the group kSingleFish.
        ar.WriteU32(i * 1000u).WriteU16(static_cast<uint16_t>(kSingleFish));
    }
    ar.WriteU16(options_.payMode).WriteU32(options_.priceUnit).WriteU32(idleMs);
    for (int64_t s : scores_)
        ar.WriteU64(static_cast<uint64_t>(s));
    for (uint16_t l : levels_)
        ar.WriteU16(l);
    for (int i = 0; i < 6; ++i)
        ar.WriteU16(0xFFFF); // no special cannon
    for (int i = 0; i < 6; ++i)
        ar.WriteU8(0);
    ar.WriteU32(0).WriteU32(0);
    WriteArchiveString("", ar);
    WriteArchiveString(options_.taskUrl, ar);
    ar.WriteU16(10000).WriteU16(options_.hitLimit).WriteU16(options_.highestMultiple).WriteU8(1)
        .WriteU16(options_.lowestMultiple).WriteU16(options_.defaultMultiple);
    // Only the served player's chair carries patches_; every other chair is sent as 0.
    for (uint16_t chair = 0; chair < 6; ++chair)
        ar.WriteU32(chair == options_.playerChair ? patches_ : 0);
    ar.WriteU32(1).WriteU32(1).WriteU32(1).WriteU32(1); // skill items
    ar.WriteU8(0).WriteU16(0xFFFF);                     // no mission running
    ar.WriteU32(0).WriteU32(0);                         // lottery fish count, points
    ar.WriteU16(static_cast<uint16_t>(options_.fishBookKinds.size()));
    for (uint16_t kind : options_.fishBookKinds)
        ar.WriteU16(kind);
    return RoomRelay(kRoomSceneSub, body);
}

ClientPacket GameServer::EnterTable() const { return RoomRelay(kRoomEnterSub, ClientPacket()); }

// Every fish is entered into fish_, so it can be hit later. The per-fish u32 steps by 300 (0, 300,
// 600 and so on), and all fish in the message share the given group.
ClientPacket GameServer::FishBatch(uint16_t count, int16_t group)
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU16(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
        WriteFishFields(ar, NewFish(kind), kind);
        ar.WriteU32(i * 300u).WriteU16(static_cast<uint16_t>(group));
    }
    return GameRelay(GameClient::kMsgFishBatch, body);
}

// What a busy table sends: mostly a few fish of their own, now and then a
// fish with an effect ring (group 0) or one of the game's formations
// (groups 1 to 3, each message makes several fish).
ClientPacket GameServer::LivelyBatch()
{
    // Of the ten picks, 0 to 5 send 1 to 6 single fish, and 6 to 9 map to groups 0 to 3 with one
    // fish each, so pick 8 sends group 2.
    const uint32_t pick = Rand(10);
    if (pick < 6)
        return FishBatch(static_cast<uint16_t>(1 + Rand(6)), kSingleFish);
    const int16_t group = static_cast<int16_t>(pick - 6);
    return FishBatch(1, group);
}

// One fish's shared fields with no count in front; the fish joins fish_ like any other.
ClientPacket GameServer::Tide()
{
    ClientPacket body;
    ByteArchive ar(body);
    const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
    WriteFishFields(ar, NewFish(kind), kind);
    return GameRelay(GameClient::kMsgFishTide, body);
}

// A chair of 6 or above is charged as chair 0 but is still written as given. A seat that cannot
// pay the price (multiple times priceUnit) keeps its score. The bullet id holds the charged chair
// in its top byte and a random 1 to 0xFFFFFF below it, so chair 2 gives ids from 0x02000001 up.
ClientPacket GameServer::OtherShot(uint16_t chair)
{
    const uint16_t c = chair < 6 ? chair : 0;
    const int64_t price = MultipleOf(levels_[c]) * int64_t(options_.priceUnit);
    if (scores_[c] >= price)
        scores_[c] -= price;
    // Barrel angles within a quarter turn either side, as a cannon can aim.
    const int16_t angle = static_cast<int16_t>(int32_t(Rand(161)) - 80);
    ClientPacket body;
    ByteArchive(body).WriteU16(chair).WriteU32((uint32_t(c) << 24) | (1 + Rand(0xFFFFFF)))
        .WriteU16(static_cast<uint16_t>(angle)).WriteU64(static_cast<uint64_t>(scores_[c])).WriteU32(0);
    return GameRelay(GameClient::kMsgUserFire, body);
}

std::vector<ClientPacket> GameServer::OtherCatch(uint16_t chair)
{
    std::vector<ClientPacket> out;
    // With no live fish, or a chair outside the six seats, the list comes back empty.
    if (fish_.empty() || chair >= 6)
        return out;
    // fish_ is ordered by id, so advancing by a random 0 .. size - 1 picks any live fish with
    // equal chance.
    auto it = fish_.begin();
    std::advance(it, Rand(uint32_t(fish_.size())));
    // The kind's FishScore times the seat's multiple: kind 4 at multiple 10 pays (2 + 4 * 3) * 10
    // = 140.
    const uint32_t score = FishScore(it->second) * uint32_t(MultipleOf(levels_[chair]));
    ClientPacket body;
    ByteArchive(body).WriteU16(chair).WriteU32(0).WriteU32(score).WriteU32(1).WriteU16(1).WriteU32(it->first)
        .WriteU32(score).WriteU16(0xFFFF).WriteU16(0xFFFF).WriteU16(0);
    out.push_back(GameRelay(GameClient::kMsgCatchFish, body));
    // The fish leaves fish_ once the catch is built, so it cannot be caught twice. The score is
    // added before ScoreAfterCatch reads it.
    fish_.erase(it);
    scores_[chair] += score;
    out.push_back(ScoreAfterCatch(chair));
    return out;
}

// The seat's new score with nothing added: the catch's coins carry the
// amount to the seat's gold as they land, so adding it here too would pay twice.
ClientPacket GameServer::ScoreAfterCatch(uint16_t chair) const
{
    ClientPacket add;
    ByteArchive(add).WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(0);
    return GameRelay(GameClient::kMsgSeatScoreAdd, add);
}

// Indexes scores_ directly, so callers check that chair is below 6. Unlike ScoreAfterCatch, the
// message carries the amount, cut to 32 bits, while the score keeps the full 64-bit sum.
ClientPacket GameServer::ScoreCredit(uint16_t chair, int64_t amount)
{
    scores_[chair] += amount;
    ClientPacket add;
    ByteArchive(add).WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(
        static_cast<uint32_t>(amount));
    return GameRelay(GameClient::kMsgSeatScoreAdd, add);
}

// Anything other than the configured player id, a valid chair and a positive amount returns false
// with the score untouched. It takes mutex_ itself, as Take and the command handler do, because
// the score is shared with them. If Post fails, the score has already been raised.
bool GameServer::Credit(LobbyStandin& lobby, uint32_t userId, int64_t amount)
{
    if (userId != options_.playerUserId || options_.playerChair >= scores_.size() || amount <= 0)
        return false;
    std::lock_guard<std::mutex> g(mutex_);
    return Post(lobby, ScoreCredit(options_.playerChair, amount));
}

// The path, transform and offset are fixed and NewFish draws nothing, so placing a fish here
// leaves the generator's sequence untouched.
ClientPacket GameServer::FishAt(uint16_t kind, int16_t x, int16_t y)
{
    const uint32_t id = NewFish(kind);
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU16(1);
    ar.WriteU32(id).WriteU16(kind).WriteU32(kStartPath).WriteU16(kNoMirror)
        .WriteU16(static_cast<uint16_t>(x - kStartX)).WriteU16(static_cast<uint16_t>(y - kStartY));
    ar.WriteU32(0).WriteU16(static_cast<uint16_t>(kSingleFish));
    return GameRelay(GameClient::kMsgFishBatch, body);
}

// The message starts with the summoning chair, followed by one fish with random fields.
ClientPacket GameServer::Summon(uint16_t chair)
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU16(chair);
    const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
    WriteFishFields(ar, NewFish(kind), kind);
    return GameRelay(GameClient::kMsgSummonFish, body);
}

// Resets the count MissionProgress raises, so each start begins at 0 of kMissionNeeded.
ClientPacket GameServer::MissionStart()
{
    missionCaught_ = 0;
    ClientPacket body;
    ByteArchive(body).WriteU32(kMissionSeconds).WriteU16(1).WriteU16(kMissionKind).WriteU16(0)
        .WriteU16(kMissionNeeded).WriteU16(0);
    return GameRelay(GameClient::kMsgMissionStart, body);
}

ClientPacket GameServer::MissionProgress()
{
    // Each call counts one more catch, up to the cap: a sixth call still reports 5 of 5.
    missionCaught_ = std::min<uint32_t>(missionCaught_ + 1, kMissionNeeded);
    ClientPacket body;
    ByteArchive(body).WriteU16(options_.playerChair).WriteU16(1).WriteU16(kMissionKind)
        .WriteU16(static_cast<uint16_t>(missionCaught_)).WriteU16(kMissionNeeded).WriteU16(0);
    return GameRelay(GameClient::kMsgMissionProgress, body);
}

ClientPacket GameServer::MissionEnd()
{
    ClientPacket body;
    ByteArchive(body).WriteU16(options_.playerChair);
    return GameRelay(GameClient::kMsgMissionEnd, body);
}

ClientPacket GameServer::LotteryPoints()
{
    // Points from 1000 to 1999 and a fish count from 0 to 299. The points are drawn first, on this
    // line, so the draw order is fixed.
    const uint32_t points = 1000 + Rand(1000);
    return LotteryPoints(points, Rand(300));
}

ClientPacket GameServer::LotteryPoints(uint32_t points, uint32_t fish)
{
    ClientPacket body;
    ByteArchive(body).WriteU32(points).WriteU32(fish);
    return GameRelay(GameClient::kMsgLotteryPoints, body);
}

// A chair of 6 or above falls back to chair 0's score. bullets_ is only ever set from startBullets
// in the constructor.
ClientPacket GameServer::OwnBalance() const
{
    const uint16_t c = options_.playerChair < 6 ? options_.playerChair : 0;
    ClientPacket body;
    ByteArchive(body).WriteU32(0).WriteU32(bullets_).WriteU64(static_cast<uint64_t>(scores_[c]));
    return GameRelay(GameClient::kMsgOwnBalance, body);
}

ClientPacket GameServer::SceneSwitch()
{
    // Scenes cycle 0, 1, 2, 0, so scene 2 is followed by 0.
    options_.scene = static_cast<uint16_t>((options_.scene + 1) % 3);
    fish_.clear(); // a new scene sweeps the old fish away
    ClientPacket body;
    ByteArchive(body).WriteU16(options_.scene);
    return GameRelay(GameClient::kMsgSceneSwitch, body);
}

ClientPacket GameServer::VersionCheck(bool tooOld) const
{
    ClientPacket body;
    ByteArchive(body).WriteU8(tooOld ? 1 : 0);
    return GameRelay(GameClient::kMsgVersionCheck, body);
}

ClientPacket GameServer::SeatCannonState(uint16_t chair, uint16_t state) const
{
    ClientPacket body;
    ByteArchive(body).WriteU16(chair).WriteU16(state);
    return GameRelay(GameClient::kMsgSeatCannonState, body);
}

ClientPacket GameServer::MissionRanks()
{
    ClientPacket body;
    ByteArchive ar(body);
    for (int i = 0; i < 6; ++i)
        ar.WriteU16(1 + Rand(6));
    return GameRelay(GameClient::kMsgMissionRanks, body);
}

// Each call adds 1 to 5 patches and sends the new total, under whichever message id the caller
// names.
ClientPacket GameServer::SeatPatches(uint16_t messageId)
{
    patches_ += 1 + Rand(5);
    ClientPacket body;
    ByteArchive(body).WriteU16(options_.playerChair).WriteU32(patches_);
    return GameRelay(messageId, body);
}

ClientPacket GameServer::Notice103()
{
    ClientPacket body;
    ByteArchive(body).WriteU16(Rand(100));
    return GameRelay(GameClient::kMsg103, body);
}

ClientPacket GameServer::MissionExpand()
{
    ClientPacket body;
    ByteArchive(body).WriteU32(Rand(1000));
    return GameRelay(GameClient::kMsgMissionExpand, body);
}

// Checks the relay's main and sub ids, then reads the first two payload bytes as a little-endian
// u16 server kind, so bytes 01 02 read as 0x0201. A payload shorter than two bytes is not for this
// server. The request id is not looked at.
bool GameServer::ForThisServer(const ClientPacket& frame)
{
    const std::string& body = frame.GetPayload();
    return frame.GetMainId() == GameIpcSession::kMainRelay && frame.GetSubId() == GameIpcSession::kSubRelayToServer &&
           body.size() >= 2 && (uint8_t(body[0]) | uint8_t(body[1]) << 8) == GameIpcSession::kServerGame;
}

// A ByteArchiveException from any read, including those inside OnRequest, discards the whole
// answer list. A short request therefore gets nothing rather than part of an answer.
std::vector<ClientPacket> GameServer::OnFrame(const ClientPacket& frame)
{
    if (frame.GetMainId() != GameIpcSession::kMainRelay || frame.GetSubId() != GameIpcSession::kSubRelayToServer)
        return {};
    ClientPacket in(frame);
    ByteArchive ar(in);
    try {
        const uint16_t kind = ar.U16();
        const uint16_t id = ar.U16();
        if (kind != GameIpcSession::kServerGame)
            return {};
        return OnRequest(id, in);
    } catch (const ByteArchiveException&) {
        return {}; // a cut request gets no answer, as from the real server
    }
}

// Always answers for the served player's chair, or for chair 0 when that chair is 6 or above. body
// and its writer w serve whichever case runs, and a case that pushes nothing sends no answer.
std::vector<ClientPacket> GameServer::OnRequest(uint16_t requestId, ClientPacket& payload)
{
    ByteArchive ar(payload);
    const uint16_t chair = options_.playerChair < 6 ? options_.playerChair : 0;
    std::vector<ClientPacket> out;
    ClientPacket body;
    ByteArchive w(body);
    switch (requestId) {
    case GameClient::kReqWealth: {
        // The request's 32-bit value replaces the seat's score outright, and the answer echoes the
        // stored value.
        scores_[chair] = ar.U32();
        w.WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair]));
        out.push_back(GameRelay(GameClient::kMsgSeatScoreSet, body));
        break;
    }
    case GameClient::kReqCannonMultiple: {
        // An out-of-range level is dropped with no answer. Otherwise the level is clamped by
        // multiple value into the table's limits before it is stored and echoed.
        uint16_t level = ar.U16();
        if (level >= kCannonLevelCount)
            break;
        // The server holds the table's limits too.
        const uint16_t hi = MultipleIndexOfValue(options_.highestMultiple);
        const uint16_t lo = MultipleIndexOfValue(options_.lowestMultiple);
        if (MultipleOf(level) > MultipleOf(hi))
            level = hi;
        if (MultipleOf(level) < MultipleOf(lo))
            level = lo;
        levels_[chair] = level;
        w.WriteU16(chair).WriteU16(level);
        out.push_back(GameRelay(GameClient::kMsgCannonChanged, body));
        break;
    }
    case GameClient::kReqFire: {
        const uint32_t bullet = ar.U32();
        const uint16_t angle = ar.U16();
        // Charged at the seat's stored level; the shot carries no level of its own.
        const int64_t price = int64_t(MultipleOf(levels_[chair])) * options_.priceUnit;
        // A score short of the price pays nothing: the answer keeps it.
        const bool paid = scores_[chair] >= price;
        if (paid)
            scores_[chair] -= price;
        if (note_)
            note_(std::string(paid ? "charge" : "unpaid") + " bullet=" + std::to_string(bullet) +
                  " multiple=" + std::to_string(MultipleOf(levels_[chair])) +
                  (paid ? std::string() : " score=" + std::to_string(scores_[chair])));
        w.WriteU16(chair).WriteU32(bullet).WriteU16(angle).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(0);
        out.push_back(GameRelay(GameClient::kMsgUserFire, body));
        break;
    }
    case GameClient::kReqHitFish: {
        const uint32_t bullet = ar.U32();
        const uint16_t level = ar.U16();
        const uint16_t n = ar.U16();
        // n * 4 bytes are required for the list as the request states it, but only the first
        // hitLimit ids are read. With limit 5, a hit naming 8 fish uses 5.
        ar.Require(size_t(n) * 4);
        std::vector<uint32_t> hits;
        for (uint16_t i = 0; i < std::min(n, options_.hitLimit); ++i)
            hits.push_back(ar.U32());
        (void)bullet;
        // A level sent with the hit prices the catch when it is in range; otherwise the seat's
        // stored level is used.
        const int32_t multiple = MultipleOf(level < kCannonLevelCount ? level : levels_[chair]);
        uint32_t total = 0;
        uint16_t caught = 0;
        ClientPacket list;
        ByteArchive lw(list);
        for (uint32_t id : hits) {
            auto it = fish_.find(id);
            // Ids not in fish_ (already caught, swept away, or never made) are skipped, and so are
            // failed rolls. Rand(100) is 0 to 99, so catchPercent 50 catches on rolls 0 to 49, and
            // 100 always catches.
            if (it == fish_.end() || Rand(100) >= options_.catchPercent)
                continue;
            const uint32_t score = FishScore(it->second) * static_cast<uint32_t>(multiple);
            lw.WriteU32(id).WriteU32(score).WriteU16(0xFFFF).WriteU16(0xFFFF);
            // Every fifth fish drops a skill item.
            if (id % 5 == 0)
                lw.WriteU16(1).WriteU32(1001).WriteU32(1);
            else
                lw.WriteU16(0);
            total += score;
            ++caught;
            fish_.erase(it);
        }
        // When nothing is caught, nothing is sent; the shot was already charged when it was fired.
        if (caught == 0)
            break;
        // The count must come before the list, so the list is built in its own packet and copied
        // in once caught is known.
        w.WriteU16(chair).WriteU32(0).WriteU32(total).WriteU32(1).WriteU16(caught);
        w.WriteBytes(list.GetPayload().data(), list.Size());
        out.push_back(GameRelay(GameClient::kMsgCatchFish, body));
        scores_[chair] += total;
        out.push_back(ScoreAfterCatch(chair));
        break;
    }
    case GameClient::kReqLockFish:
        // Echoes the requested fish id with the chair, without looking it up in fish_.
        w.WriteU16(chair).WriteU32(ar.U32());
        out.push_back(GameRelay(GameClient::kMsgLockTarget, body));
        break;
    case GameClient::kReqMatchNotify:
        w.WriteU32(0).WriteU32(0);
        out.push_back(GameRelay(GameClient::kMsgMatchInfo, body));
        break;
    case GameClient::kReqMatchValue:
        w.WriteU32(ar.U32()).WriteU32(1);
        out.push_back(GameRelay(GameClient::kMsgMatchInfo, body));
        break;
    case GameClient::kReqUnlockCannon: {
        const uint16_t level = ar.U16();
        // An unlocked level is the chair's new bet, and the lobby learns the
        // player's new best multiple (extra game data slot 2) before the game
        // hears of the unlock, so the bet is within the player's reach.
        if (level < kCannonLevelCount) {
            levels_[chair] = level;
            // The unlock pays its reward into the seat's score; the game flies it in as coins.
            scores_[chair] += CannonUnlockRewardTable[level];
            // A plain lobby packet rather than a game relay, placed in out ahead of the unlock
            // answer.
            out.push_back(lobbywire::Packet(kMainUser, kSubUserRecord,
                                            lobbywire::UserRecord(options_.playerUserId,
                                                                  {{kKeyBestMultiple, std::to_string(MultipleOf(level))}})));
        }
        // An out-of-range level still gets the unlocked answer echoing it, but it changes nothing
        // and sends no user record.
        w.WriteU16(chair).WriteU16(level);
        out.push_back(GameRelay(GameClient::kMsgCannonUnlocked, body));
        break;
    }
    case GameClient::kReqUseItem:
        w.WriteU16(chair).WriteU32(ar.U32());
        out.push_back(GameRelay(GameClient::kMsgRuneUsed, body));
        break;
    case GameClient::kReqMission: {
        // The second u32 of the add is 100 * (value + 1), so value 2 gives 300.
        const uint16_t value = ar.U16();
        w.WriteU16(value);
        out.push_back(GameRelay(GameClient::kMsgMissionReward, body));
        ClientPacket add;
        ByteArchive(add).WriteU16(chair).WriteU32(1).WriteU32(100u * (value + 1));
        out.push_back(GameRelay(GameClient::kMsgSeatNumbersAdd, add));
        break;
    }
    case GameClient::kReqLotteryDraw: {
        // The result names an entry of the prize table: the grade's row, then the slot.
        const uint8_t grade = std::min<uint8_t>(ar.U8(), kLotteryGrades - 1);
        // A slot set by the prize command is used once and then cleared; otherwise the slot is 0
        // to 5 at random. A grade byte above 5 is read as 5. Grade 4, slot 3 sends 4 * 6 + 3 = 27
        // and credits 200000.
        const uint32_t slot = nextPrizeSlot_ >= 0 ? uint32_t(nextPrizeSlot_) : Rand(kLotterySlots);
        nextPrizeSlot_ = -1;
        w.WriteU8(static_cast<uint8_t>(grade * kLotterySlots + slot));
        out.push_back(GameRelay(GameClient::kMsgLotteryResult, body));
        // Slots 3 to 5 of every grade are gold: it goes into the seat's score.
        if (slot >= kFirstGoldSlot && chair < scores_.size())
            out.push_back(ScoreCredit(chair, kLotteryGold[grade][slot - kFirstGoldSlot]));
        break;
    }
    default:
        break; // ids the game never sends (8, 9, 11, 12) go unanswered
    }
    return out;
}

// Runs one command with mutex_ already held by the caller. Most words build frames into out and
// post them at the end. fishat, prize and catch return early, and an unknown word returns an error
// before anything is posted. State changes happen while frames are built, so a failed post still
// leaves the new fish and scores in place.
std::string GameServer::Command(LobbyStandin& lobby, const std::vector<std::string>& args)
{
    // args[0] is the command name itself when the stand-in passes the whole line.
    size_t i = (!args.empty() && args[0] == "game") ? 1 : 0;
    if (i >= args.size())
        return "error: game what?";
    const std::string& what = args[i];
    std::vector<ClientPacket> out;
    if (what == "scene")
        out.push_back(SceneRecord(std::min<uint16_t>(ArgU16(args, i + 1, 3), 400), ArgU32(args, i + 2, kIdleMs)));
    else if (what == "fishat") {
        if (i + 3 >= args.size())
            return "error: game fishat KIND X Y";
        const uint16_t kind = ArgU16(args, i + 1, 0);
        // Negative coordinates pass through ArgU16: stoul wraps "-20", and the two casts bring it
        // back to -20.
        const int16_t x = static_cast<int16_t>(ArgU16(args, i + 2, 0));
        const int16_t y = static_cast<int16_t>(ArgU16(args, i + 3, 0));
        // Read before FishAt takes the id from nextFishId_, so the reply names the fish just made.
        const uint32_t id = nextFishId_;
        if (!Post(lobby, FishAt(kind, x, y)))
            return "error: not connected";
        return "ok fish=" + std::to_string(id);
    }
    else if (what == "enter")
        out.push_back(EnterTable());
    else if (what == "fish")
        out.push_back(FishBatch(std::min<uint16_t>(ArgU16(args, i + 1, 5), 400), kSingleFish));
    else if (what == "tide")
        out.push_back(Tide());
    else if (what == "shot")
        out.push_back(OtherShot(ArgU16(args, i + 1, 1)));
    else if (what == "summon")
        out.push_back(Summon(ArgU16(args, i + 1, options_.playerChair)));
    else if (what == "mission")
        out.push_back(MissionStart());
    else if (what == "progress")
        out.push_back(MissionProgress());
    else if (what == "missionend")
        out.push_back(MissionEnd());
    else if (what == "lottery" && i + 2 < args.size())
        out.push_back(LotteryPoints(ArgU32(args, i + 1, 0), ArgU32(args, i + 2, 0)));
    else if (what == "lottery")
        out.push_back(LotteryPoints());
    else if (what == "prize") {
        // A missing slot falls back to kLotterySlots, which fails the range check below.
        const uint16_t slot = ArgU16(args, i + 1, kLotterySlots);
        if (slot >= kLotterySlots)
            return "error: game prize SLOT (0 to 5)";
        nextPrizeSlot_ = slot;
        return "ok";
    }
    else if (what == "balance")
        out.push_back(OwnBalance());
    else if (what == "score") {
        // The served player's score, set outright (0 makes them broke).
        ClientPacket set;
        // Set, not added, and limited to 32 bits by ArgU32.
        const uint16_t chair = options_.playerChair < scores_.size() ? options_.playerChair : 0;
        scores_[chair] = ArgU32(args, i + 1, 0);
        ByteArchive(set).WriteU16(chair).WriteU64(uint64_t(scores_[chair]));
        out.push_back(GameRelay(GameClient::kMsgSeatScoreSet, set));
    }
    else if (what == "switch")
        out.push_back(SceneSwitch());
    else if (what == "catch") {
        if (i + 1 >= args.size())
            return "error: game catch PERCENT";
        // A percent of 100 or more is stored as 100, at which every hit on a live fish is caught.
        options_.catchPercent = std::min<uint32_t>(ArgU16(args, i + 1, 50), 100);
        return "ok";
    } else if (what == "version")
        out.push_back(VersionCheck(ArgU16(args, i + 1, 0) != 0));
    else if (what == "cannonstate")
        out.push_back(SeatCannonState(ArgU16(args, i + 1, options_.playerChair), ArgU16(args, i + 2, 6)));
    else if (what == "ranks")
        out.push_back(MissionRanks());
    else if (what == "patches")
        out.push_back(SeatPatches(GameClient::kMsgSeatPatches));
    else if (what == "notice106")
        out.push_back(SeatPatches(GameClient::kMsg106));
    else if (what == "notice103")
        out.push_back(Notice103());
    else if (what == "expand")
        out.push_back(MissionExpand());
    else
        return "error: unknown game command " + what;
    // The reply reports the first failed post as not connected.
    for (const auto& p : out)
        if (!Post(lobby, p))
            return "error: not connected";
    return "ok";
}
