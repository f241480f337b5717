#pragma once
#include "model/Lifetime.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameTable;
class GameUser;
class Match;

// The room the game runs in: its tables, every user the lobby announced, its match.
class GameRoom {
public:
    static constexpr uint32_t kTypeMatch = 4;
    static constexpr uint32_t kTypeAudition = 5;

    explicit GameRoom(uint32_t id);
    GameRoom(const GameRoom&) = delete;
    GameRoom& operator=(const GameRoom&) = delete;
    virtual ~GameRoom();

    uint32_t GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    uint16_t GetRoomValue() const { return roomValue_; }
    void SetRoomValue(uint16_t v) { roomValue_ = v; }
    uint32_t GetRoomRule() const { return ruleWord_; }
    void SetRoomRule(uint32_t v) { ruleWord_ = v; }
    // True when every bit of the mask is set.
    bool HasRoomRule(uint32_t mask) const { return (ruleWord_ & mask) == mask; }
    uint32_t GetRoomType() const { return roomType_; }
    void SetRoomType(uint32_t v) { roomType_ = v; }
    uint32_t GetChairsPerTable() const { return chairsPerTable_; }
    void SetChairsPerTable(uint32_t v) { chairsPerTable_ = v; }
    int64_t GetTimeOverride() const { return timeOverride_; }
    void SetTimeOverride(int64_t t) { timeOverride_ = t; }
    // The clock of the match panels: the override when set, else the system time.
    int64_t Now() const;
    uint32_t GetAuditionId() const { return auditionId_; }
    uint8_t GetAuditionFlag() const { return auditionFlag_; }
    void SetAudition(uint32_t id, uint8_t flag) { auditionId_ = id; auditionFlag_ = flag; }

    Match* GetMatch() const { return match_.get(); }
    void SetMatch(std::unique_ptr<Match> match);

    // Tables: index = table number; slots may be empty.
    size_t GetTableSlotCount() const { return tables_.size(); }
    GameTable* GetTable(uint32_t number) const;
    GameTable* GetOrCreateTable(uint32_t number);
    void SetTables(uint32_t count, uint32_t chairsPerTable);

    GameUser* FindUser(uint32_t id) const;
    GameUser* FindUser(const std::string& accountName) const;
    GameUser* FindUser(const char* accountName) const;
    GameUser* FindUserByNickname(const std::string& nickName) const;
    GameUser* FindUserByNickname(const char* nickName) const;
    const std::map<uint32_t, std::unique_ptr<GameUser>>& GetUsers() const { return users_; }
    // Stores the user under its id, deleting any user held there before.
    GameUser* AddUser(std::unique_ptr<GameUser> user);
    bool RemoveUser(uint32_t id);
    // Deletes every user except the one given.
    void RemoveUsersExcept(const GameUser* keep);

    // Expires when this object is deleted.
    std::weak_ptr<const void> GetLifetime() const { return lifetime_.Get(); }

private:
    Lifetime lifetime_;
    uint32_t id_;
    std::string name_;
    uint16_t roomValue_ = 0;
    uint32_t ruleWord_ = 0;
    uint32_t roomType_ = 0;
    uint32_t chairsPerTable_ = 0;
    int64_t timeOverride_ = 0;
    uint32_t auditionId_ = 0;
    uint8_t auditionFlag_ = 0;
    std::unique_ptr<Match> match_;
    std::vector<std::unique_ptr<GameTable>> tables_;
    std::map<uint32_t, std::unique_ptr<GameUser>> users_;
};
