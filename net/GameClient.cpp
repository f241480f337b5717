/*
 * Client side of a seat-based game protocol. It decodes game messages and the scene record into
 * cached per-seat state and signals, and builds request packets. OnGameMessage switches on the sub
 * id, reads that message's fields from a ByteArchive, updates the seat arrays where the chair is
 * in range, and fires the matching signal. OnSceneMessage reads the full scene record and then
 * emits the scene signal, even when reading stopped early. ResetChair clears a seat's cached
 * values when a user enters or leaves it; both constructors connect it to those signals. Cannon
 * levels become multiples through the cannon table, and SendCannonMultiple clamps a request
 * between the limits the scene record set.
 */
#include "net/GameClient.h"

#include "base/DebugLog.h"
#include "model/GameUser.h"
#include "base/ByteArchive.h"

#include <algorithm>
#include <exception>

TC_GAME_CLIENT_SIGNALS(TC_INSTANTIATE_UNLOCKED_SIGNAL)

namespace {

struct FishRecord {
    uint32_t id;
    uint16_t kind;
    uint32_t path;
    uint16_t transform;
    uint16_t x;
    uint16_t y;
};

FishRecord ReadFish(ByteArchive& ar)
{
    // The fields are read in wire order, 16 bytes in all: u32 id, u16 kind, u32 path, u16
    // transform, u16 x, u16 y.
    FishRecord f;
    f.id = ar.U32();
    f.kind = ar.U16();
    f.path = ar.U32();
    f.transform = ar.U16();
    f.x = ar.U16();
    f.y = ar.U16();
    return f;
}

// Little-endian values out of a raw block of the scene record.
template <class T, size_t N>
void DecodeBlock(const unsigned char* raw, std::array<T, N>& out)
{
    for (size_t i = 0; i < N; ++i) {
        uint64_t v = 0;
        for (size_t b = 0; b < sizeof(T); ++b)
            v |= uint64_t(raw[i * sizeof(T) + b]) << (8 * b);
        out[i] = static_cast<T>(v);
    }
}

template <class T, size_t N>
void ReadBlock(ByteArchive& ar, std::array<T, N>& out)
{
    unsigned char raw[sizeof(T) * N];
    ar.ReadBytes(raw, sizeof raw); // all or nothing: a short block leaves out untouched
    DecodeBlock(raw, out);
}
} // namespace

GameClient::GameClient(GameIpcSession& session) : GameFrame(session) { ConnectChairReset(); }

GameClient::GameClient(GameFrameLink& link, GameUser* ownUser) : GameFrame(link, ownUser) { ConnectChairReset(); }

GameClient::~GameClient() = default;

void GameClient::ConnectChairReset()
{
    // Both entering and leaving clear the chair, so a newcomer never sees the previous occupant's
    // score or cannon.
    userEnterConn_ = SigUserEnter().connect([this](GameUser* u) { ResetChair(u, false); });
    userLeaveConn_ = SigUserLeaveTable().connect([this](GameUser* u) { ResetChair(u, true); });
}

void GameClient::ResetChair(GameUser* user, bool leaving)
{
    if (!user)
        return;
    uint16_t chair = user->GetChairId();
    bool watching = user->InLookon();
    // By the time a leave is announced the user has already left its chair.
    if (leaving && chair == GameUser::kNoChair) {
        // After a leave, the last chair and last game status tell where the user sat and whether
        // it was only watching.
        chair = user->GetLastChairId();
        watching = user->GetLastGameStatus() == GameUser::kLookon;
    }
    // A watcher's chair number names somebody else's seat.
    if (watching)
        return;
    // This also stops kNoChair when there was no last chair to fall back on.
    if (chair >= kChairCount)
        return;
    seatScores_[chair] = 0;
    seatCannonLevels_[chair] = 0;
    // A cannon state of -1 marks a seat with no special cannon, the value the state message would
    // otherwise set.
    seatCannonStates_[chair] = -1;
    seatBytes_[chair] = 0;
}

int64_t GameClient::GetMyScore() const
{
    return GetOwnUser() ? GetSeatScore(GetMyChairId()) : 0;
}

