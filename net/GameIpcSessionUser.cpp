// User records and user updates (lobby main id 3).
#include "net/GameIpcSession.h"

#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "base/ByteArchive.h"

namespace {
// Keys that OnUserRecord handles itself; every other key of a user record goes to
// GameUser::ApplyRecordValue.
enum : uint16_t {
    kKeyTable = 100,
    kKeyChair = 101,
    kKeyStatus = 103,
    kKeyMatchFlags = 125,
};
constexpr uint32_t kChangedMatchFlags = 32;
constexpr size_t kStatusRecordSize = 8;
// Sizes checked with Require before the fixed layouts are read: rounds are 4 + 6*4 = 28 bytes,
// items 4+2+2+4+4 = 16.
constexpr size_t kRoundsRecordSize = 28;
constexpr size_t kItemRecordSize = 16;
// Table or chair id meaning none: no table, or not seated on one.
constexpr uint16_t kNone = 0xFFFF;

// Lobby status codes carry the status byte plus one in the low nibble and the
// offline and matching-table bits in bits 4 and 5.
uint32_t StatusFromRecordCode(int32_t c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    // Example: code 0x13 gives low nibble 3 plus 0x10*16 = 0x100, minus one, so 0x102: status byte
    // 2 with the flag moved from bit 4 to bit 8.
    return (u & 0x0F) + (u & 0xF0) * 16 - 1;
}

uint32_t StatusFromUpdateCode(uint8_t c)
{
    // Same mapping for the one-byte update code, except that 0 stays 0 instead of wrapping below
    // zero.
    return c == 0 ? 0 : (c & 0x0Fu) - 1 + (c & 0xF0u) * 16;
}

} // namespace

// Brings the user's seat in line with the lobby's position: leave when no table is given, only
// update the status when the seat is unchanged, otherwise stand up and then sit or watch at the
// new seat.
void GameIpcSession::MoveUser(GameUser* user, const Position& to)
{
    GameTable* current = user->GetTable();
    const uint16_t currentTable = current ? current->GetId() : kNone;
    // Leaving uses only LeaveTable; to.status is not applied on this path.
    if (current && to.table == kNone) {
        user->LeaveTable();
        return;
    }
    if (current && to.table == currentTable && to.chair == user->GetChairId()) {
        user->UpdateStatus(to.status);
        return;
    }
    if (current)
        user->LeaveTable();
    // A table without a chair, or a chair without a table, leaves the user standing with only the
    // new status.
    if (to.table == kNone || to.chair == kNone) {
        user->UpdateStatus(to.status);
        return;
    }
    // The table may not be known to the room yet; it is made before the user is placed on it.
    room_->GetOrCreateTable(to.table);
    // Only the low byte of the status chooses watching over sitting; the flag bits above it do
    // not.
    if ((to.status & 0xFF) == GameUser::kLookon)
        user->Watch(to.table, to.chair);
    else
        user->SitDown(to.table, to.chair);
    // The lobby's word replaces what seating set; the last status stays the one seating kept.
    user->SetStatus(to.status);
}

// Keeps the instance's flagged-user count in step with the kMatchFlagCounted bit (+1 when it turns
// on, -1 when off); flags of 0 take the user out of its instance, and non-zero flags on a user
// without one join the room's current instance if the match has it.
void GameIpcSession::ApplyMatchFlags(GameUser* user, uint32_t flags)
{
    const uint32_t old = user->GetMatchFlags();
    user->SetMatchFlags(flags);
    user->SetChanged(kChangedMatchFlags);
    if (MatchInstance* inst = user->GetMatchInstance()) {
        const bool was = (old & MatchInstance::kMatchFlagCounted) != 0;
        const bool now = (flags & MatchInstance::kMatchFlagCounted) != 0;
        if (now && !was)
            inst->AdjustFlaggedUsers(1);
        else if (was && !now)
            inst->AdjustFlaggedUsers(-1);
        // The count is adjusted before removal, so the instance's tally never keeps a user it no
        // longer holds.
        if (flags == 0) {
            user->ClearMatchInstanceIndex();
            inst->RemoveUser(user);
        }
    } else if (flags != 0) {
        Match* match = room_->GetMatch();
        if (MatchInstance* join = match ? match->GetInstance(currentMatchInstance_) : nullptr)
            join->AddUser(user);
    }
}

// True when the user was removed from the room; the self user is never removed, instead every
// other user is forgotten and false tells the caller to go on.
bool GameIpcSession::DropUser(GameUser* user)
{
    if (user == selfUser_) {
        ForgetOtherUsers();
        return false;
    }
    const uint32_t id = user->GetId();
    if (user->GetTable()) {
        // Still seated (the match-room rule drops users wherever they are): stand
        // it up and say so first, so that no seat of a listener keeps it.
        user->LeaveTable();
        SigUserStatusChanged(user);
    }
    room_->RemoveUser(id);
    return true;
}

