// Room-server messages relayed by the lobby: model changes, signals, and the
// rewrites into table messages for the table dispatcher.
#include "net/GameIpcSession.h"

#include "base/StringHelper.h"
#include "model/GameGlobalData.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchGameTeam.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "base/ByteArchive.h"
#include "net/WireText.h"

namespace {
// Room sub ids.
enum : uint16_t {
    // Sub ids as unwrapped by OnRelay for server kind 101; those from kRoomPassFirst to
    // kRoomPassLast are forwarded with their own value as the table sub id.
    kRoomRoundSettings = 100,
    kRoomScene = 101,
    kRoomEnterTable = 102,
    kRoomChat = 200,
    kRoomGameFlag = 201,
    kRoomSystemText = 300,
    kRoomUserMessage = 301,
    kRoomKick = 400,
    kRoomGmKick = 401,
    kRoomDissolved = 402,
    kRoomLeaveReason = 403,
    kRoomTableValue = 502,
    kRoomPairValue = 504,
    kRoomTableValue2 = 505,
    kRoomPairNotice = 506,
    kRoomFlagValues = 508,
    kRoomMallResult = 510,
    kRoomUserText = 601,
    kRoomTableNotice = 602,
    kRoomUserNotice = 603,
    kRoomTableFlag = 604,
    kRoomBankPassword = 701,
    kRoomBankWithdraw = 702,
    kRoomBankNotice = 703,
    kRoomMatchDefinition = 801,
    kRoomMatchInstance = 802,
    kRoomMatchReward = 803,
    kRoomMatchOver = 804,
    kRoomRewardText = 805,
    kRoomMatchingCount = 806,
    kRoomSignUpResult = 807,
    kRoomLoseScore = 808,
    kRoomLeaveMatch = 809,
    kRoomMatchTeams = 810,
    kRoomMatchTeamRemoved = 811,
    kRoomMatchObjects = 813,
    kRoomMatchNotice = 814,
    kRoomTableLock = 901,
    kRoomNotice = 1001,
    kRoomEvent = 1002,
    kRoomPassFirst = 2001,
    kRoomPassLast = 2004,
};

// Table sub ids of the rewritten messages.
enum : uint16_t {
    // Same values as the table frame's TableMsg, which dispatches on them, so a change here must
    // be made there too.
    kTableScene = 1001,
    kTableChat = 1002,
    kTableSystemText = 1003,
    kTableEnter = 1004,
    kTableUserText = 1005,
    kTableNotice = 1006,
    kTableSettings = 1007,
    kTableGameFlag = 1008,
    kTableKick = 1009,
    kTableGmKick = 1010,
    kTableDissolved = 1011,
    kTableLeaveReason = 1012,
    kTableValue = 1015,
    kTableFlag = 1018,
    kTablePairValue = 1019,
    kTableValue2 = 1021,
    kTablePairNotice = 1022,
};

constexpr uint8_t kKeepGbk = 2;            // texts taken raw from another message stay GBK
constexpr uint8_t kRaw = 0;
// Chat header: u16 text length, u16, u32 colour, u32 sender, u32 receiver, u32; the same layout
// SendChat writes.
constexpr size_t kChatHeader = 20;
constexpr size_t kSystemTextHeader = 4;
constexpr size_t kTextBuffer = 1032;      // a text longer than this is cut, as the buffer holds no more
constexpr size_t kUserMessageText = 1024;
constexpr size_t kNickNameField = 32;
constexpr size_t kUserTextField = 66;
constexpr size_t kRewardTextField = 1028;
constexpr size_t kMatchRecordSize = 120;
constexpr size_t kMatchNameField = 64;
constexpr size_t kInstanceRecordSize = 56;

// Text of n bytes after a header, cut to what the receiving buffer holds.
std::string ReadCutText(ByteArchive& ar, size_t n)
{
    // All n bytes are read so the archive moves past the whole text even when it is cut.
    std::string text(n, '\0');
    ar.ReadBytes(text.data(), n);
    // Keeps at most 1031 bytes, leaving room for a terminator in the 1032-byte buffer; for example
    // n = 2000 reads 2000 bytes and keeps 1031.
    if (text.size() > kTextBuffer - 1)
        text.resize(kTextBuffer - 1);
    // Ends the text at its first NUL, so padding in the field is dropped; n = 0 gives an empty
    // string.
    size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

uint32_t SystemTextCategory(uint16_t kind)
{
    // The high byte picks the category. For kind 0x0408 the high byte 0x04 gives category 2, and
    // SystemTextLevel's low byte 0x08 gives level 3. A high byte matching no case, such as one
    // with two bits set, gives 0.
    switch (kind & 0xFF00) {
    case 0x100: return 0;
    case 0x200: return 1;
    case 0x400: return 2;
    case 0x800: return 3;
    case 0x1000: return 4;
    default: return 0;
    }
}

uint32_t SystemTextLevel(uint16_t kind)
{
    // Low byte to level: 2, 4, 8 and 16 give 1 to 4; any other value gives 0.
    switch (kind & 0xFF) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
    }
}

// The next length-prefixed record of a list, as a packet of its own.
ClientPacket NextRecord(ByteArchive& ar)
{
    // Each record carries a u16 length. Copying exactly that many bytes into its own packet keeps
    // a record reader from running into the next record, and skips any record bytes the reader
    // leaves unread.
    const uint16_t len = ar.U16();
    ClientPacket record;
    std::string bytes(len, '\0');
    ar.ReadBytes(bytes.data(), len);
    record.SetPayload(std::move(bytes));
    return record;
}

// Team and match-object lists share one form: each record updates the known
// entry of its id or adds a new one.
template <class Record, class Find, class Add, class ChangedSignal, class AddedSignal>
void MergeRecords(ByteArchive& ar, MatchInstance* inst, Find find, Add add, ChangedSignal& changed,
                  AddedSignal& added)
{
    const uint16_t count = ar.U16();
    // With no current instance, the count is read but the records are left unread.
    if (!inst)
        return;
    for (uint16_t i = 0; i < count; ++i) {
        ClientPacket record = NextRecord(ar);
        ByteArchive r(record);
        const uint32_t id = r.U32();
        if (Record* known = find(id)) {
            // For a known entry, listeners get it with its changed marks, which are cleared after
            // the signal.
            known->Read(r);
            changed(known);
            known->ClearChanged();
        } else {
            auto fresh = std::make_unique<Record>(id, inst);
            fresh->Read(r);
            // A new entry has its marks cleared before the added signal, which receives the
            // pointer add returns.
            fresh->ClearChanged();
            added(add(std::move(fresh)));
        }
    }
}
} // namespace

