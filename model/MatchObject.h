/*
 * Declares the score record one user has in a match instance. The user id and instance are fixed
 * at construction, and nine wire fields are read by Read with one change bit each. The record also
 * links to the user it is paired with. MatchInstance, a friend, sets that link when AddUser pairs
 * a user whose id matches this record and clears it on removal. The user's matchObject_ is the
 * other end of the link.
 */
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

class ByteArchive;
class GameUser;
class MatchInstance;

// One user's score record in a match instance; owned by the instance.
class MatchObject {
public:
    // There are nine bits, one for each of fields 0 to 8 in Read; each of the three round scores
    // takes its own bit.
    static constexpr uint32_t kFieldCount = 9;

    MatchObject(uint32_t userId, MatchInstance* instance);
    MatchObject(const MatchObject&) = delete;
    MatchObject& operator=(const MatchObject&) = delete;
    virtual ~MatchObject();

    uint32_t GetUserId() const { return userId_; }
    const std::string& GetName() const { return name_; }
    int32_t GetValue1() const { return value1_; }
    int32_t GetValue2() const { return value2_; }
    int32_t GetValue3() const { return value3_; }
    // A round outside 0 to 2 reads as 0 instead of indexing past the array.
    int32_t GetRoundScore(uint32_t i) const { return i < 3 ? roundScores_[i] : 0; }
    uint16_t GetFreeChallengeUsed() const { return freeUsed_; }
    uint16_t GetPayChallengeUsed() const { return payUsed_; }
    // The range check avoids the std::out_of_range that bitset::test throws for an index of 9 or
    // more.
    bool IsChanged(uint32_t field) const { return field < kFieldCount && changed_.test(field); }
    void ClearChanged() { changed_.reset(); }
    GameUser* GetUser() const { return user_; }
    MatchInstance* GetInstance() const { return instance_; }

    // The field-mask record after the key; unknown fields are skipped by their size.
    void Read(ByteArchive& ar);

private:
    friend class MatchInstance;

    uint32_t userId_;
    std::string name_;
    int32_t value1_ = 0;
    int32_t value2_ = 0;
    int32_t value3_ = 0;
    int32_t roundScores_[3] = {};
    uint16_t freeUsed_ = 0;
    uint16_t payUsed_ = 0;
    std::bitset<kFieldCount> changed_;
    // This stays null until AddUser pairs a user whose id equals userId_.
    GameUser* user_ = nullptr;
    MatchInstance* instance_;
};
