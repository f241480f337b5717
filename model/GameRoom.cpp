/*
 * Room model that owns its tables in a vector indexed by table number, its users in a map keyed by
 * id, and an optional match. Lookups return null for unknown numbers, ids or names. The destructor
 * tears down match, users and tables in a fixed order, and users are removed by moving them out of
 * the map before they are destroyed.
 */
#include "model/GameRoom.h"

#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"

#include <ctime>

namespace {
// Table numbers stay below 0xFFFF: GetOrCreateTable refuses that value and above, and SetTables
// clamps its count to it. Every number therefore fits the uint16_t handed to GameTable.
constexpr uint32_t kNoTableNumber = 0xFFFF;
}

GameRoom::GameRoom(uint32_t id) : id_(id) {}

GameRoom::~GameRoom()
{
    // The match first (it unlinks its users), then the users (they leave their
    // tables), then the tables.
    match_.reset();
    users_.clear();
    tables_.clear();
}

int64_t GameRoom::Now() const
{
    // A nonzero override replaces the wall clock, and zero means no override, so time 0 itself
    // cannot be pinned.
    return timeOverride_ ? timeOverride_ : static_cast<int64_t>(std::time(nullptr));
}

void GameRoom::SetMatch(std::unique_ptr<Match> match) { match_ = std::move(match); }

GameTable* GameRoom::GetTable(uint32_t number) const
{
    // Returns null for numbers past the end and for slots that are still empty.
    return number < tables_.size() ? tables_[number].get() : nullptr;
}

GameTable* GameRoom::GetOrCreateTable(uint32_t number)
{
    if (number >= kNoTableNumber)
        return nullptr;
    // Grows the vector with empty slots. For example, asking for number 5 with two tables resizes
    // to 6 and leaves slots 2 to 4 null.
    if (tables_.size() <= number)
        tables_.resize(size_t(number) + 1);
    if (!tables_[number])
        tables_[number] = std::make_unique<GameTable>(static_cast<uint16_t>(number), this,
                                                      static_cast<uint16_t>(chairsPerTable_));
    return tables_[number].get();
}

void GameRoom::SetTables(uint32_t count, uint32_t chairsPerTable)
{
    tables_.clear();
    chairsPerTable_ = chairsPerTable;
    // Caps the count at 0xFFFF, so the highest index created is 0xFFFE.
    if (count > kNoTableNumber)
        count = kNoTableNumber;
    tables_.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        tables_[i] = std::make_unique<GameTable>(static_cast<uint16_t>(i), this,
                                                 static_cast<uint16_t>(chairsPerTable));
}

GameUser* GameRoom::FindUser(uint32_t id) const
{
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : it->second.get();
}

GameUser* GameRoom::FindUser(const char* accountName) const
{
    // A null or empty name matches nobody, even a user whose name is empty.
    if (!accountName || !*accountName)
        return nullptr;
    // Linear scan in id order, so when names repeat, the user with the lowest id wins.
    for (const auto& [id, u] : users_)
        if (u->GetName() == accountName)
            return u.get();
    return nullptr;
}

GameUser* GameRoom::FindUser(const std::string& accountName) const { return FindUser(accountName.c_str()); }

GameUser* GameRoom::FindUserByNickname(const char* nickName) const
{
    if (!nickName || !*nickName)
        return nullptr;
    for (const auto& [id, u] : users_)
        if (u->GetNickName() == nickName)
            return u.get();
    return nullptr;
}

GameUser* GameRoom::FindUserByNickname(const std::string& nickName) const
{
    return FindUserByNickname(nickName.c_str());
}

GameUser* GameRoom::AddUser(std::unique_ptr<GameUser> user)
{
    // operator[] creates the slot when it is missing, so a user already under the same id is
    // replaced rather than rejected.
    auto& slot = users_[user->GetId()];
    slot = std::move(user); // the old user, if any, unlinks itself as it goes
    return slot.get();
}

bool GameRoom::RemoveUser(uint32_t id)
{
    auto it = users_.find(id);
    if (it == users_.end())
        return false;
    // Unlinked while still in the map, then erased.
    std::unique_ptr<GameUser> gone = std::move(it->second);
    users_.erase(it);
    return true;
}

void GameRoom::RemoveUsersExcept(const GameUser* keep)
{
    for (auto it = users_.begin(); it != users_.end();) {
        // Erase returns the next iterator, which keeps the loop valid. A null keep matches no
        // entry, so every user goes.
        if (it->second.get() == keep) {
            ++it;
            continue;
        }
        // The user is moved out before the erase and destroyed when this iteration ends, the same
        // order RemoveUser uses.
        std::unique_ptr<GameUser> gone = std::move(it->second);
        it = users_.erase(it);
    }
}
