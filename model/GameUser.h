/*
 * Declares the room's record of one lobby user: profile and score fields filled from lobby record
 * pairs, a changed-bit set marking which of them moved, and the user's place in the room. The
 * table link (table, chair, status byte) is written both by the movement methods and, through
 * friendship, by GameTable, which keeps the reverse pointers. Match, also a friend, clears a
 * user's last-instance link directly. The status word packs a state in its low byte and flags
 * above it, and the last status keeps the word from before each change.
 */
#pragma once
#include "model/Lifetime.h"
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

class GameRoom;
class GameTable;
class MatchInstance;
class MatchGameTeam;
class MatchObject;

// One user the lobby told us about; owned by the room's user map.
class GameUser {
public:
    // Used for both the table and the last-table values when the user is at no table or has never
    // left one.
    static constexpr uint16_t kNoTable = 0xFFFF;
    static constexpr uint16_t kNoChair = 0xFFFF;
    static constexpr uint16_t kNoMatchInstance = 0xFFFF;
    // Covers bits 0 to 64; ApplyRecordValue uses bits up to 64, and IsChanged and SetChanged
    // ignore any higher bit.
    static constexpr int kChangedBits = 65;
    static constexpr int kGameExtDataCount = 8;

    // Low byte of the status word.
    enum StatusByte : uint32_t { kFree = 0, kSit = 1, kReady = 2, kLookon = 3, kPlay = 4 };
    // Flag bits above the status byte; BecomeFree and table seating change only the low byte, so
    // these survive moves.
    static constexpr uint32_t kStatusOffline = 0x100;
    static constexpr uint32_t kStatusMatchingTable = 0x200;

    // An entry of the items map, keyed by its id; SetItem replaces the whole entry for that id.
    struct Item {
        uint32_t id = 0;
        uint16_t count = 0;
        uint32_t value1 = 0;
        uint32_t value2 = 0;
    };
    // Stored in the flag-value map, keyed by its key field.
    struct FlagValue {
        uint32_t key = 0;
        uint32_t value = 0;
        bool flag = false;
    };

    GameUser(uint32_t id, GameRoom* room);
    GameUser(const GameUser&) = delete;
    GameUser& operator=(const GameUser&) = delete;
    virtual ~GameUser();

