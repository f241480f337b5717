/*
 * Declares a team record of a match instance. Its id and instance are fixed at construction, five
 * wire fields are filled by Read, and a change mask has one bit per field. The member list holds
 * plain pointers to users, which the team does not own. MatchInstance, as a friend, edits members_
 * directly and keeps each member's matchTeam_ back-link in step with it. Copying is deleted, so a
 * user's back-link can name only one team object.
 */
#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

class ByteArchive;
class GameUser;
class MatchInstance;

// A team of a match instance; owned by the instance.
class MatchGameTeam {
public:
    static constexpr uint32_t kFieldCount = 5;

    MatchGameTeam(uint32_t id, MatchInstance* instance);
    MatchGameTeam(const MatchGameTeam&) = delete;
    MatchGameTeam& operator=(const MatchGameTeam&) = delete;
    virtual ~MatchGameTeam();

    uint32_t GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    uint32_t GetValue1() const { return value1_; }
    uint16_t GetValue2() const { return value2_; }
    uint32_t GetValue3() const { return value3_; }
    uint32_t GetValue4() const { return value4_; }
    // The range check matters because bitset::test throws std::out_of_range for an index of
    // kFieldCount or more; here such a field just reads as unchanged.
    bool IsChanged(uint32_t field) const { return field < kFieldCount && changed_.test(field); }
    void ClearChanged() { changed_.reset(); }
    MatchInstance* GetInstance() const { return instance_; }
    const std::vector<GameUser*>& GetMembers() const { return members_; }

    // The field-mask record after the key; unknown fields are skipped by their size.
    void Read(ByteArchive& ar);

private:
    friend class MatchInstance;

    uint32_t id_;
    std::string name_;
    uint32_t value1_ = 0;
    uint16_t value2_ = 0;
    uint32_t value3_ = 0;
    uint32_t value4_ = 0;
    std::bitset<kFieldCount> changed_;
    MatchInstance* instance_;
    std::vector<GameUser*> members_;
};