void GameIpcSession::EmitTableMessage(ClientPacket& packet, uint16_t subId)
{
    // Retags in place and keeps the body, for messages the table frame reads as they arrive.
    packet.SetMainId(kMainTableMessage);
    packet.SetSubId(subId);
    SigRoomGameMessage(packet);
}

MatchInstance* GameIpcSession::CurrentInstance() const
{
    // Null when there is no room or match, or the index is unknown; it is kNoMatchInstance until
    // an instance message arrives with a match present.
    Match* match = room_ ? room_->GetMatch() : nullptr;
    return match ? match->GetInstance(currentMatchInstance_) : nullptr;
}

void GameIpcSession::DispatchRoomMessage(ClientPacket& packet)
{
    // Every room message is ignored until the room record has made the own user; the handlers
    // below use selfUser_ and room_ without further checks.
    if (!selfUser_)
        return;
    ByteArchive ar(packet);
    const uint16_t sub = packet.GetSubId();
    switch (sub) {
    case kRoomRoundSettings: OnRoundSettings(ar); break;
    case kRoomScene: EmitTableMessage(packet, kTableScene); break;
    case kRoomEnterTable:
        // Enter-table is forwarded only while the own user is at a table.
        if (!selfUser_->InFree())
            EmitTableMessage(packet, kTableEnter);
        break;
    case kRoomChat: OnRoomChat(ar); break;
    case kRoomGameFlag: {
        ar.Require(8);
        ar.U32();
        // The first u32 is skipped; only the low byte of the second is forwarded, e.g. 0x1234
        // becomes 0x34.
        const uint32_t v = ar.U32();
        ClientPacket out(0, kMainTableMessage, kTableGameFlag);
        ByteArchive(out).WriteU8(v & 0xFF);
        SigRoomGameMessage(out);
        break;
    }
    case kRoomSystemText: OnRoomSystemText(ar); break;
    case kRoomUserMessage: OnUserMessage(ar); break;
    case kRoomKick: {
        ar.Require(8);
        const uint32_t a = ar.U32();
        const uint32_t b = ar.U32();
        ClientPacket out(0, kMainTableMessage, kTableKick);
        // The two ids are forwarded in swapped order: wire a, b becomes table b, a.
        ByteArchive(out).WriteU32(b).WriteU32(a);
        SigRoomGameMessage(out);
        break;
    }
    case kRoomGmKick: {
        ar.Require(8);
        ar.U32();
        const uint32_t id = ar.U32();
        ClientPacket out(0, kMainTableMessage, kTableGmKick);
        ByteArchive(out).WriteU32(id);
        SigRoomGameMessage(out);
        break;
    }
    case kRoomDissolved: EmitTableMessage(packet, kTableDissolved); break;
    case kRoomLeaveReason: EmitTableMessage(packet, kTableLeaveReason); break;
    case kRoomTableValue: EmitTableMessage(packet, kTableValue); break;
    case kRoomPairValue: EmitTableMessage(packet, kTablePairValue); break;
    case kRoomTableValue2: EmitTableMessage(packet, kTableValue2); break;
    case kRoomPairNotice: EmitTableMessage(packet, kTablePairNotice); break;
    case kRoomFlagValues: OnFlagValues(ar); break;
    case kRoomMallResult: SigMallResult(ar.I32()); break;
    case kRoomUserText: OnUserText(ar); break;
    case kRoomTableNotice: OnTableNotice(ar); break;
    case kRoomUserNotice: {
        ar.Require(8);
        const uint32_t id = ar.U32();
        const uint32_t value = ar.U32();
        // User ids the room doesn't know are dropped without a signal.
        if (GameUser* user = room_->FindUser(id))
            SigUserNotice(user, value);
        break;
    }
    case kRoomTableFlag: EmitTableMessage(packet, kTableFlag); break;
    case kRoomBankPassword: {
        ar.Require(8);
        const int32_t result = ar.I32();
        const uint32_t value = ar.U32();
        SigBankPasswordResult(result, value);
        break;
    }
    case kRoomBankWithdraw: {
        ar.Require(8);
        SigBankWithdrawResult(ar.I32());
        break;
    }
    case kRoomBankNotice: {
        ar.Require(8);
        SigBankNotice(ar.I32());
        break;
    }
    case kRoomMatchDefinition: OnMatchDefinition(ar); break;
    case kRoomMatchInstance: OnMatchInstance(ar); break;
    case kRoomMatchReward: OnMatchReward(ar); break;
    case kRoomMatchOver: SigMatchOver(); break;
    case kRoomRewardText: OnRewardText(ar); break;
    case kRoomMatchingCount: OnMatchingUserCount(ar); break;
    case kRoomSignUpResult: SigMatchSignUpResult(ar.I32()); break;
    case kRoomLoseScore: OnLoseScore(ar); break;
    case kRoomLeaveMatch: OnLeaveMatch(); break;
    case kRoomMatchTeams: OnMatchTeams(ar); break;
    case kRoomMatchTeamRemoved: OnMatchTeamRemoved(ar); break;
    case kRoomMatchObjects: OnMatchObjects(ar); break;
    case kRoomMatchNotice: SigMatchNotice(ar.I32()); break;
    case kRoomTableLock: OnTableLock(ar); break;
    case kRoomNotice: SigRoomNotice(ar.I32()); break;
    case kRoomEvent: {
        const uint32_t a = ar.U32();
        const uint8_t b = ar.U8();
        const int32_t c = ar.I32();
        SigRoomEvent(a, b, c);
        break;
    }
    default:
        // Sub ids outside the listed cases and the forwarded range are dropped.
        if (sub >= kRoomPassFirst && sub <= kRoomPassLast)
            EmitTableMessage(packet, sub);
        break;
    }
}

