#pragma once
#include "model/Lifetime.h"
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class GameRoom;
class GameUser;

// One table of the room; owned by the room's table vector.
class GameTable {
public:
    static constexpr uint32_t kFlagPlaying = 0x1;
    static constexpr uint32_t kFlagPassword = 0x2;
    static constexpr uint32_t kFlagLocked = 0x4;
    static constexpr uint32_t kSettingMinRound = 0x2;
    static constexpr uint32_t kSettingGameTimes = 0x4;

    GameTable(uint16_t id, GameRoom* room, uint16_t chairCount);
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;
    virtual ~GameTable();

    uint16_t GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    uint16_t GetMinRound() const { return minRound_; }
    uint8_t GetGameTimes() const { return gameTimes_; }
    uint32_t GetStatus() const { return flags_; }
    uint32_t GetPreviousStatus() const { return previousFlags_; }
    bool InPlaying() const { return (flags_ & kFlagPlaying) != 0; }
    bool HasPassword() const { return (flags_ & kFlagPassword) != 0; }
    bool IsLocked() const { return (flags_ & kFlagLocked) != 0; }
    GameRoom* GetRoom() const { return room_; }
    uint16_t GetChairCount() const { return chairCount_; }
    uint32_t GetChangedSettings() const { return changedSettings_; }
    GameUser* GetChairUser(uint32_t chair) const;
    // Seated users first, then watchers.
    GameUser* FindUser(uint32_t id) const;
    const std::set<GameUser*>& GetWatchers() const { return watchers_; }

    void SeatUser(GameUser* user, uint16_t chair);
    void AddWatcher(GameUser* user, uint16_t chair);
    bool RemoveWatcher(GameUser* user);
    // Clears the user's chair slot when it holds that user; the user becomes free.
    void ReleaseChair(GameUser* user);

    // Room message 100.
    void SetRoundSettings(uint8_t gameTimes, uint16_t minRound);
    // Room message 901: only the locked bit changes.
    void SetLocked(bool locked);

    // Expires when this object is deleted.
    std::weak_ptr<const void> GetLifetime() const { return lifetime_.Get(); }

private:
    Lifetime lifetime_;
    uint16_t id_;
    std::string name_;
    uint16_t minRound_ = 1;
    uint8_t gameTimes_ = 1;
    uint32_t previousFlags_ = 0;
    uint32_t flags_ = 0;
    GameRoom* room_;
    uint16_t chairCount_;
    // Grown on demand up to the chair count: a peer's odd chair count costs no memory.
    std::vector<GameUser*> chairs_;
    std::set<GameUser*> watchers_;
    uint32_t changedSettings_ = 0;
};