uint16_t GameClient::GetMyMultipleIndex() const
{
    // The lobby keeps the last multiple in the user's extra game data slot 2.
    constexpr uint32_t kMultipleSlot = 2;
    const GameUser* own = GetOwnUser();
    // The stored multiple is rounded down to a level; for example, 350 gives level 21 (300).
    return own ? MultipleIndexAtOrBelow(own->GetGameExtData(kMultipleSlot)) : 0;
}

uint16_t GameClient::GetUsableMultipleIndex() const
{
    const uint16_t mine = GetMyMultipleIndex();
    // Multiples are compared, not levels. For example, level 21 (300) against a maximum of level
    // 12 (500) stays 21, although 21 > 12.
    return CannonMultiple(mine) >= CannonMultiple(maxMultipleIndex_) ? maxMultipleIndex_ : mine;
}

void GameClient::OnGameMessage(ClientPacket& packet)
{
    ByteArchive ar(packet);
    switch (packet.GetSubId()) {
    case kMsgSeatScoreAdd: {
        const uint16_t chair = ar.U16();
        const int64_t score = ar.I64();
        const uint32_t added = ar.U32();
        // A chair outside the array still reaches the signal; only the cached score is skipped.
        if (chair < kChairCount)
            seatScores_[chair] = score;
        sigSeatScoreAdd_(chair, score, added);
        break;
    }
    case kMsgCannonChanged: {
        const uint16_t chair = ar.U16();
        const uint16_t level = ar.U16();
        // Handlers compare the new level with the one still stored.
        sigCannonChanged_(chair, level);
        if (chair < kChairCount)
            seatCannonLevels_[chair] = level;
        break;
    }
    case kMsgUserFire: {
        const uint16_t chair = ar.U16();
        const uint32_t bullet = ar.U32();
        const uint16_t angle = ar.U16();
        const int64_t score = ar.I64();
        const uint32_t extra = ar.U32();
        if (chair < kChairCount)
            seatScores_[chair] = score;
        sigUserFire_(chair, angle, bullet, score, extra);
        break;
    }
    case kMsgCatchFish: {
        const uint16_t chair = ar.U16();
        const uint32_t first = ar.U32();
        const uint32_t total = ar.U32();
        const uint32_t divisor = ar.U32();
        // Chair 6 still goes through: the server uses it for catches of nobody's seat.
        if (chair > kChairCount)
            break;
        // The fish list is read only after the chair passes the check, so a rejected chair leaves
        // the rest of the message unread.
        std::vector<tagCatchFish> fish;
        ar.ReadMapRecordVector(fish);
        sigCatchFish_(chair, first, fish, total, divisor);
        break;
    }
    case kMsgLockTarget: {
        const uint16_t chair = ar.U16();
        const uint32_t fish = ar.U32();
        sigLockTarget_(chair, fish);
        break;
    }
    case kMsgOwnBalance: {
        const uint32_t first = ar.U32();
        const uint32_t bullets = ar.U32();
        const int64_t gold = ar.I64();
        sigOwnBalance_(first, bullets, gold);
        break;
    }
    case kMsgVersionCheck:
        sigVersionCheck_(ar.Bool());
        break;
    case kMsgSeatCannonState: {
        const uint16_t chair = ar.U16();
        const uint16_t state = ar.U16();
        // Only the four lower seats can hold a special cannon.
        if (chair < 4)
            seatCannonStates_[chair] = static_cast<int16_t>(state);
        sigSeatCannonState_(chair, state);
        break;
    }
    case kMsgCannonUnlocked: {
        const uint16_t chair = ar.U16();
        const uint16_t level = ar.U16();
        // Unlike the cannon state message, an out-of-range chair or level here sends no signal at
        // all.
        if (chair < 4 && level < kCannonLevelCount) {
            seatCannonLevels_[chair] = level;
            sigCannonUnlocked_(chair, level);
        }
        break;
    }
    case kMsgRuneUsed: {
        const uint16_t chair = ar.U16();
        const uint32_t item = ar.U32();
        sigRuneUsed_(chair, item);
        break;
    }
    case kMsgSceneSwitch:
        // The number is kept because the scene signal from OnSceneMessage reports it too.
        sceneNumber_ = ar.U16();
        sigSceneSwitch_(sceneNumber_);
        break;
    case kMsgFishBatch: {
        const uint16_t count = ar.U16();
        // The whole batch or none of it: a cut-off batch is dropped before any fish spawns.
        ar.Require(size_t(count) * kFishRecordSize);
        // Each entry is a fish record followed by a u32 delay and a u16 group.
        for (uint16_t i = 0; i < count; ++i) {
            const FishRecord f = ReadFish(ar);
            const uint32_t delay = ar.U32();
            const uint16_t group = ar.U16();
            sigFishAdded_(f.id, f.kind, f.path, f.transform, f.x, f.y, delay, group);
        }
        break;
    }
    case kMsg103:
        sigMsg103_(ar.U16());
        break;
    case kMsgMatchInfo: {
        const uint32_t a = ar.U32();
        const uint32_t b = ar.U32();
        sigMatchInfo_(a, b);
        break;
    }
    case kMsgSeatScoreSet: {
        const uint16_t chair = ar.U16();
        const int64_t score = ar.I64();
        sigSeatScoreSet_(chair, score);
        break;
    }
    case kMsg106:
    case kMsgSeatPatches: {
        const uint16_t chair = ar.U16();
        const uint32_t count = ar.U32();
        // Both sub ids share this layout and the cached count but fire different signals. An
        // out-of-range chair fires neither.
        if (chair < kChairCount) {
            seatPatches_[chair] = count;
            if (packet.GetSubId() == kMsg106)
                sigMsg106_(chair, count);
            else
                sigSeatPatches_(chair, count);
        }
        break;
    }
    case kMsgMissionStart: {
        const uint32_t time = ar.U32();
        std::vector<tagMissionFish> fish;
        ar.ReadQuadVector(fish);
        // The full u32 is cached, but the signal gets only its low 16 bits; for example, 70000
        // signals as 4464.
        missionTime_ = time;
        sigMissionStart_(static_cast<uint16_t>(time), fish);
        break;
    }
    case kMsgMissionProgress: {
        const uint16_t chair = ar.U16();
        std::vector<tagMissionFish> fish;
        ar.ReadQuadVector(fish);
        sigMissionProgress_(chair, fish);
        break;
    }
    case kMsgMissionEnd:
        sigMissionEnd_(ar.U16());
        break;
    case kMsgMissionRanks:
        ReadBlock(ar, missionRanks_);
        // The signal receives a pointer into the cached array, which keeps its data until the next
        // ranks message or scene record.
        sigMissionRanks_(missionRanks_.data());
        break;
    case kMsgLowestMultiple:
        // A value that is no multiple in the table maps to level 1. Only the minimum changes, with
        // no check against the maximum.
        minMultipleIndex_ = MultipleIndexOfValue(ar.U16());
        break;
    case kMsgSeatNumbersAdd: {
        const uint16_t chair = ar.U16();
        const uint32_t which = ar.U32();
        const uint32_t amount = ar.U32();
        sigSeatNumbersAdd_(chair, which, amount);
        break;
    }
    case kMsgMissionReward:
        sigMissionReward_(ar.U16());
        break;
    case kMsgMissionExpand:
        sigMissionExpandUpdate_(ar.U32());
        break;
    case kMsgLotteryResult:
        sigLotteryResult_(ar.U8());
        break;
    case kMsgLotteryPoints: {
        const uint32_t points = ar.U32();
        const uint32_t count = ar.U32();
        lotteryPoints_ = points;
        lotteryFishCount_ = count;
        // The signal takes the count as a byte, so 300 arrives as 44.
        sigLotteryPoints_(points, static_cast<uint8_t>(count));
        break;
    }
    case kMsgFishTide: {
        const FishRecord f = ReadFish(ar);
        // A tide fish arrives without delay or group, so fixed tide constants are used.
        sigFishAdded_(f.id, f.kind, f.path, f.transform, f.x, f.y, kTideFishDelayMs, kTideFishGroup);
        sigFishTideWarning_();
        break;
    }
    case kMsgSummonFish: {
        const uint16_t chair = ar.U16();
        const FishRecord f = ReadFish(ar);
        sigSummonFish_(chair, f.id, f.kind, f.path, f.transform, f.x, f.y);
        break;
    }
    default:
        // Unknown sub ids are ignored without reading the body.
        break;
    }
}