void GameIpcSession::OnRoundSettings(ByteArchive& ar)
{
    ar.Require(8);
    // Layout: u8 a, a skipped byte, u8 game times, a skipped byte, u16 minimum rounds, u16 b.
    const uint8_t a = ar.U8();
    ar.U8();
    const uint8_t gameTimes = ar.U8();
    ar.U8();
    const uint16_t minRounds = ar.U16();
    const uint16_t b = ar.U16();
    GameTable* table = selfUser_->GetTable();
    // Without an own table nothing is stored and no table message goes out.
    if (!table)
        return;
    table->SetRoundSettings(gameTimes, minRounds);
    ClientPacket out(0, kMainTableMessage, kTableSettings);
    // b is widened from u16 to u32 in the table message.
    ByteArchive(out).WriteU8(a).WriteU32(b);
    SigRoomGameMessage(out);
}

void GameIpcSession::OnRoomChat(ByteArchive& ar)
{
    ar.Require(kChatHeader);
    const uint16_t n = ar.U16();
    ar.U16();
    const uint32_t colour = ar.U32();
    const uint32_t sender = ar.U32();
    const uint32_t receiver = ar.U32();
    ar.U32();
    const std::string text = ReadCutText(ar, n);
    ClientPacket out(0, kMainTableMessage, kTableChat);
    ByteArchive w(out, kKeepGbk);
    // The wire order colour, sender, receiver becomes sender, receiver, colour here; the text
    // stays GBK.
    w.WriteU32(sender).WriteU32(receiver).WriteU32(colour);
    WriteCompactString(text, w);
    SigRoomGameMessage(out);
}

