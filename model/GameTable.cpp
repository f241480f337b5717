/*
 * Keeps the seating of one table: a vector of non-owning user pointers indexed by chair and grown
 * on demand, plus a set of watchers. Every change also writes the user's side of the link (table,
 * chair, status byte) through friendship, so table and user stay in step. GameUser's SitDown,
 * Watch and LeaveTable drive these calls and leave the old table first; this code unlinks any user
 * it displaces or outlives instead of leaving it pointing here.
 */
#include "model/GameTable.h"

#include "model/GameUser.h"

GameTable::GameTable(uint16_t id, GameRoom* room, uint16_t chairCount)
    : id_(id), room_(room), chairCount_(chairCount)
{
}

GameTable::~GameTable()
{
    // Users outlive tables only when the room replaces its tables: unlink them.
    for (GameUser* u : chairs_)
        if (u && u->table_ == this)
            u->BecomeFree();
    for (GameUser* u : watchers_)
        if (u->table_ == this)
            u->BecomeFree();
}

GameUser* GameTable::GetChairUser(uint32_t chair) const
{
    return chair < chairs_.size() ? chairs_[chair] : nullptr;
}

GameUser* GameTable::FindUser(uint32_t id) const
{
    for (GameUser* u : chairs_)
        if (u && u->GetId() == id)
            return u;
    for (GameUser* u : watchers_)
        if (u->GetId() == id)
            return u;
    return nullptr;
}

void GameTable::SeatUser(GameUser* user, uint16_t chair)
{
    // A chair at or past the chair count is ignored and the user stays unlinked; SitDown sees this
    // because the user's table is not this one afterwards.
    if (chair >= chairCount_)
        return;
    if (chairs_.size() <= chair)
        chairs_.resize(size_t(chair) + 1, nullptr);
    // A different user already in the chair is freed before being overwritten; seating the same
    // user again skips this.
    if (GameUser* previous = chairs_[chair]; previous && previous != user)
        previous->BecomeFree();
    chairs_[chair] = user;
    user->lastStatus_ = user->status_;
    // Only the low status byte is replaced: 0x204 becomes 0x201, so the offline and matching flags
    // above it survive.
    user->status_ = (user->status_ & ~0xFFu) | GameUser::kSit;
    user->table_ = this;
    user->chair_ = chair;
}

void GameTable::AddWatcher(GameUser* user, uint16_t chair)
{
    watchers_.insert(user);
    user->table_ = this;
    user->chair_ = chair;
    user->lastStatus_ = user->status_;
    user->status_ = (user->status_ & ~0xFFu) | GameUser::kLookon;
}

bool GameTable::RemoveWatcher(GameUser* user)
{
    if (!watchers_.erase(user))
        return false;
    user->BecomeFree();
    return true;
}

void GameTable::ReleaseChair(GameUser* user)
{
    uint16_t chair = user->chair_;
    if (chair < chairs_.size() && chairs_[chair] == user)
        chairs_[chair] = nullptr;
    // Whatever the slot held, the user is no longer at this table.
    if (user->table_ == this)
        user->BecomeFree();
}

void GameTable::SetRoundSettings(uint8_t gameTimes, uint16_t minRound)
{
    gameTimes_ = gameTimes;
    minRound_ = minRound;
    changedSettings_ |= kSettingMinRound | kSettingGameTimes;
}

void GameTable::SetLocked(bool locked)
{
    previousFlags_ = flags_;
    if (locked)
        flags_ |= kFlagLocked;
    else
        flags_ &= ~kFlagLocked;
}
