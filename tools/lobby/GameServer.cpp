#include "tools/lobby/GameServer.h"

#include "net/ByteArchive.h"
#include "net/CannonMultipleTable.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "tools/lobby/LobbyStandin.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr uint16_t kRoomSceneSub = 101;  // becomes table message 1001
constexpr uint16_t kRoomEnterSub = 102;  // becomes table message 1004
constexpr uint16_t kMissionKind = 3;
constexpr uint16_t kMissionNeeded = 5;
constexpr uint32_t kMissionSeconds = 120;
constexpr uint16_t kLotteryGrades = 6;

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
} // namespace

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
}

GameServer::~GameServer() { StopAuto(); }

void GameServer::Attach(LobbyStandin& lobby)
{
    // Frames arrive on the link's thread, commands on the control thread.
    lobby.AddFrameHandler([this](LobbyStandin& l, const ClientPacket& frame) {
        std::vector<ClientPacket> replies;
        {
            std::lock_guard<std::mutex> g(mutex_);
            replies = OnFrame(frame);
        }
        for (const auto& r : replies)
            l.Send(r);
    });
    lobby.AddCommand("game", [this](LobbyStandin& l, const std::vector<std::string>& args) {
        const size_t i = (!args.empty() && args[0] == "game") ? 1 : 0;
        if (i < args.size() && args[i] == "auto") {
            StopAuto();
            const uint16_t period = ArgU16(args, i + 1, 0);
            if (period > 0)
                StartAuto(l, period);
            return std::string("ok");
        }
        std::lock_guard<std::mutex> g(mutex_);
        return Command(l, args);
    });
}

