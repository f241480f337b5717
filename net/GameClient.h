/*
 * Declares the fish-game client, layered on GameFrame. Server traffic enters through the two
 * overrides, OnGameMessage and OnSceneMessage. What they decode is held in fixed per-chair arrays
 * and scalar fields that the const getters read, and is announced through one GameSignal member
 * per event, reached by its matching Sig accessor. Requests leave through the Send methods, which
 * all share the private Send and so GameFrame's outgoing path. The signature list at the top is
 * expanded with TC_EXTERN_UNLOCKED_SIGNAL and has to cover every signature of the GameSignal
 * members.
 */
#pragma once
#include "net/CannonMultipleTable.h"
#include "net/GameFrame.h"
#include "net/tagCatchFish.h"
#include "net/tagMissionFish.h"

#include "base/SignalTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The fish-game signals' types, compiled once (GameClient.cpp).
#define TC_GAME_CLIENT_SIGNALS(X) \
    X(void()) \
    X(void(bool)) \
    X(void(const uint16_t*)) \
    X(void(uint16_t)) \
    X(void(uint16_t, const int64_t*, const uint16_t*)) \
    X(void(uint16_t, const std::vector<tagMissionFish>&)) \
    X(void(uint16_t, int64_t)) \
    X(void(uint16_t, int64_t, uint32_t)) \
    X(void(uint16_t, uint16_t)) \
    X(void(uint16_t, uint16_t, uint32_t, int64_t, uint32_t)) \
    X(void(uint16_t, uint32_t)) \
    X(void(uint16_t, uint32_t, const std::map<uint32_t, uint32_t>&)) \
    X(void(uint16_t, uint32_t, const std::vector<tagCatchFish>&, uint32_t, uint32_t)) \
    X(void(uint16_t, uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t)) \
    X(void(uint16_t, uint32_t, uint32_t)) \
    X(void(uint32_t)) \
    X(void(uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint32_t, uint16_t)) \
    X(void(uint32_t, uint32_t)) \
    X(void(uint32_t, uint32_t, int64_t)) \
    X(void(uint32_t, uint8_t)) \
    X(void(uint8_t))
// Applies TC_EXTERN_UNLOCKED_SIGNAL to each of the 21 listed signatures. These are exactly the
// distinct signatures of the 30 GameSignal members below, several of which share one, so a member
// with a new signature belongs in the list too.
TC_GAME_CLIENT_SIGNALS(TC_EXTERN_UNLOCKED_SIGNAL)

// The fish-game client: decodes the game server's messages into per-chair state
// and signals, and builds the client's requests.
class GameClient : public GameFrame {
public:
    // Fish-game signals run on the UI thread only, so they skip the locking.
    template <class Sig>
    using GameSignal = tcsignals::Unlocked<Sig>;

    // Sizes every per-chair array below and bounds the chair argument of the per-chair getters.
    static constexpr uint16_t kChairCount = 6;
    static constexpr uint16_t kDefaultHitFishLimit = 5;
    static constexpr uint32_t kTideFishDelayMs = 7000;
    static constexpr uint16_t kTideFishGroup = 0xFFFF;
    // Bytes of one fish record in a batch: id, kind, path, transform, x, y, delay, group.
    static constexpr size_t kFishRecordSize = 22;

    // Game message ids (server to client).
    enum GameMsg : uint16_t {
        kMsgSeatScoreAdd = 1,
        kMsgCannonChanged = 2,
        kMsgUserFire = 3,
        kMsgCatchFish = 4,
        kMsgLockTarget = 5,
        kMsgOwnBalance = 7,
        kMsgVersionCheck = 8,
        kMsgSeatCannonState = 9,
        kMsgCannonUnlocked = 10,
        kMsgRuneUsed = 13,
        kMsgSceneSwitch = 101,
        kMsgFishBatch = 102,
        kMsg103 = 103,
        kMsgMatchInfo = 104,
        kMsgSeatScoreSet = 105,
        kMsg106 = 106,
        kMsgMissionStart = 107,
        kMsgMissionProgress = 108,
        kMsgMissionEnd = 109,
        kMsgMissionRanks = 110,
        kMsgSeatPatches = 111,
        kMsgLowestMultiple = 112,
        kMsgSeatNumbersAdd = 113,
        kMsgMissionReward = 114,
        kMsgMissionExpand = 115,
        kMsgLotteryResult = 120,
        kMsgLotteryPoints = 121,
        kMsgFishTide = 130,
        kMsgSummonFish = 131,
    };