void GameClient::OnSceneMessage(ClientPacket& packet)
{
    try {
        ReadSceneRecord(packet);
    } catch (const ByteArchiveException& e) {
        // A short record keeps what it had; the scene is still shown.
        DebugLog("scene record cut short: " + e.Describe());
    }
    // This fires after a caught failure too, with whatever the arrays held at that point.
    sigGameScene_(sceneNumber_, seatScores_.data(), seatCannonLevels_.data());
}

void GameClient::ReadSceneRecord(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sceneFirstValue_ = ar.U32();
    sceneNumber_ = ar.U16();
    const uint16_t fishCount = ar.U16();
    ar.Require(size_t(fishCount) * kFishRecordSize);
    // Fish are signalled while the record is read, so those before a later failure have already
    // spawned.
    for (uint16_t i = 0; i < fishCount; ++i) {
        const FishRecord f = ReadFish(ar);
        const uint32_t delay = ar.U32();
        const uint16_t group = ar.U16();
        sigFishAdded_(f.id, f.kind, f.path, f.transform, f.x, f.y, delay, group);
    }
    payMode_ = ar.U16();
    shotPriceUnit_ = ar.U32();

    // Servers differ in this middle stretch; a failure here is skipped over.
    try {
        idleInterval_ = ar.U32();
        ReadBlock(ar, seatScores_);
        ReadBlock(ar, seatCannonLevels_);
        ReadBlock(ar, seatCannonStates_);
        ReadBlock(ar, seatBytes_);
        // Two u32 values are read and discarded to keep the following fields aligned.
        ar.U32();
        ar.U32();
        sceneText_ = ar.String();
        taskUrl_ = ar.String();
        sceneValue_ = ar.U16();
    } catch (const ByteArchiveException& e) {
        DebugLog("scene record middle skipped: " + e.Describe());
    } catch (const std::exception& e) {
        DebugLog(std::string("scene record middle skipped: ") + e.what());
    }

    hitFishLimit_ = ar.U16();
    int64_t highest = ar.U16();
    sceneFlag_ = ar.U8();
    int64_t lowest = ar.U16();
    int64_t deflt = ar.U16();
    // The limits are ordered so that lowest is at most highest and the default lies between them.
    // For example, highest 500, lowest 1000 and default 50 give lowest 500 and default 500.
    if (lowest > highest)
        lowest = highest;
    if (deflt < lowest)
        deflt = lowest;
    if (deflt > highest)
        deflt = highest;
    // As with the lowest multiple message, a value missing from the table becomes level 1.
    maxMultipleIndex_ = MultipleIndexOfValue(highest);
    minMultipleIndex_ = MultipleIndexOfValue(lowest);
    defaultMultipleIndex_ = MultipleIndexOfValue(deflt);

    ReadBlock(ar, seatPatches_);
    for (auto& count : runeCounts_)
        count = ar.U32();

    missionActive_ = ar.U8();
    const uint16_t missionChair = ar.U16();
    if (missionActive_ && missionChair < kChairCount) {
        const uint32_t time = ar.U32();
        std::vector<tagMissionFish> fish;
        ar.ReadQuadVector(fish);
        missionTime_ = time;
        sigMissionStart_(static_cast<uint16_t>(time), fish);
    }

    // Here the count comes before the points, the reverse of the lottery points message.
    const uint32_t lotteryCount = ar.U32();
    const uint32_t lotteryPoints = ar.U32();
    lotteryFishCount_ = lotteryCount;
    lotteryPoints_ = lotteryPoints;
    sigLotteryPoints_(lotteryPoints, static_cast<uint8_t>(lotteryCount));

    std::vector<uint16_t> kinds;
    ar.ReadU16Vector(kinds);
    // The list replaces the previous one instead of adding to it.
    fishBookKinds_ = std::move(kinds);
}