void GameIpcSession::OnRoomSystemText(ByteArchive& ar)
{
    ar.Require(kSystemTextHeader);
    const uint16_t kind = ar.U16();
    const uint16_t n = ar.U16();
    const std::string text = ReadCutText(ar, n);
    ClientPacket out(0, kMainTableMessage, kTableSystemText);
    ByteArchive w(out, kKeepGbk);
    // Both as u32: what the table dispatcher and a table server read.
    w.WriteU32(SystemTextCategory(kind)).WriteU32(SystemTextLevel(kind));
    WriteCompactString(text, w);
    SigRoomGameMessage(out);
}

void GameIpcSession::OnUserMessage(ByteArchive& ar)
{
    // 1024-byte text, u32 id, i32 type and 32-byte nickname: 1064 bytes checked before any read.
    ar.Require(kUserMessageText + 8 + kNickNameField);
    const std::string text = GbkToUtf8(ReadFixedText(ar, kUserMessageText));
    const uint32_t id = ar.U32();
    const int32_t type = ar.I32();
    const std::string nick = GbkToUtf8(ReadFixedText(ar, kNickNameField));
    // A passing sender: not put in the room, gone after the call.
    GameUser sender(id, room_.get());
    sender.SetUserType(type);
    sender.SetNickName(nick);
    // The text pointer and the sender are valid only during the signal call.
    SigUserMessage(&sender, text.c_str());
}

void GameIpcSession::OnFlagValues(ByteArchive& ar)
{
    const uint16_t count = ar.U16();
    uint32_t lastKey = 0;
    for (uint16_t i = 0; i < count; ++i) {
        ClientPacket record = NextRecord(ar);
        ByteArchive r(record);
        GameUser::FlagValue v;
        v.key = r.U32();
        v.value = r.U32();
        v.flag = r.Bool();
        selfUser_->SetFlagValue(v);
        lastKey = v.key;
    }
    // The key is passed only when exactly one record came; zero or several records give 0, e.g.
    // three records give 0, and listeners must read all values again.
    SigUserFlagValuesChanged(count == 1 ? lastKey : 0);
}

void GameIpcSession::OnUserText(ByteArchive& ar)
{
    // u16 chair followed by a 66-byte fixed text field; the text is re-sent without conversion.
    ar.Require(2 + kUserTextField);
    const uint16_t chair = ar.U16();
    const std::string text = ReadFixedText(ar, kUserTextField);
    ClientPacket out(0, kMainTableMessage, kTableUserText);
    ByteArchive w(out, kRaw);
    w.WriteU16(chair);
    WriteArchiveString(text, w);
    SigRoomGameMessage(out);
}