void GameServer::StartAuto(LobbyStandin& lobby, uint32_t periodMs)
{
    autoStop_ = false;
    autoThread_ = std::thread([this, &lobby, periodMs] {
        std::unique_lock<std::mutex> wait(autoMutex_);
        for (uint32_t tick = 0;; ++tick) {
            if (autoWake_.wait_for(wait, std::chrono::milliseconds(periodMs), [this] { return autoStop_; }))
                return;
            std::vector<ClientPacket> out;
            {
                std::lock_guard<std::mutex> g(mutex_);
                out.push_back(FishBatch(static_cast<uint16_t>(1 + Rand(6))));
                std::vector<uint16_t> others;
                for (uint16_t chair : options_.otherChairs)
                    if (chair != options_.playerChair && chair < 6)
                        others.push_back(chair);
                if (!others.empty()) {
                    const uint16_t other = others[Rand(uint32_t(others.size()))];
                    out.push_back(OtherShot(other));
                    if (tick % 3 == 2)
                        for (ClientPacket& p : OtherCatch(other))
                            out.push_back(p);
                }
                if (tick % 20 == 19)
                    out.push_back(Tide());
            }
            for (const auto& p : out)
                lobby.Send(p);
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

ClientPacket GameServer::GameRelay(uint16_t messageId, const ClientPacket& body)
{
    ClientPacket out(0, GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
    ByteArchive ar(out);
    ar.WriteU16(GameIpcSession::kServerGame).WriteU16(messageId);
    ar.WriteBytes(body.GetPayload().data(), body.Size());
    return out;
}

ClientPacket GameServer::RoomRelay(uint16_t roomSubId, const ClientPacket& body)
{
    ClientPacket out(0, GameIpcSession::kMainRelay, GameIpcSession::kSubRelayFromServer);
    ByteArchive ar(out);
    ar.WriteU16(GameIpcSession::kServerRoom).WriteU16(roomSubId);
    ar.WriteBytes(body.GetPayload().data(), body.Size());
    return out;
}

int32_t GameServer::MultipleOf(uint16_t level) const { return CannonMultiple(level); }

uint32_t GameServer::NewFish(uint16_t kind)
{
    const uint32_t id = nextFishId_++;
    fish_[id] = kind;
    return id;
}

void GameServer::WriteFishFields(ByteArchive& ar, uint32_t id, uint16_t kind)
{
    const uint32_t path = options_.pathFirst + Rand(options_.pathCount);
    const uint16_t transform = static_cast<uint16_t>(Rand(4));
    const int16_t x = static_cast<int16_t>(static_cast<int>(Rand(201)) - 100);
    const int16_t y = static_cast<int16_t>(static_cast<int>(Rand(201)) - 100);
    ar.WriteU32(id).WriteU16(kind).WriteU32(path).WriteU16(transform)
        .WriteU16(static_cast<uint16_t>(x)).WriteU16(static_cast<uint16_t>(y));
}

ClientPacket GameServer::SceneRecord()
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU32(0).WriteU16(options_.scene);
    const uint16_t count = 3;
    ar.WriteU16(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
        WriteFishFields(ar, NewFish(kind), kind);
        ar.WriteU32(i * 1000u).WriteU16(0);
    }
    ar.WriteU16(options_.payMode).WriteU32(options_.priceUnit).WriteU32(1800000);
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
    for (int i = 0; i < 6; ++i)
        ar.WriteU32(0); // patches
    ar.WriteU32(1).WriteU32(1).WriteU32(1).WriteU32(1); // skill items
    ar.WriteU8(0).WriteU16(0xFFFF);                     // no mission running
    ar.WriteU32(0).WriteU32(0);                         // lottery fish count, points
    ar.WriteU16(0);                                     // fish book
    return RoomRelay(kRoomSceneSub, body);
}

ClientPacket GameServer::EnterTable() const { return RoomRelay(kRoomEnterSub, ClientPacket()); }

ClientPacket GameServer::FishBatch(uint16_t count)
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU16(count);
    const uint16_t group = static_cast<uint16_t>(Rand(100));
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
        WriteFishFields(ar, NewFish(kind), kind);
        ar.WriteU32(i * 300u).WriteU16(group);
    }
    return GameRelay(GameClient::kMsgFishBatch, body);
}

ClientPacket GameServer::Tide()
{
    ClientPacket body;
    ByteArchive ar(body);
    const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
    WriteFishFields(ar, NewFish(kind), kind);
    return GameRelay(GameClient::kMsgFishTide, body);
}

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
    if (fish_.empty() || chair >= 6)
        return out;
    auto it = fish_.begin();
    std::advance(it, Rand(uint32_t(fish_.size())));
    const uint32_t score = FishScore(it->second) * uint32_t(MultipleOf(levels_[chair]));
    ClientPacket body;
    ByteArchive(body).WriteU16(chair).WriteU32(0).WriteU32(score).WriteU32(1).WriteU16(1).WriteU32(it->first)
        .WriteU32(score).WriteU16(0xFFFF).WriteU16(0xFFFF).WriteU16(0);
    out.push_back(GameRelay(GameClient::kMsgCatchFish, body));
    fish_.erase(it);
    scores_[chair] += score;
    ClientPacket add;
    ByteArchive(add).WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(score);
    out.push_back(GameRelay(GameClient::kMsgSeatScoreAdd, add));
    return out;
}

ClientPacket GameServer::Summon(uint16_t chair)
{
    ClientPacket body;
    ByteArchive ar(body);
    ar.WriteU16(chair);
    const uint16_t kind = static_cast<uint16_t>(Rand(options_.kindCount));
    WriteFishFields(ar, NewFish(kind), kind);
    return GameRelay(GameClient::kMsgSummonFish, body);
}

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
    ClientPacket body;
    ByteArchive(body).WriteU32(1000 + Rand(1000)).WriteU32(Rand(300));
    return GameRelay(GameClient::kMsgLotteryPoints, body);
}

ClientPacket GameServer::OwnBalance() const
{
    const uint16_t c = options_.playerChair < 6 ? options_.playerChair : 0;
    ClientPacket body;
    ByteArchive(body).WriteU32(0).WriteU32(bullets_).WriteU64(static_cast<uint64_t>(scores_[c]));
    return GameRelay(GameClient::kMsgOwnBalance, body);
}