// Reads the user id, an entry count and key/value entries, creating an unknown user; table, chair
// and status are gathered and applied as one move after all entries, so their order in the record
// does not matter.
void GameIpcSession::OnUserRecord(ClientPacket& packet)
{
    if (!room_)
        return;
    ByteArchive ar(packet);
    const uint32_t id = ar.U32();
    const uint16_t count = ar.U16();
    GameUser* user = room_->FindUser(id);
    const bool isNew = user == nullptr;
    if (isNew)
        user = room_->AddUser(std::make_unique<GameUser>(id, room_.get()));

    Position to;
    bool moves = false;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t key = ar.U16();
        std::string value;
        ReadCompactString(value, ar);
        switch (key) {
        case kKeyTable: to.table = static_cast<uint16_t>(GameUser::ParseRecordInt(value)); moves = true; break;
        case kKeyChair: to.chair = static_cast<uint16_t>(GameUser::ParseRecordInt(value)); moves = true; break;
        case kKeyStatus: to.status = StatusFromRecordCode(GameUser::ParseRecordInt(value)); moves = true; break;
        case kKeyMatchFlags: ApplyMatchFlags(user, static_cast<uint32_t>(GameUser::ParseRecordInt(value))); break;
        default: user->ApplyRecordValue(key, value); break;
        }
    }
    if (moves)
        MoveUser(user, to);

    // Changes are cleared before the enter signal, so a new user's first values are not reported
    // again as changes.
    if (isNew) {
        user->ClearChanged();
        SigUserEnter(user);
        return;
    }
    SigUserChanged(user);
    // Listeners run between the steps; take the user from the room again after each.
    if (!(user = room_->FindUser(id)))
        return;
    user->ClearChanged();
    if (moves) {
        SigUserStatusChanged(user);
        if (!(user = room_->FindUser(id)))
            return;
        // No table and no match instance drops the user; for the self user DropUser returns false
        // and the match-room check below still runs.
        if (to.table == kNone && !user->GetMatchInstance() && DropUser(user))
            return;
    }
    // In a match room a user outside every instance is dropped even while seated, since DropUser
    // stands it up first.
    if (room_->GetRoomType() == GameRoom::kTypeMatch && !user->GetMatchInstance())
        DropUser(user);
}

void GameIpcSession::OnUserStatus(ClientPacket& packet)
{
    if (!room_)
        return;
    ByteArchive ar(packet);
    ar.Require(kStatusRecordSize);
    const uint32_t id = ar.U32();
    // Two bytes between the id and the code are skipped.
    ar.U16();
    const uint8_t code = ar.U8();
    GameUser* user = room_->FindUser(id);
    if (!user)
        return;
    Position to;
    // Code 0 means leave; any other code keeps the user's current seat, so a seated user takes
    // MoveUser's status-only path.
    to.table = code == 0 ? kNone : user->GetTableId();
    to.chair = code == 0 ? kNone : user->GetChairId();
    to.status = StatusFromUpdateCode(code);
    MoveUser(user, to);
    SigUserStatusChanged(user);
    if (!(user = room_->FindUser(id)))
        return;
    // Same drop rule as after a user record.
    if (to.table == kNone && !user->GetMatchInstance())
        DropUser(user);
}

void GameIpcSession::OnUserRounds(ClientPacket& packet)
{
    if (!room_)
        return;
    ByteArchive ar(packet);
    ar.Require(kRoundsRecordSize);
    const uint32_t id = ar.U32();
    int32_t v[6];
    for (int32_t& x : v)
        x = ar.I32();
    GameUser* user = room_->FindUser(id);
    if (!user)
        return;
    // The six values in the order they arrive.
    user->SetRoundStatistics(v[0], v[1], v[2], v[3], v[4], v[5]);
    SigUserChanged(user);
    user->ClearChanged();
}

void GameIpcSession::OnUserItem(ClientPacket& packet)
{
    // Items concern only the self user and are ignored until it is known.
    if (!selfUser_)
        return;
    ByteArchive ar(packet);
    ar.Require(kItemRecordSize);
    GameUser::Item item;
    item.id = ar.U32();
    item.count = ar.U16();
    // Two bytes between count and the first value are skipped.
    ar.U16();
    item.value1 = ar.U32();
    item.value2 = ar.U32();
    selfUser_->SetItem(item);
    SigItemChanged(item.id);
}

// Each entry is prefixed by its length; only key and value are read and the rest skipped, so
// longer entries still parse. Example: len 10 reads 4+2 bytes and skips 4.
void GameIpcSession::OnUserShortValues(ClientPacket& packet)
{
    if (!selfUser_)
        return;
    ByteArchive ar(packet);
    const uint16_t count = ar.U16();
    uint32_t lastKey = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t len = ar.U16();
        ar.Require(len);
        const size_t end = packet.ReadPos() + len;
        const uint32_t key = ar.U32();
        const uint16_t value = ar.U16();
        if (packet.ReadPos() > end)
            throw ByteArchiveException{0, len, nullptr}; // the entry was shorter than its fields
        packet.Skip(end - packet.ReadPos());
        selfUser_->SetShortValue(key, value);
        lastKey = key;
    }
    // A single entry reports its key; none or several report 0.
    SigUserShortValuesChanged(count == 1 ? lastKey : 0);
}