    // Request ids (client to server).
    enum Request : uint16_t {
        kReqWealth = 1,
        kReqCannonMultiple = 2,
        kReqFire = 3,
        kReqHitFish = 4,
        kReqLockFish = 5,
        kReqMatchNotify = 6,
        kReqMatchValue = 7,
        kReqUnlockCannon = 10,
        kReqUseItem = 13,
        kReqMission = 14,
        kReqLotteryDraw = 120,
    };

    explicit GameClient(GameIpcSession& session);
    GameClient(GameFrameLink& link, GameUser* ownUser);
    ~GameClient() override;

    // --- signals -------------------------------------------------------------
    GameSignal<void(uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint32_t, uint16_t)>&
    SigFishAdded() { return sigFishAdded_; }
    GameSignal<void(uint16_t, int64_t, uint32_t)>& SigSeatScoreAdd() { return sigSeatScoreAdd_; }
    GameSignal<void(uint16_t, uint16_t)>& SigCannonChanged() { return sigCannonChanged_; }
    GameSignal<void(uint16_t, uint16_t, uint32_t, int64_t, uint32_t)>& SigUserFire() { return sigUserFire_; }
    GameSignal<void(uint16_t)>& SigSceneSwitch() { return sigSceneSwitch_; }
    GameSignal<void(uint16_t, uint32_t, const std::map<uint32_t, uint32_t>&)>& SigMultiCatch() { return sigMultiCatch_; }
    GameSignal<void(uint16_t)>& SigMsg103() { return sigMsg103_; }
    GameSignal<void(uint32_t, uint32_t)>& SigMatchInfo() { return sigMatchInfo_; }
    GameSignal<void(uint16_t, int64_t)>& SigSeatScoreSet() { return sigSeatScoreSet_; }
    GameSignal<void(uint16_t, uint32_t)>& SigMsg106() { return sigMsg106_; }
    GameSignal<void(uint16_t, uint32_t)>& SigSeatPatches() { return sigSeatPatches_; }
    GameSignal<void(uint16_t, uint32_t)>& SigLockTarget() { return sigLockTarget_; }
    GameSignal<void(uint32_t, uint32_t, int64_t)>& SigOwnBalance() { return sigOwnBalance_; }
    GameSignal<void(bool)>& SigVersionCheck() { return sigVersionCheck_; }
    GameSignal<void(uint16_t, uint16_t)>& SigSeatCannonState() { return sigSeatCannonState_; }
    GameSignal<void(uint16_t, uint16_t)>& SigCannonUnlocked() { return sigCannonUnlocked_; }
    GameSignal<void(uint16_t, uint32_t)>& SigRuneUsed() { return sigRuneUsed_; }
    GameSignal<void(uint16_t, uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t)>&
    SigSummonFish() { return sigSummonFish_; }
    GameSignal<void(uint16_t, const int64_t*, const uint16_t*)>& SigGameScene() { return sigGameScene_; }
    GameSignal<void(uint16_t, const std::vector<tagMissionFish>&)>& SigMissionStart() { return sigMissionStart_; }
    GameSignal<void(uint16_t, const std::vector<tagMissionFish>&)>& SigMissionProgress() { return sigMissionProgress_; }
    GameSignal<void(const uint16_t*)>& SigMissionRanks() { return sigMissionRanks_; }
    GameSignal<void(uint16_t)>& SigMissionEnd() { return sigMissionEnd_; }
    GameSignal<void()>& SigFishTideWarning() { return sigFishTideWarning_; }
    GameSignal<void(uint16_t, uint32_t, const std::vector<tagCatchFish>&, uint32_t, uint32_t)>&
    SigCatchFish() { return sigCatchFish_; }
    GameSignal<void(uint32_t, uint8_t)>& SigLotteryPoints() { return sigLotteryPoints_; }
    GameSignal<void(uint8_t)>& SigLotteryResult() { return sigLotteryResult_; }
    GameSignal<void(uint16_t)>& SigMissionReward() { return sigMissionReward_; }
    GameSignal<void(uint16_t, uint32_t, uint32_t)>& SigSeatNumbersAdd() { return sigSeatNumbersAdd_; }
    GameSignal<void(uint32_t)>& SigMissionExpandUpdate() { return sigMissionExpandUpdate_; }

