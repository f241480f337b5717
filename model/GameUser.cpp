/*
 * Turns the lobby's text record values into typed user fields, marks each change in a bitset, and
 * moves the user between tables. Record text goes through ParseDecimal, and ApplyRecordValue maps
 * each key to one field and usually one changed bit. A table move first leaves the current table
 * through LeaveTable, then lets the target GameTable seat or add the user. The destructor also
 * leaves, so no table keeps a pointer to a deleted user.
 */
#include "model/GameUser.h"

#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/MatchInstance.h"

#include <cctype>
#include <ctime>
#include <limits>

namespace {
const char* const kDefaultNickName = "游戏玩家";

// Reads a decimal number the way the C runtime's atoi does: blanks, an optional
// sign, digits up to the first other character; no digits give 0. Out-of-range
// values clamp, as strtol does.
template <class T>
T ParseDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The limit is one past the maximum for a negative number so the minimum fits: for int32,
    // "-2147483648" reaches exactly 2147483648 and returns the minimum, and "-2147483649" is
    // clamped to the same value.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<T>::max()) + 1
                                    : uint64_t(std::numeric_limits<T>::max());
    uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + uint64_t(text[i] - '0');
        // Stopping at the first digit that passes the limit keeps v from growing: as int32,
        // "99999999999" reaches 9999999999 after ten digits and returns 2147483647.
        if (v > limit) {
            v = limit;
            break;
        }
    }
    if (negative)
        return v == uint64_t(std::numeric_limits<T>::max()) + 1 ? std::numeric_limits<T>::min()
                                                                  : -static_cast<T>(v);
    return static_cast<T>(v);
}

int32_t Int(const std::string& v) { return ParseDecimal<int32_t>(v); }
} // namespace

int32_t GameUser::ParseRecordInt(const std::string& text) { return Int(text); }

GameUser::GameUser(uint32_t id, GameRoom* room) : id_(id), nickName_(kDefaultNickName), room_(room) {}

GameUser::~GameUser()
{
    // Leaving the table first removes this pointer from the table's chair vector or watcher set
    // before the object is gone.
    LeaveTable();
    if (matchInstance_)
        matchInstance_->RemoveUser(this);
}

uint16_t GameUser::GetTableId() const { return table_ ? table_->GetId() : kNoTable; }