// --- requests ----------------------------------------------------------------

void GameClient::SendWealth(uint32_t value)
{
    // A zero value is never sent.
    if (value == 0)
        return;
    ClientPacket p(0, 0, kReqWealth);
    ByteArchive(p).WriteU32(value);
    Send(p);
}

void GameClient::SendCannonMultiple(uint16_t index)
{
    // An out-of-range level is dropped. Otherwise it is clamped by multiple, first to the maximum
    // and then to the minimum, so the minimum wins if the limits cross. For example, level 13
    // (1000) with a maximum of level 12 (500) sends 12.
    if (index >= kCannonLevelCount)
        return;
    if (CannonMultiple(maxMultipleIndex_) < CannonMultiple(index))
        index = maxMultipleIndex_;
    if (CannonMultiple(index) < CannonMultiple(minMultipleIndex_))
        index = minMultipleIndex_;
    ClientPacket p(0, 0, kReqCannonMultiple);
    ByteArchive(p).WriteU16(index);
    Send(p);
}

void GameClient::SendFire(uint32_t bulletId, uint16_t angle)
{
    ClientPacket p(0, 0, kReqFire);
    ByteArchive(p).WriteU32(bulletId).WriteU16(angle);
    Send(p);
}

void GameClient::SendHitFish(uint32_t bulletId, uint16_t bulletLevel, uint16_t /*angle*/,
                             const std::vector<uint32_t>& hitFish, uint32_t markedFishId,
                             const std::vector<uint32_t>& /*secondList*/,
                             const std::vector<uint32_t>& kindFish)
{
    ClientPacket p(0, 0, kReqHitFish);
    ByteArchive ar(p);
    // The hit list is cut to the limit from the scene record, and the count matches what is
    // written; for example, limit 5 with 8 hits sends 5.
    const size_t hits = std::min<size_t>(hitFish.size(), hitFishLimit_);
    ar.WriteU32(bulletId).WriteU16(bulletLevel).WriteU16(static_cast<uint32_t>(hits));
    for (size_t i = 0; i < hits; ++i)
        ar.WriteU32(hitFish[i]);
    // The marked fish follows the hits and precedes the kind list.
    ar.WriteU32(markedFishId);
    // The count is a u16 on the wire; a longer list is cut rather than miscounted.
    const size_t kinds = std::min<size_t>(kindFish.size(), 0xFFFF);
    ar.WriteU16(static_cast<uint32_t>(kinds));
    for (size_t i = 0; i < kinds; ++i)
        ar.WriteU32(kindFish[i]);
    Send(p);
}