    // --- state ---------------------------------------------------------------
    int64_t GetSeatScore(uint16_t chair) const { return chair < kChairCount ? seatScores_[chair] : 0; }
    int64_t GetMyScore() const;
    // Every per-chair getter checks the chair against kChairCount first. Chair 5 reads index 5,
    // while chair 6 or above returns 0 instead of reading past the array, so 0 can also mean out
    // of range.
    uint32_t GetSeatPatches(uint16_t chair) const { return chair < kChairCount ? seatPatches_[chair] : 0; }
    // An in-range chair whose state was never set reads -1, the initial value of
    // seatCannonStates_, while an out-of-range chair reads 0.
    int16_t GetSeatCannonState(uint16_t chair) const { return chair < kChairCount ? seatCannonStates_[chair] : 0; }
    uint16_t GetSeatCannonLevel(uint16_t chair) const { return chair < kChairCount ? seatCannonLevels_[chair] : 0; }
    // The four rune getters read fixed slots of runeCounts_ in the order its comment gives: 0
    // freeze, 1 rapid fire, 2 lock, 3 summon.
    uint32_t GetRuneFreezeCount() const { return runeCounts_[0]; }
    uint32_t GetRuneRapidCount() const { return runeCounts_[1]; }
    uint32_t GetRuneLockCount() const { return runeCounts_[2]; }
    uint32_t GetRuneSummonCount() const { return runeCounts_[3]; }
    uint16_t GetPayMode() const { return payMode_; }
    uint32_t GetShotPriceUnit() const { return shotPriceUnit_; }
    uint32_t GetIdleInterval() const { return idleInterval_; }
    uint16_t GetHitFishLimit() const { return hitFishLimit_; }
    uint16_t GetMaxMultipleIndex() const { return maxMultipleIndex_; }
    uint16_t GetMinMultipleIndex() const { return minMultipleIndex_; }
    uint16_t GetDefaultMultipleIndex() const { return defaultMultipleIndex_; }
    uint16_t GetSceneNumber() const { return sceneNumber_; }
    uint32_t GetMissionTime() const { return missionTime_; }
    // Points into missionRanks_, which holds kChairCount (6) entries, one per chair. The pointer
    // stays valid while this client lives and reads whatever the array holds when it is used.
    const uint16_t* GetMissionRanks() const { return missionRanks_.data(); }
    // missionActive_ is a byte, and any nonzero value counts as active.
    bool IsMissionActive() const { return missionActive_ != 0; }
    uint32_t GetLotteryPoints() const { return lotteryPoints_; }
    uint32_t GetLotteryFishCount() const { return lotteryFishCount_; }
    // Returns a copy, so later updates to taskUrl_ do not reach a string the caller already holds.
    std::string GetTaskUrl() const { return taskUrl_; }
    // Returns a reference to the member vector; it reflects later changes and must not be used
    // after the client is gone.
    const std::vector<uint16_t>& GetFishBookKinds() const { return fishBookKinds_; }

    // Multiple indices: levels of CannonMultipleTable, ordered by their multiples.
    uint16_t GetMyMultipleIndex() const;
    uint16_t GetUsableMultipleIndex() const;
    // The :: prefix reaches the free functions of the same name. Unqualified, the call inside the
    // class would find this member itself and recurse.
    uint16_t NextMultipleIndex(uint16_t index) const { return ::NextMultipleIndex(index); }
    uint16_t PrevMultipleIndex(uint16_t index) const { return ::PrevMultipleIndex(index); }

    // --- requests ------------------------------------------------------------
    void SendWealth(uint32_t value);
    void SendCannonMultiple(uint16_t index);
    void SendFire(uint32_t bulletId, uint16_t angle);
    // The angle and the second list are what the fish layer reports; the server
    // takes neither.
    void SendHitFish(uint32_t bulletId, uint16_t bulletLevel, uint16_t angle,
                     const std::vector<uint32_t>& hitFish, uint32_t markedFishId,
                     const std::vector<uint32_t>& secondList, const std::vector<uint32_t>& kindFish);
    void SendLockFish(uint32_t fishId);
    void SendMatchNotify();
    void SendMatchValue(uint32_t value);
    void SendUnlockCannon(uint16_t level);
    void SendUseItem(uint32_t itemId);
    void SendMissionRequest(uint16_t value);
    void SendLotteryDraw(uint8_t choice);

    // GameFrame reaches both hooks. When built from a session, it connects the session's
    // game-message signal straight to OnGameMessage, and DispatchTableMessage hands table messages
    // with sub id kTableScene to OnSceneMessage.
    void OnGameMessage(ClientPacket& packet) override;
    void OnSceneMessage(ClientPacket& packet) override;

private:
    void ConnectChairReset();
    void ReadSceneRecord(ClientPacket& packet);
    void ResetChair(GameUser* user, bool leaving);
    // Goes through GameFrame::SendGameMessage, which sets the main id to kGameMainId before
    // handing the packet to the link, so any main id a request carries is overwritten.
    void Send(ClientPacket& packet) { SendGameMessage(packet); }