const GameUser::Item* GameUser::FindItem(uint32_t id) const
{
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

bool GameUser::ApplyRecordValue(uint16_t key, const std::string& v)
{
    // key -> field and changed bit, as the lobby numbers them
    if (key >= 126 && key <= 133) {
        // Keys 126 to 133 fill the eight extra-data slots in order, with changed bits 42 to 49:
        // key 128 writes slot 2 and sets bit 44.
        gameExtData_[key - 126] = Int(v);
        SetChanged(42 + (key - 126));
        return true;
    }
    // Each known key writes one field, but the changed bit is not the key: key 4 sets bit 3 and
    // key 104 sets bit 20. Keys 21, 29, 30, 134, 135 and 136 set no bit. An unknown key changes
    // nothing and returns false.
    switch (key) {
    case 2: name_ = v; SetChanged(1); break;
    case 3: userType_ = Int(v); SetChanged(2); break;
    case 4: nickName_ = v; SetChanged(3); break;
    case 5: gender_ = Int(v); SetChanged(4); break;
    case 6: faceId_ = static_cast<uint16_t>(Int(v)); SetChanged(5); break;
    case 8: telephone_ = v; SetChanged(7); break;
    case 9: email_ = v; SetChanged(8); break;
    case 10: address_ = v; SetChanged(9); break;
    case 11: idCard_ = v; SetChanged(10); break;
    case 12: qq_ = v; SetChanged(11); break;
    case 13: customFace_ = v; SetChanged(12); break;
    case 14: wealth_ = Int(v); SetChanged(13); break;
    case 15: signature_ = v; SetChanged(14); break;
    case 16: experience_ = Int(v); SetChanged(15); break;
    case 17: hb_ = Int(v); SetChanged(16); break;
    case 19: level_ = static_cast<uint8_t>(Int(v)); SetChanged(18); break;
    case 21: charm_ = Int(v); break;
    case 23: number_ = static_cast<uint32_t>(Int(v)); SetChanged(41); break;
    case 29: contactType_ = Int(v); break;
    case 30: sessionKey_ = v; break;
    case 31: extraValue_ = Int(v); SetChanged(64); break;
    case 104: score_ = Int(v); SetChanged(20); break;
    case 105: winRound_ = Int(v); SetChanged(21); break;
    case 106: lostRound_ = Int(v); SetChanged(22); break;
    case 107: drawRound_ = Int(v); SetChanged(23); break;
    case 108: fleeRound_ = Int(v); SetChanged(24); break;
    case 109: breakRound_ = Int(v); SetChanged(25); break;
    case 111: auditionRank_ = Int(v); SetChanged(30); break;
    case 112: identity_ = Int(v); SetChanged(26); break;
    case 113: gameRight_ = Int(v); SetChanged(28); break;
    case 114: auditionCityId_ = Int(v); SetChanged(29); break;
    case 115: auditionCityRank_ = Int(v); SetChanged(31); break;
    case 118: matchRank_ = static_cast<uint16_t>(Int(v)); SetChanged(33); break;
    case 119: yesterdayScore_ = Int(v); SetChanged(35); break;
    case 120: dailyScoreRank_ = Int(v); SetChanged(36); break;
    case 121: gameTeamId_ = Int(v); SetChanged(37); break;
    case 122: gameTeamName_ = v; SetChanged(39); break;
    case 123: gameTeamJob_ = Int(v); SetChanged(38); break;
    case 134: vipGrade_ = static_cast<uint8_t>(Int(v)); break;
    case 135: bankVerifyType_ = Int(v); break;
    case 136: challengeEndTime_ = ParseDecimal<int64_t>(v); break;
    case 137: validFreeChallenges_ = static_cast<uint16_t>(Int(v)); SetChanged(57); break;
    case 138: validPayChallenges_ = static_cast<uint16_t>(Int(v)); SetChanged(58); break;
    case 139: matchFeeType_ = Int(v); SetChanged(59); break;
    case 140: matchFeeValue_ = Int(v); SetChanged(60); break;
    case 141: matchFeeCount_ = static_cast<uint16_t>(Int(v)); SetChanged(61); break;
    default: return false;
    }
    return true;
}

void GameUser::SetRoundStatistics(int32_t score, int32_t won, int32_t lost, int32_t drawn, int32_t fled,
                                  int32_t broken)
{
    score_ = score;
    winRound_ = won;
    lostRound_ = lost;
    drawRound_ = drawn;
    fleeRound_ = fled;
    breakRound_ = broken;
    // These are the same bits that keys 104 to 109 set, so readers see all six counters as
    // changed.
    for (uint32_t bit = 20; bit <= 25; ++bit)
        SetChanged(bit);
}

void GameUser::SitDown(uint16_t tableNumber, uint16_t chair)
{
    GameTable* table = room_ ? room_->GetTable(tableNumber) : nullptr;
    if (!table)
        return;
    // Sitting again in the same chair does nothing, but a watcher of that very chair still goes
    // through a full leave and sit.
    if (table_ == table && chair_ == chair && !InLookon())
        return;
    if (table_) {
        lastTableId_ = table_->GetId();
        lastChair_ = chair_;
    }
    // Leaves whenever it still holds a table, free or not, so no old seat keeps pointing here.
    if (table_ || !InFree())
        LeaveTable();
    table->SeatUser(this, chair);
    // The sit-down time is stamped only when SeatUser actually linked the user, which it skips for
    // a chair past the table's chair count.
    if (table_ == table)
        sitDownTime_ = static_cast<int64_t>(std::time(nullptr));
}

void GameUser::Watch(uint16_t tableNumber, uint16_t chair)
{
    GameTable* table = room_ ? room_->GetTable(tableNumber) : nullptr;
    if (!table)
        return;
    // Watching the same chair again does nothing; a user seated in that chair is turned into a
    // watcher.
    if (table_ == table && chair_ == chair && InLookon())
        return;
    if (table_ || !InFree())
        LeaveTable();
    table->AddWatcher(this, chair);
}

void GameUser::LeaveTable()
{
    // The table pointer is the truth about the links: a user the lobby left at a
    // table with a free status must still be unlinked.
    if (!table_)
        return;
    GameTable* table = table_;
    lastTableId_ = table->GetId();
    lastChair_ = chair_;
    // RemoveWatcher frees the user and returns true only if it was a watcher; otherwise the user
    // is treated as seated and its chair slot is released.
    if (!table->RemoveWatcher(this))
        table->ReleaseChair(this);
    // Reached with a table still set only if neither table call unlinked the user; this makes sure
    // the user ends free.
    if (table_)
        BecomeFree();
    sitDownTime_ = 0;
}

void GameUser::BecomeFree()
{
    table_ = nullptr;
    chair_ = kNoChair;
    lastStatus_ = status_;
    // The high status bits stay: 0x104 becomes 0x100, and the whole old word is kept as the last
    // status.
    status_ &= ~0xFFu;
}

void GameUser::UpdateStatus(uint32_t status)
{
    if (status != status_) {
        lastStatus_ = status_;
        status_ = status;
    }
}

void GameUser::ClearMatchInstanceIndex()
{
    matchInstIndex_ = kNoMatchInstance;
    SetChanged(34);
}