    uint32_t GetId() const { return id_; }
    // A zero number falls back to the id, so a user whose record never set key 23 reports its id.
    uint32_t GetNumber() const { return number_ ? number_ : id_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetNickName() const { return nickName_; }
    int32_t GetUserType() const { return userType_; }
    int32_t GetGender() const { return gender_; }
    uint16_t GetFaceId() const { return faceId_; }
    int32_t GetWealth() const { return wealth_; }
    int32_t GetExtraValue() const { return extraValue_; }
    int32_t GetHB() const { return hb_; }
    int32_t GetTicket() const { return ticket_; }
    int32_t GetExperience() const { return experience_; }
    uint8_t GetLevel() const { return level_; }
    int32_t GetAreaId() const { return areaId_; }
    int32_t GetGroupId() const { return groupId_; }
    int32_t GetCharm() const { return charm_; }
    int64_t GetBirthday() const { return birthday_; }
    const std::string& GetTelephone() const { return telephone_; }
    const std::string& GetEmail() const { return email_; }
    const std::string& GetAddress() const { return address_; }
    const std::string& GetIdCard() const { return idCard_; }
    const std::string& GetQQ() const { return qq_; }
    const std::string& GetCustomFace() const { return customFace_; }
    const std::string& GetSignature() const { return signature_; }
    int32_t GetTodayWealthDiff() const { return todayWealthDiff_; }
    int32_t GetContactType() const { return contactType_; }
    int32_t GetBankVerifyType() const { return bankVerifyType_; }
    uint8_t GetVipGrade() const { return vipGrade_; }
    const std::string& GetSessionKey() const { return sessionKey_; }

    GameRoom* GetRoom() const { return room_; }
    GameTable* GetTable() const { return table_; }
    uint16_t GetTableId() const;
    uint16_t GetChairId() const { return chair_; }
    uint32_t GetStatus() const { return status_; }
    uint32_t GetLastStatus() const { return lastStatus_; }
    // Only the low byte of the last status, the state before the latest change.
    uint32_t GetLastGameStatus() const { return lastStatus_ & 0xFF; }
    // Adds the status byte, the word shifted right by four, and one: a seated offline user, 0x101,
    // gives 1 + 16 + 1 = 18, and a free online user gives 1.
    uint32_t GetClientStatus() const { return (status_ & 0xFF) + (status_ >> 4) + 1; }
    bool InFree() const { return (status_ & 0xFF) == kFree; }
    bool InSit() const { return (status_ & 0xFF) == kSit; }
    bool InReady() const { return (status_ & 0xFF) == kReady; }
    bool InLookon() const { return (status_ & 0xFF) == kLookon; }
    bool InPlay() const { return (status_ & 0xFF) == kPlay; }
    bool IsOffLine() const { return (status_ & kStatusOffline) != 0; }
    bool IsMatchingTable() const { return (status_ & kStatusMatchingTable) != 0; }
    uint16_t GetLastTableId() const { return lastTableId_; }
    uint16_t GetLastChairId() const { return lastChair_; }
    int64_t GetSitDownTime() const { return sitDownTime_; }

    int32_t GetScore() const { return score_; }
    int32_t GetWinRound() const { return winRound_; }
    int32_t GetLostRound() const { return lostRound_; }
    int32_t GetDrawRound() const { return drawRound_; }
    int32_t GetFleeRound() const { return fleeRound_; }
    int32_t GetBreakRound() const { return breakRound_; }
    // The sum of the five round counters that record keys 105 to 109 or SetRoundStatistics set.
    int32_t GetPlayRound() const { return winRound_ + lostRound_ + drawRound_ + fleeRound_ + breakRound_; }
    int32_t GetYestodayScore() const { return yesterdayScore_; }
    int32_t GeDaliyScoreRank() const { return dailyScoreRank_; }
    // Indexes past the eight slots read as 0.
    int32_t GetGameExtData(uint32_t index) const { return index < kGameExtDataCount ? gameExtData_[index] : 0; }
    int32_t GetIdentity() const { return identity_; }
    // True when any bit of the mask is set, unlike the room's rule check, which needs all of them.
    bool HasRoomRight(uint32_t mask) const { return (static_cast<uint32_t>(roomRight_) & mask) != 0; }
    int32_t GetGameRight() const { return gameRight_; }
    int32_t GetAuditionCityId() const { return auditionCityId_; }
    int32_t GetAuditionRank() const { return auditionRank_; }
    int32_t GetAuditionCityRank() const { return auditionCityRank_; }
    uint32_t GetMatchFlags() const { return matchFlags_; }
    // Also any-bit, like HasRoomRight.
    bool HasMatchFlags(uint32_t mask) const { return (matchFlags_ & mask) != 0; }
    int32_t GetMatchRank() const { return matchRank_; }
    uint16_t GetMatchInstIndex() const { return matchInstIndex_; }
    int64_t GetMatchChallengeEndTime() const { return challengeEndTime_; }
    uint16_t GetValidFreeChallengeTimes() const { return validFreeChallenges_; }
    uint16_t GetValidPayChallengeTimes() const { return validPayChallenges_; }
    int32_t GetMatchFeeType() const { return matchFeeType_; }
    int32_t GetMatchFeeValue() const { return matchFeeValue_; }
    uint16_t GetMatchFeeCount() const { return matchFeeCount_; }
    MatchInstance* GetMatchInstance() const { return matchInstance_; }
    MatchInstance* GetLastMatchInstance() const { return lastMatchInstance_; }
    MatchGameTeam* GetMatchTeam() const { return matchTeam_; }
    MatchObject* GetMatchObject() const { return matchObject_; }
    int32_t GetGameTeamId() const { return gameTeamId_; }
    int32_t GetGameTeamJob() const { return gameTeamJob_; }
    const std::string& GetGameTeamName() const { return gameTeamName_; }

    const Item* FindItem(uint32_t id) const;
    const std::map<uint32_t, Item>& GetItems() const { return items_; }
    const std::map<uint32_t, FlagValue>& GetFlagValues() const { return flagValues_; }
    const std::map<uint32_t, uint16_t>& GetShortValues() const { return shortValues_; }

    // Bits 65 and above can never be set and read as false.
    bool IsChanged(uint32_t bit) const { return bit < kChangedBits && changed_.test(bit); }
    void SetChanged(uint32_t bit) { if (bit < kChangedBits) changed_.set(bit); }
    void ClearChanged() { changed_.reset(); }

    // A record's integer text, read as the C runtime's atoi reads it.
    static int32_t ParseRecordInt(const std::string& text);

    // Applies one user-record pair (key, text value); returns false for an unknown key.
    // Keys 100, 101, 103 and 125 are position and membership keys that the session handles.
    bool ApplyRecordValue(uint16_t key, const std::string& value);

    // Movement between tables; keeps the tables' chairs and watcher sets in step.
    void SitDown(uint16_t tableNumber, uint16_t chair);
    void Watch(uint16_t tableNumber, uint16_t chair);
    void LeaveTable();
    // A new status word from the lobby: the old one becomes the last status.
    void UpdateStatus(uint32_t status);
    // Unlike UpdateStatus, this overwrites the word without saving the last status.
    void SetStatus(uint32_t status) { status_ = status; }
    void ClearMatchInstanceIndex();

    // Fields the lobby handlers set directly.
    void SetNickName(const std::string& v) { nickName_ = v; }
    void SetUserType(int32_t v) { userType_ = v; }
    void SetMatchFlags(uint32_t v) { matchFlags_ = v; }
    void SetRoundStatistics(int32_t score, int32_t won, int32_t lost, int32_t drawn, int32_t fled, int32_t broken);
    void SetItem(const Item& item) { items_[item.id] = item; }
    void SetFlagValue(const FlagValue& v) { flagValues_[v.key] = v; }
    void SetShortValue(uint32_t key, uint16_t value) { shortValues_[key] = value; }

    // Expires when this object is deleted.
    std::weak_ptr<const void> GetLifetime() const { return lifetime_.Get(); }

private:
    Lifetime lifetime_;
    // GameTable writes table, chair, status and last status directly while seating, watching and
    // unlinking.
    friend class GameTable;
    // Match clears lastMatchInstance_ when it deletes its instances.
    friend class Match;
    friend class MatchInstance;
    friend class MatchGameTeam;
    friend class MatchObject;

    // Frees the user: table null, no chair, status byte 0.
    void BecomeFree();

    uint32_t id_;
    uint32_t number_ = 0;
    std::string name_;
    std::string nickName_;
    int32_t userType_ = 0;
    int32_t gender_ = 0;
    uint16_t faceId_ = 0;
    int32_t wealth_ = 0;
    int32_t extraValue_ = 0;
    int32_t hb_ = 0;
    int32_t ticket_ = 0;
    int32_t experience_ = 0;
    uint8_t level_ = 0;
    int32_t areaId_ = 0;
    int32_t groupId_ = 0;
    int32_t charm_ = 0;
    int64_t birthday_ = 0;
    std::string telephone_, email_, address_, idCard_, qq_, customFace_, signature_;
    int32_t todayWealthDiff_ = 0;
    // Starts at -1 until record key 29 arrives.
    int32_t contactType_ = -1;
    int32_t bankVerifyType_ = 0;
    uint8_t vipGrade_ = 1;
    std::string sessionKey_;
    GameRoom* room_;
    // Non-owning; while it is set, the table's chair vector or watcher set holds this user.
    GameTable* table_ = nullptr;
    // Set for watchers too, though only seated users occupy the table's chair vector.
    uint16_t chair_ = kNoChair;
    // The low byte is a StatusByte value; higher bits carry flags such as offline and matching
    // table.
    uint32_t status_ = 0;
    uint32_t lastStatus_ = 0;
    // Written from the current table and chair each time the user leaves or changes table.
    uint16_t lastTableId_ = kNoTable;
    uint16_t lastChair_ = kNoChair;
    // Seconds from std::time, set when a sit succeeds and reset to 0 on leaving.
    int64_t sitDownTime_ = 0;
    int32_t score_ = 0;
    int32_t winRound_ = 0, lostRound_ = 0, drawRound_ = 0, fleeRound_ = 0, breakRound_ = 0;
    int32_t yesterdayScore_ = 0;
    int32_t dailyScoreRank_ = 0;
    // Filled by record keys 126 to 133.
    int32_t gameExtData_[kGameExtDataCount] = {};
    int32_t identity_ = 0;
    int32_t roomRight_ = 0;
    int32_t gameRight_ = 0;
    int32_t auditionCityId_ = 0;
    int32_t auditionRank_ = 0;
    int32_t auditionCityRank_ = 0;
    uint32_t matchFlags_ = 0;
    int32_t matchRank_ = 0;
    // Holds kNoMatchInstance until set; ClearMatchInstanceIndex restores it and marks bit 34.
    uint16_t matchInstIndex_ = kNoMatchInstance;
    int64_t challengeEndTime_ = 0;
    uint16_t validFreeChallenges_ = 0;
    uint16_t validPayChallenges_ = 0;
    // Starts at 0xFFFF until record key 139 sets it.
    int32_t matchFeeType_ = 0xFFFF;
    int32_t matchFeeValue_ = 0;
    uint16_t matchFeeCount_ = 0;
    MatchInstance* matchInstance_ = nullptr;
    // Cleared by Match when it deletes its instances, so it does not point at a freed instance.
    MatchInstance* lastMatchInstance_ = nullptr;
    MatchGameTeam* matchTeam_ = nullptr;
    MatchObject* matchObject_ = nullptr;
    int32_t gameTeamId_ = 0;
    int32_t gameTeamJob_ = 0;
    std::string gameTeamName_;
    std::map<uint32_t, Item> items_;
    std::map<uint32_t, FlagValue> flagValues_;
    std::map<uint32_t, uint16_t> shortValues_;
    // One bit per changed-field number used by ApplyRecordValue and SetRoundStatistics.
    std::bitset<kChangedBits> changed_;
};