void GameClient::SendLockFish(uint32_t fishId)
{
    ClientPacket p(0, 0, kReqLockFish);
    ByteArchive(p).WriteU32(fishId);
    Send(p);
}

void GameClient::SendMatchNotify()
{
    ClientPacket p(0, 0, kReqMatchNotify);
    // The request has an empty body; the sub id alone carries it.
    Send(p);
}

void GameClient::SendMatchValue(uint32_t value)
{
    ClientPacket p(0, 0, kReqMatchValue);
    ByteArchive(p).WriteU32(value);
    Send(p);
}

void GameClient::SendUnlockCannon(uint16_t level)
{
    ClientPacket p(0, 0, kReqUnlockCannon);
    ByteArchive(p).WriteU16(level);
    Send(p);
}

void GameClient::SendUseItem(uint32_t itemId)
{
    ClientPacket p(0, 0, kReqUseItem);
    ByteArchive(p).WriteU32(itemId);
    Send(p);
}

void GameClient::SendMissionRequest(uint16_t value)
{
    ClientPacket p(0, 0, kReqMission);
    ByteArchive(p).WriteU16(value);
    Send(p);
}

void GameClient::SendLotteryDraw(uint8_t choice)
{
    ClientPacket p(0, 0, kReqLotteryDraw);
    ByteArchive(p).WriteU8(choice);
    Send(p);
}