void GameIpcSession::OnTableNotice(ByteArchive& ar)
{
    ar.Require(4);
    const uint16_t chair = ar.U16();
    const uint8_t b = ar.U8();
    ClientPacket out(0, kMainTableMessage, kTableNotice);
    ByteArchive w(out);
    // b == 0 gives the bytes 1 and the u16 chair, e.g. chair 3 gives 1, 3; any other b gives the
    // single byte 0.
    w.WriteU8(b == 0 ? 1 : 0);
    if (b == 0)
        w.WriteU16(chair);
    SigRoomGameMessage(out);
}

void GameIpcSession::OnMatchDefinition(ByteArchive& ar)
{
    // Only the first definition builds the match; later ones return before reading, so they cannot
    // throw.
    if (room_->GetMatch())
        return;
    ar.Require(kMatchRecordSize);
    Match::Definition d;
    d.id = ar.U32();
    d.name = GbkToUtf8(ReadFixedText(ar, kMatchNameField));
    d.matchType = ar.U16();
    d.value2 = ar.U16();
    d.value3 = ar.U32();
    d.value4 = ar.U16();
    ar.U16();
    d.value5 = ar.U32();
    d.value1 = ar.U8();
    // Three bytes after value1 are skipped.
    ar.Packet().Skip(3);
    d.value6 = ar.U32();
    ar.U32();
    const uint32_t instanceCount = ar.U32();
    // Only the low 16 bits are kept, e.g. 0x10002 gives 2.
    d.instanceCount = static_cast<uint16_t>(instanceCount);
    ar.U32();
    d.value7 = ar.U32();
    d.value8 = ar.U32();
    const uint32_t n = ar.U32();
    ar.U32();
    // The list length comes from the peer: check it against what is there first.
    ar.Require(size_t(n) * 4);
    d.idList.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        d.idList.push_back(ar.U32());
    d.teamMode = ar.U8();
    d.matchingStageCount = ar.U16();
    // The optional fields are read only while bytes remain: first extraValue, then both texts
    // together.
    if (ar.Packet().Remaining() > 0)
        d.extraValue = ar.U32();
    if (ar.Packet().Remaining() > 0) {
        ar.ReadString(d.text1);
        ar.ReadString(d.text2);
    }
    // The match is built in full before SetMatch, so a throw above leaves the room without a
    // match.
    auto match = std::make_unique<Match>(d, room_.get());
    match->SetInstanceCount(d.instanceCount);
    room_->SetMatch(std::move(match));
}

void GameIpcSession::OnMatchInstance(ByteArchive& ar)
{
    ar.Require(kInstanceRecordSize);
    const uint16_t index = ar.U16();
    ar.U16();
    const uint32_t status = ar.U32();
    // The six stage words are read into slots 0, 1, 2, 3, 5, 4 in that order; the whole record is
    // read before the model changes.
    uint32_t words[6];
    words[0] = ar.U32();
    ar.U32();
    const int64_t end = ar.I64();
    words[1] = ar.U32();
    words[2] = ar.U32();
    words[3] = ar.U32();
    const int64_t begin = ar.I64();
    words[5] = ar.U32();
    words[4] = ar.U32();
    const uint8_t stageIndex = ar.U8();

    Match* match = room_->GetMatch();
    if (!match)
        return;
    // The index is kept whenever a match exists, even if the match has no instance for it.
    currentMatchInstance_ = index;
    MatchInstance* inst = match->GetInstance(index);
    if (!inst)
        return;
    inst->SetStatus(status);
    inst->SetMatchingStageIndex(stageIndex);
    // When the stage index names a matching stage, the times are matching-stage times and the six
    // words go into that stage; otherwise they are match-stage times and the words are dropped.
    if (Match::MatchingStage* stage = match->GetMatchingStage(stageIndex)) {
        inst->SetMatchingStageTimes(begin, end);
        for (int i = 0; i < 6; ++i)
            stage->words[i] = words[i];
    } else {
        inst->SetMatchStageTimes(begin, end);
    }
    SigMatchInstanceChanged(inst);
    // The reset follows the signal, so listeners see the values from before it.
    if (inst->GetMatchStage() == 0)
        inst->Reset();
}

