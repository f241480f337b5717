/*
 * Declares a room's match: the definition received once from the room server, a vector of
 * zero-filled matching stages sized from that definition, and the owned instances with a
 * non-owning pointer to the current prepare instance. Instances exist only after SetInstanceCount.
 * OnInstanceStageChanged must be told of each instance's stage change to keep the prepare pointer
 * right.
 */
#pragma once
#include "model/Lifetime.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameRoom;
class MatchInstance;

// The match of a match room, owned by the room.
class Match {
public:
    // The value flags_ holds from construction.
    static constexpr uint32_t kFlagsAtCreation = 0x4 | 0x10;
    static constexpr uint8_t kTeamModeTeams = 2;

    // What the room server sends once (room message 801).
    struct Definition {
        uint32_t id = 0;
        std::string name;
        uint32_t matchType = 0;
        uint8_t value1 = 0;
        uint16_t value2 = 0;
        uint32_t value3 = 0;
        uint16_t value4 = 0;
        uint32_t value5 = 0;
        uint32_t value6 = 0;
        // Kept with the definition; the instance vector is built from the count given to
        // SetInstanceCount.
        uint16_t instanceCount = 0;
        uint32_t value7 = 0;
        uint32_t value8 = 0;
        std::vector<uint32_t> idList;
        uint8_t teamMode = 0;
        // Sizes the matching-stage vector at construction; the stages start as all zeros.
        uint16_t matchingStageCount = 0;
        uint32_t extraValue = 0;
        std::string text1;
        std::string text2;
    };

    // Six words of a matching stage; word 0 is the stage kind.
    struct MatchingStage {
        uint32_t words[6] = {};
        uint32_t GetKind() const { return words[0]; }
        // Indexes past the sixth word read as 0.
        uint32_t GetWord(uint32_t i) const { return i < 6 ? words[i] : 0; }
    };

    // Passed with the reward signal: the id of the reward text in the global data.
    struct MatchReward {
        uint32_t textId = 0;
        std::string text;
        uint32_t value = 0;
    };

    Match(const Definition& def, GameRoom* room);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;
    virtual ~Match();

    uint32_t GetId() const { return def_.id; }
    const std::string& GetName() const { return def_.name; }
    uint32_t GetMatchType() const { return def_.matchType; }
    uint8_t GetValue1() const { return def_.value1; }
    uint16_t GetValue2() const { return def_.value2; }
    uint32_t GetValue3() const { return def_.value3; }
    uint16_t GetValue4() const { return def_.value4; }
    uint32_t GetValue5() const { return def_.value5; }
    uint32_t GetValue6() const { return def_.value6; }
    uint32_t GetValue7() const { return def_.value7; }
    uint32_t GetValue8() const { return def_.value8; }
    const std::vector<uint32_t>& GetIdList() const { return def_.idList; }
    uint8_t GetTeamMode() const { return def_.teamMode; }
    uint32_t GetExtraValue() const { return def_.extraValue; }
    const std::string& GetText1() const { return def_.text1; }
    const std::string& GetText2() const { return def_.text2; }
    uint32_t GetFlags() const { return flags_; }
    GameRoom* GetRoom() const { return room_; }

    size_t GetMatchingStageCount() const { return matchingStages_.size(); }
    // Null for an index past the stage count.
    MatchingStage* GetMatchingStage(uint32_t index);

    // The count last passed to SetInstanceCount, or 0 before the first call.
    uint16_t GetInstanceCount() const { return instanceCount_; }
    // Null for an index past the instances, including before SetInstanceCount.
    MatchInstance* GetInstance(uint32_t index) const;
    // Non-owning: points into the instance vector, or is null when no instance is preparing.
    MatchInstance* GetPrepareInstance() const { return prepareInstance_; }
    void SetInstanceCount(uint16_t count);

    // An instance's status word changed from previousStatus: moves the prepare instance.
    void OnInstanceStageChanged(MatchInstance* instance, uint32_t previousStatus);

    // Expires when this object is deleted.
    std::weak_ptr<const void> GetLifetime() const { return lifetime_.Get(); }

private:
    Lifetime lifetime_;
    void DeleteInstances();

    Definition def_;
    uint32_t flags_ = kFlagsAtCreation;
    std::vector<MatchingStage> matchingStages_;
    GameRoom* room_;
    uint16_t instanceCount_ = 0;
    // Owns the instances; an instance's position in the vector is the index it was created with.
    std::vector<std::unique_ptr<MatchInstance>> instances_;
    MatchInstance* prepareInstance_ = nullptr;
};