ClientPacket GameServer::SceneSwitch()
{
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

std::vector<ClientPacket> GameServer::OnRequest(uint16_t requestId, ClientPacket& payload)
{
    ByteArchive ar(payload);
    const uint16_t chair = options_.playerChair < 6 ? options_.playerChair : 0;
    std::vector<ClientPacket> out;
    ClientPacket body;
    ByteArchive w(body);
    switch (requestId) {
    case GameClient::kReqWealth: {
        scores_[chair] = ar.U32();
        w.WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair]));
        out.push_back(GameRelay(GameClient::kMsgSeatScoreSet, body));
        break;
    }
    case GameClient::kReqCannonMultiple: {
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
        const int64_t price = int64_t(MultipleOf(levels_[chair])) * options_.priceUnit;
        if (scores_[chair] >= price)
            scores_[chair] -= price;
        w.WriteU16(chair).WriteU32(bullet).WriteU16(angle).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(0);
        out.push_back(GameRelay(GameClient::kMsgUserFire, body));
        break;
    }
    case GameClient::kReqHitFish: {
        const uint32_t bullet = ar.U32();
        const uint16_t level = ar.U16();
        const uint16_t n = ar.U16();
        ar.Require(size_t(n) * 4);
        std::vector<uint32_t> hits;
        for (uint16_t i = 0; i < std::min(n, options_.hitLimit); ++i)
            hits.push_back(ar.U32());
        (void)bullet;
        const int32_t multiple = MultipleOf(level < kCannonLevelCount ? level : levels_[chair]);
        uint32_t total = 0;
        uint16_t caught = 0;
        ClientPacket list;
        ByteArchive lw(list);
        for (uint32_t id : hits) {
            auto it = fish_.find(id);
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
        if (caught == 0)
            break;
        w.WriteU16(chair).WriteU32(0).WriteU32(total).WriteU32(1).WriteU16(caught);
        w.WriteBytes(list.GetPayload().data(), list.Size());
        out.push_back(GameRelay(GameClient::kMsgCatchFish, body));
        scores_[chair] += total;
        ClientPacket add;
        ByteArchive(add).WriteU16(chair).WriteU64(static_cast<uint64_t>(scores_[chair])).WriteU32(total);
        out.push_back(GameRelay(GameClient::kMsgSeatScoreAdd, add));
        break;
    }
    case GameClient::kReqLockFish:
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
        w.WriteU16(chair).WriteU16(level);
        out.push_back(GameRelay(GameClient::kMsgCannonUnlocked, body));
        break;
    }
    case GameClient::kReqUseItem:
        w.WriteU16(chair).WriteU32(ar.U32());
        out.push_back(GameRelay(GameClient::kMsgRuneUsed, body));
        break;
    case GameClient::kReqMission: {
        const uint16_t value = ar.U16();
        w.WriteU16(value);
        out.push_back(GameRelay(GameClient::kMsgMissionReward, body));
        ClientPacket add;
        ByteArchive(add).WriteU16(chair).WriteU32(1).WriteU32(100u * (value + 1));
        out.push_back(GameRelay(GameClient::kMsgSeatNumbersAdd, add));
        break;
    }
    case GameClient::kReqLotteryDraw:
        ar.U8();
        w.WriteU8(static_cast<uint8_t>(Rand(kLotteryGrades)));
        out.push_back(GameRelay(GameClient::kMsgLotteryResult, body));
        break;
    default:
        break; // ids the game never sends (8, 9, 11, 12) go unanswered
    }
    return out;
}

std::string GameServer::Command(LobbyStandin& lobby, const std::vector<std::string>& args)
{
    // args[0] is the command name itself when the stand-in passes the whole line.
    size_t i = (!args.empty() && args[0] == "game") ? 1 : 0;
    if (i >= args.size())
        return "error: game what?";
    const std::string& what = args[i];
    std::vector<ClientPacket> out;
    if (what == "scene")
        out.push_back(SceneRecord());
    else if (what == "enter")
        out.push_back(EnterTable());
    else if (what == "fish")
        out.push_back(FishBatch(std::min<uint16_t>(ArgU16(args, i + 1, 5), 400)));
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
    else if (what == "lottery")
        out.push_back(LotteryPoints());
    else if (what == "balance")
        out.push_back(OwnBalance());
    else if (what == "switch")
        out.push_back(SceneSwitch());
    else if (what == "version")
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
    for (const auto& p : out)
        if (!lobby.Send(p))
            return "error: not connected";
    return "ok";
}
