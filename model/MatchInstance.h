/*
 * Declares a match instance. It holds status and stage timing set from the room, two change bits
 * for values the room updates, the users taking part, and the teams and score objects it owns
 * through unique_ptr. Users are plain pointers that the instance does not own. The Lifetime member
 * lets other code hold a weak handle that tells whether the instance still exists. Copying is
 * deleted, so the back-links from users, teams and objects name exactly one instance.
 */
#pragma once
#include "model/Lifetime.h"
#include <cstdint>
#include <memory>
#include <vector>

class GameUser;
class Match;
class MatchGameTeam;
class MatchObject;

// One numbered run of a match; owned by its match.
class MatchInstance {
public:
    // This value means no matching stage. It is the initial value and the one Reset restores.
    static constexpr uint8_t kNoMatchingStage = 255;
    static constexpr uint32_t kMatchFlagCounted = 0x2; // users with this match flag are "flagged"
    // These are bit positions in changedValues_. TestFlag accepts only these two, 0 and 1.
    static constexpr uint32_t kChangedLoseScore = 0;
    static constexpr uint32_t kChangedMatchingUserCount = 1;
    static constexpr uint32_t kStageRunning = 3;

    MatchInstance(uint16_t index, Match* match);
    MatchInstance(const MatchInstance&) = delete;
    MatchInstance& operator=(const MatchInstance&) = delete;
    virtual ~MatchInstance();

    uint16_t GetIndex() const { return index_; }
    int64_t GetBeginTime() const { return beginTime_; }
    uint32_t GetPreviousStatus() const { return previousStatus_; }
    uint32_t GetMatchStatus() const { return status_; }
    // The stage is the low byte of the status; for example, status 0x0103 gives stage 3, which is
    // kStageRunning.
    uint32_t GetMatchStage() const { return status_ & 0xFF; }
    int64_t GetMatchStageBeginTime() const { return matchStageBegin_; }
    int64_t GetMatchStageEndTime() const { return matchStageEnd_; }
    uint8_t GetMatchingStageIndex() const { return matchingStageIndex_; }
    int64_t GetMatchingStageBeginTime() const { return matchingStageBegin_; }
    int64_t GetMatchingStageEndTime() const { return matchingStageEnd_; }
    int32_t GetLoseScore() const { return loseScore_; }
    // This returns the raw stored value; GetMatchingUserCount instead derives a count when this is
    // 0.
    int32_t GetStoredMatchingUserCount() const { return matchingUserCount_; }
    // Any bit of 2 or more reads as false instead of shifting past the two bits in use.
    bool TestFlag(uint32_t bit) const { return bit < 2 && ((changedValues_ >> bit) & 1); }
    // This counts every user in the instance, flagged ones included.
    uint32_t GetMatcherCount() const { return static_cast<uint32_t>(users_.size()); }
    const std::vector<GameUser*>& GetUsers() const { return users_; }
    int32_t GetFlaggedUserCount() const { return flaggedUsers_; }
    uint32_t GetMatchingUserCount() const;
    const std::vector<std::unique_ptr<MatchGameTeam>>& GetTeams() const { return teams_; }
    const std::vector<std::unique_ptr<MatchObject>>& GetMatchObjects() const { return objects_; }
    uint32_t GetMatchObjectCount() const { return static_cast<uint32_t>(objects_.size()); }
    Match* GetMatch() const { return match_; }

    uint32_t GetMatchStageRemainSeconds() const;
    uint32_t GetMatchingStageRemainSeconds() const;
    int64_t GetMatchStageElapseSeconds() const;
    int64_t GetMatchingStageElapseSeconds() const;

    // Room message 802.
    void SetStatus(uint32_t status);
    // The setters store values as given without checking that begin precedes end. The remaining
    // and elapsed getters clamp at 0.
    void SetMatchingStageIndex(uint8_t index) { matchingStageIndex_ = index; }
    void SetMatchStageTimes(int64_t begin, int64_t end) { matchStageBegin_ = begin; matchStageEnd_ = end; }
    void SetMatchingStageTimes(int64_t begin, int64_t end) { matchingStageBegin_ = begin; matchingStageEnd_ = end; }
    // Room messages 806 and 808: stored and marked changed for the signal.
    void SetMatchingUserCount(int32_t count);
    void SetLoseScore(int32_t score);
    void ClearChangedValues() { changedValues_ = 0; }
    // Key 125 while in the instance: the counted match flag went on (+1) or off (-1).
    void AdjustFlaggedUsers(int delta) { flaggedUsers_ += delta; }

    void AddUser(GameUser* user);
    void RemoveUser(GameUser* user);
    // Reset empties users, teams and objects and zeroes times, counts and change bits. It does not
    // touch status_, index_ or match_.
    void Reset();

    MatchObject* FindMatchObject(uint32_t userId) const;
    MatchGameTeam* FindTeam(uint32_t teamId) const;
    MatchGameTeam* AddTeam(std::unique_ptr<MatchGameTeam> team);
    MatchObject* AddObject(std::unique_ptr<MatchObject> object);
    bool RemoveTeam(MatchGameTeam* team);
    bool RemoveObject(MatchObject* object);

    // Expires when this object is deleted.
    std::weak_ptr<const void> GetLifetime() const { return lifetime_.Get(); }

private:
    Lifetime lifetime_;
    void UnlinkTeam(MatchGameTeam* team);
    void UnlinkObject(MatchObject* object);
    int64_t Now() const;

    uint16_t index_;
    int64_t beginTime_ = 0;
    uint32_t previousStatus_ = 0;
    uint32_t status_ = 0;
    int64_t matchStageBegin_ = 0;
    int64_t matchStageEnd_ = 0;
    // kNoMatchingStage is the initial value and the one Reset restores.
    uint8_t matchingStageIndex_ = kNoMatchingStage;
    int64_t matchingStageBegin_ = 0;
    int64_t matchingStageEnd_ = 0;
    int32_t loseScore_ = 0;
    // A value of 0 makes GetMatchingUserCount fall back to the derived count.
    int32_t matchingUserCount_ = 0;
    uint32_t changedValues_ = 0;
    std::vector<GameUser*> users_;
    // This is signed; it is adjusted by AddUser, RemoveUser and AdjustFlaggedUsers.
    int32_t flaggedUsers_ = 0;
    std::vector<std::unique_ptr<MatchGameTeam>> teams_;
    std::vector<std::unique_ptr<MatchObject>> objects_;
    // This may be null; Now and AddUser check it before use.
    Match* match_;
};