void GameIpcSession::OnMatchReward(ByteArchive& ar)
{
    const uint32_t kind = ar.U32();
    Match::MatchReward reward;
    // The text id from the latest reward text is used once; a second reward without a new text
    // gets 0.
    reward.textId = pendingRewardTextId_;
    pendingRewardTextId_ = 0;
    // Only the low byte of the kind is passed.
    SigMatchReward(static_cast<unsigned char>(kind & 0xFF), &reward);
}

void GameIpcSession::OnRewardText(ByteArchive& ar)
{
    ar.Require(4 + kRewardTextField);
    const uint32_t id = ar.U32();
    const std::string text = GbkToUtf8(ReadFixedText(ar, kRewardTextField));
    // The text is stored globally under its id, overwriting any earlier text of that id.
    RewardTextRecord& record = GetGameGlobalData().RewardText(id);
    record.id = id;
    record.text = text;
    pendingRewardTextId_ = id;
}

void GameIpcSession::OnMatchingUserCount(ByteArchive& ar)
{
    const int32_t count = ar.I32();
    MatchInstance* inst = CurrentInstance();
    if (!inst)
        return;
    inst->SetMatchingUserCount(count);
    SigMatchingUserCountChanged(inst);
    // Changed values are cleared only after listeners have seen them.
    inst->ClearChangedValues();
}

void GameIpcSession::OnLoseScore(ByteArchive& ar)
{
    const int32_t score = ar.I32();
    // Uses the own user's instance, not the current one, and reuses the matching-count signal for
    // the change.
    MatchInstance* inst = selfUser_->GetMatchInstance();
    if (!inst)
        return;
    inst->SetLoseScore(score);
    SigMatchingUserCountChanged(inst);
    inst->ClearChangedValues();
}

void GameIpcSession::OnLeaveMatch()
{
    if (MatchInstance* inst = selfUser_->GetMatchInstance())
        inst->RemoveUser(selfUser_);
    // The index is cleared even when the own user had no instance, and listeners always get
    // SigUserChanged.
    selfUser_->ClearMatchInstanceIndex();
    SigUserChanged(selfUser_);
    selfUser_->ClearChanged();
}

void GameIpcSession::OnMatchTeams(ByteArchive& ar)
{
    MatchInstance* inst = CurrentInstance();
    MergeRecords<MatchGameTeam>(
        ar, inst, [inst](uint32_t id) { return inst->FindTeam(id); },
        [inst](std::unique_ptr<MatchGameTeam> t) { return inst->AddTeam(std::move(t)); }, SigMatchTeamChanged,
        SigMatchTeamAdded);
}

void GameIpcSession::OnMatchTeamRemoved(ByteArchive& ar)
{
    const uint32_t id = ar.U32();
    MatchInstance* inst = selfUser_->GetMatchInstance();
    MatchGameTeam* team = inst ? inst->FindTeam(id) : nullptr;
    if (!team)
        return;
    // The signal comes before RemoveTeam, so listeners get the team while the instance still holds
    // it.
    SigMatchTeamRemoved(team);
    inst->RemoveTeam(team);
}

void GameIpcSession::OnMatchObjects(ByteArchive& ar)
{
    MatchInstance* inst = CurrentInstance();
    MergeRecords<MatchObject>(
        ar, inst, [inst](uint32_t id) { return inst->FindMatchObject(id); },
        [inst](std::unique_ptr<MatchObject> o) { return inst->AddObject(std::move(o)); }, SigMatchObjectChanged,
        SigMatchObjectAdded);
}

void GameIpcSession::OnTableLock(ByteArchive& ar)
{
    const bool locked = ar.Bool();
    GameTable* table = selfUser_->GetTable();
    // Without an own table the lock value is read but not stored.
    if (!table)
        return;
    table->SetLocked(locked);
    SigTableLockChanged(table);
}