    // Its eight parameters are 4+2+4+2+2+2+4+2 = 22 bytes wide, the same total as kFishRecordSize
    // and in the field order that constant's comment gives.
    GameSignal<void(uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint32_t, uint16_t)> sigFishAdded_;
    GameSignal<void(uint16_t, int64_t, uint32_t)> sigSeatScoreAdd_;
    GameSignal<void(uint16_t, uint16_t)> sigCannonChanged_;
    GameSignal<void(uint16_t, uint16_t, uint32_t, int64_t, uint32_t)> sigUserFire_;
    GameSignal<void(uint16_t)> sigSceneSwitch_;
    GameSignal<void(uint16_t, uint32_t, const std::map<uint32_t, uint32_t>&)> sigMultiCatch_;
    GameSignal<void(uint16_t)> sigMsg103_;
    GameSignal<void(uint32_t, uint32_t)> sigMatchInfo_;
    GameSignal<void(uint16_t, int64_t)> sigSeatScoreSet_;
    GameSignal<void(uint16_t, uint32_t)> sigMsg106_;
    GameSignal<void(uint16_t, uint32_t)> sigSeatPatches_;
    GameSignal<void(uint16_t, uint32_t)> sigLockTarget_;
    GameSignal<void(uint32_t, uint32_t, int64_t)> sigOwnBalance_;
    GameSignal<void(bool)> sigVersionCheck_;
    GameSignal<void(uint16_t, uint16_t)> sigSeatCannonState_;
    GameSignal<void(uint16_t, uint16_t)> sigCannonUnlocked_;
    GameSignal<void(uint16_t, uint32_t)> sigRuneUsed_;
    GameSignal<void(uint16_t, uint32_t, uint16_t, uint32_t, uint16_t, uint16_t, uint16_t)> sigSummonFish_;
    GameSignal<void(uint16_t, const int64_t*, const uint16_t*)> sigGameScene_;
    GameSignal<void(uint16_t, const std::vector<tagMissionFish>&)> sigMissionStart_;
    GameSignal<void(uint16_t, const std::vector<tagMissionFish>&)> sigMissionProgress_;
    GameSignal<void(const uint16_t*)> sigMissionRanks_;
    GameSignal<void(uint16_t)> sigMissionEnd_;
    GameSignal<void()> sigFishTideWarning_;
    GameSignal<void(uint16_t, uint32_t, const std::vector<tagCatchFish>&, uint32_t, uint32_t)> sigCatchFish_;
    GameSignal<void(uint32_t, uint8_t)> sigLotteryPoints_;
    GameSignal<void(uint8_t)> sigLotteryResult_;
    GameSignal<void(uint16_t)> sigMissionReward_;
    GameSignal<void(uint16_t, uint32_t, uint32_t)> sigSeatNumbersAdd_;
    GameSignal<void(uint32_t)> sigMissionExpandUpdate_;

    uint32_t sceneFirstValue_ = 0;
    std::array<int64_t, kChairCount> seatScores_{};
    std::array<uint32_t, kChairCount> seatPatches_{};
    std::array<uint32_t, 4> runeCounts_{}; // freeze, rapid fire, lock, summon
    std::array<uint16_t, kChairCount> seatCannonLevels_{};
    uint16_t payMode_ = 0;
    uint32_t shotPriceUnit_ = 1;
    uint32_t idleInterval_ = 1800000;
    // Starts at kDefaultHitFishLimit (5), which GetHitFishLimit returns until the field is
    // changed.
    uint16_t hitFishLimit_ = kDefaultHitFishLimit;
    uint16_t maxMultipleIndex_ = 13;
    uint16_t minMultipleIndex_ = 0;
    uint16_t defaultMultipleIndex_ = 0;
    uint8_t sceneFlag_ = 1;
    uint16_t sceneNumber_ = 0;
    uint32_t missionTime_ = 0;
    std::array<uint16_t, kChairCount> missionRanks_{};
    uint8_t missionActive_ = 0;
    std::vector<uint16_t> fishBookKinds_;
    std::string sceneText_;
    std::string taskUrl_;
    // Signed, unlike the other per-chair arrays, so every chair can start at -1. The brace list
    // names one -1 per chair and must grow with kChairCount, or any added chairs would start at 0.
    std::array<int16_t, kChairCount> seatCannonStates_{-1, -1, -1, -1, -1, -1};
    uint16_t sceneValue_ = 10000;
    std::array<uint8_t, kChairCount> seatBytes_{};
    uint32_t lotteryFishCount_ = 0;
    uint32_t lotteryPoints_ = 0;

    // Declared last, these are destroyed first. Since scoped_connection disconnects on
    // destruction, their slots are cut before any field or signal above goes away.
    boost::signals2::scoped_connection userEnterConn_;
    boost::signals2::scoped_connection userLeaveConn_;
};
