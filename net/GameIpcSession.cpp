/*
 * Keeps the game's room model in step with the lobby and sends the client's requests back over the
 * IPC link. ProcessPackets runs once per frame: it handles transport events, then pops each queued
 * message and passes it to HandlePacket, which records the message's wait time and routes it by
 * main id through Dispatch. Relay messages are unwrapped. Game-server bodies go out through
 * SigGameMessage under main id 1005, and room-server bodies go to DispatchRoomMessage. The room
 * record builds the room and the own user only on its first arrival; later records update the
 * name, lobby versions, audition data and the own table. Every request ends in SendToLobby, and
 * room-server requests are first wrapped by SendRelay.
 */
#include "net/GameIpcSession.h"

#include "base/DebugLog.h"
#include "base/StringHelper.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "base/ByteArchive.h"
#include "net/WireText.h"

// Instantiates, once for the program, the signal types that the header declares extern.
TC_GAME_SESSION_SIGNALS(TC_INSTANTIATE_SIGNAL)


namespace {
// Byte offset of the room name in the room record; the static_assert in OnRoomRecord checks that
// the fields read before the name add up to it.
constexpr size_t kRoomNameOffset = 48;
constexpr size_t kRoomNameField = 292;
constexpr size_t kRoomUnusedAfterChairs = 30;
// Compared with the table number after it is masked to 16 bits; this value means the own user sits
// at no table.
constexpr uint32_t kNoTableNumber = 0xFFFF;
// Bytes of the relay header: a u16 server kind followed by a u16 sub id.
constexpr size_t kRelayHeader = 4;
} // namespace

GameIpcSession::GameIpcSession() = default;

GameIpcSession::~GameIpcSession()
{
    // The model goes before the signals and the queues of the base.
    selfUser_ = nullptr;
    // The room owns the own user, since AddUser took it, so selfUser_ is cleared before the room
    // goes and never points into freed memory.
    room_.reset();
}

void GameIpcSession::ProcessPackets()
{
    ProcessEvents();
    ClientPacket* raw = nullptr;
    while (TryPopPacket(raw)) {
        // Owning the popped packet frees it when HandlePacket returns or when an exception unwinds
        // through this loop.
        std::unique_ptr<ClientPacket> packet(raw);
        HandlePacket(*packet);
    }
}

void GameIpcSession::HandlePacket(ClientPacket& packet)
{
    // Scope guard that sets messageWait_ to this packet's wait and puts 0 back on every way out,
    // including the caught exception, so GetMessageWait reads 0 between messages.
    struct Waited {
        uint32_t& wait;
        Waited(uint32_t& w, uint32_t ms) : wait(w) { wait = ms; }
        ~Waited() { wait = 0; }
    } waited(messageWait_, WaitedMs(packet));
    try {
        Dispatch(packet);
    } catch (const ByteArchiveException&) {
        DebugLog("M:" + std::to_string(packet.GetMainId()) + ", S:" + std::to_string(packet.GetSubId()) +
                "; size:" + std::to_string(packet.Size()));
    }
}

void GameIpcSession::Dispatch(ClientPacket& packet)
{
    const uint16_t sub = packet.GetSubId();
    switch (packet.GetMainId()) {
    case kMainRelay:
        if (sub == kSubRelayFromServer)
            OnRelay(packet);
        break;
    case kMainRoom:
        if (sub == kSubRoomRecord)
            OnRoomRecord(packet);
        break;
    case kMainUser:
        switch (sub) {
        case kSubUserRecord: OnUserRecord(packet); break;
        case kSubUserStatus: OnUserStatus(packet); break;
        case kSubUserRounds: OnUserRounds(packet); break;
        case kSubUserItem: OnUserItem(packet); break;
        case kSubUserShortValues: OnUserShortValues(packet); break;
        default: break;
        }
        break;
    // Control messages go to OnControl whatever their sub id; any other unknown main id or sub id
    // is dropped without a log.
    case kMainControl:
        OnControl(packet);
        break;
    default:
        break;
    }
}

void GameIpcSession::OnRelay(ClientPacket& packet)
{
    // A body shorter than the 4-byte header is dropped here instead of throwing.
    if (packet.Remaining() < kRelayHeader)
        return;
    ByteArchive ar(packet);
    const uint16_t kind = ar.U16();
    const uint16_t sub = ar.U16();
    if (kind != kServerGame && kind != kServerRoom)
        return;
    // The inner packet carries the server kind as main id and the relayed sub id; its payload is
    // the body after the 4 header bytes the two U16 reads consumed.
    ClientPacket inner(0, kind, sub);
    inner.SetPayload(packet.GetPayload().substr(packet.ReadPos()));
    if (kind == kServerGame) {
        inner.SetMainId(kMainGameMessage);
        SigGameMessage(inner);
    } else {
        // Room messages keep main id 101, which is harmless because DispatchRoomMessage switches
        // on the sub id only.
        DispatchRoomMessage(inner);
    }
}

void GameIpcSession::OnRoomRecord(ClientPacket& packet)
{
    ByteArchive ar(packet);
    // The 344-byte check throws before any field is read, so a short record changes nothing.
    ar.Require(kRoomRecordSize);
    const uint32_t selfId = ar.U32();
    const uint32_t tableNumber = ar.U32() & 0xFFFF;
    const uint16_t roomValue = ar.U16();
    const uint16_t roomId = ar.U16();
    const uint16_t roomType = ar.U16();
    const uint32_t chairsPerTable = ar.U32();
    packet.Skip(kRoomUnusedAfterChairs);
    // Ties the skip length to the name offset: changing a field width above without adjusting
    // kRoomUnusedAfterChairs fails to compile.
    static_assert(4 + 4 + 2 + 2 + 2 + 4 + kRoomUnusedAfterChairs == kRoomNameOffset, "room record layout");
    const std::string name = ReadFixedText(ar, kRoomNameField);
    const uint32_t rule = ar.U32();
    // The optional tail is read in full before anything changes.
    bool hasVersions = packet.Remaining() > 0;
    uint32_t v1 = 0, v2 = 0, auditionId = 0;
    uint8_t auditionFlag = 0;
    if (hasVersions) {
        v1 = ar.U32();
        v2 = ar.U32();
        if (roomType == GameRoom::kTypeAudition) {
            auditionId = ar.U32();
            auditionFlag = ar.U8();
        }
    }

    if (hasVersions) {
        lobbyVersion1_ = v1;
        lobbyVersion2_ = v2;
    }
    // Room id, value, type, rule and chair count are taken from the first record only; later
    // records never change them.
    if (!room_) {
        room_ = std::make_unique<GameRoom>(roomId);
        room_->SetRoomValue(roomValue);
        room_->SetRoomType(roomType);
        room_->SetRoomRule(rule);
        room_->SetTables(0, chairsPerTable);
        selfUser_ = room_->AddUser(std::make_unique<GameUser>(selfId, room_.get()));
    }
    if (hasVersions && roomType == GameRoom::kTypeAudition)
        room_->SetAudition(auditionId, auditionFlag);
    // The name arrives GBK-encoded in a fixed field and is stored as UTF-8.
    room_->SetName(GbkToUtf8(name));
    if (tableNumber != kNoTableNumber)
        room_->GetOrCreateTable(tableNumber);
}

void GameIpcSession::OnControl(ClientPacket& packet)
{
    switch (packet.GetSubId()) {
    case kSubInitFinished:
        SigInitFinished();
        break;
    case kSubClose:
        SigClosed();
        break;
    case kSubLeftTable:
        // Acts only when the own user is known and not already free, so a repeated left-table
        // notice raises no second status signal.
        if (selfUser_ && !selfUser_->InFree()) {
            selfUser_->LeaveTable();
            SigUserStatusChanged(selfUser_);
        }
        break;
    default:
        break;
    }
}

void GameIpcSession::ForgetOtherUsers()
{
    if (room_)
        room_->RemoveUsersExcept(selfUser_);
}

void GameIpcSession::SendToLobby(ClientPacket& packet) { SendPacket(packet); }

void GameIpcSession::SendRelay(uint16_t serverKind, const ClientPacket& packet)
{
    // Wire body: u16 server kind, u16 sub id of the given packet, then its payload; that packet's
    // own main id is not sent.
    ClientPacket out(0, kMainRelay, kSubRelayToServer);
    ByteArchive ar(out);
    ar.WriteU16(serverKind).WriteU16(packet.GetSubId());
    const std::string& body = packet.GetPayload();
    ar.WriteBytes(body.data(), body.size());
    SendToLobby(out);
}

void GameIpcSession::SendGameMessage(const ClientPacket& packet) { SendRelay(kServerGame, packet); }

void GameIpcSession::SendRoomMessage(const ClientPacket& packet) { SendRelay(kServerRoom, packet); }

void GameIpcSession::SendGameOption(const ClientPacket* payload, int flag)
{
    ClientPacket p(0, 0, kReqGameOption);
    ByteArchive ar(p);
    // Any nonzero flag goes out as 1, e.g. flag 5 is written as the byte 1.
    ar.WriteU8(flag ? 1 : 0);
    if (payload)
        ar.WriteBytes(payload->GetPayload().data(), payload->GetPayload().size());
    SendRoomMessage(p);
}

void GameIpcSession::SendChat(const std::string& text, uint32_t receiver, uint32_t colour)
{
    const std::string gbk = Utf8ToGbk(text);
    ClientPacket p(0, 0, kReqChat);
    ByteArchive ar(p);
    // The length is taken after conversion to GBK, so it counts GBK bytes. With the zero words,
    // colour, sender (0 while the own user is unknown) and receiver, the header is 20 bytes, and
    // the text field makes kChatRecordSize.
    ar.WriteU16(static_cast<uint32_t>(gbk.size()))
        .WriteU16(0)
        .WriteU32(colour)
        .WriteU32(selfUser_ ? selfUser_->GetId() : 0)
        .WriteU32(receiver)
        .WriteU32(0);
    WriteFixedText(ar, gbk, kChatTextField);
    SendRoomMessage(p);
}

void GameIpcSession::SendBankPassword(const std::string& password, uint8_t verifyType)
{
    ClientPacket p(0, 0, kReqBankPassword);
    ByteArchive ar(p);
    WriteFixedText(ar, password, kPasswordField);
    ar.WriteU8(verifyType);
    SendRoomMessage(p);
}

void GameIpcSession::SendBankWithdraw(const std::string& password, uint32_t amount, uint8_t flag)
{
    // An old lobby knows only flag 0.
    if (flag == 1 && !IsNewLobby())
        flag = 0;
    ClientPacket p(0, 0, kReqBankWithdraw);
    ByteArchive ar(p);
    WriteFixedText(ar, password, kPasswordField);
    ar.WriteU32(amount).WriteU8(flag);
    SendRoomMessage(p);
}

void GameIpcSession::SendRequestVerifyCode() { SendRoomMessage(ClientPacket(0, 0, kReqVerifyCode)); }

void GameIpcSession::SendRechallenge() { SendRoomMessage(ClientPacket(0, 0, kReqRechallenge)); }

void GameIpcSession::SendBuyItem(uint32_t itemId, uint16_t count)
{
    ClientPacket p(0, 0, kReqBuyItem);
    ByteArchive(p).WriteU32(itemId).WriteU16(count);
    SendRoomMessage(p);
}

void GameIpcSession::SendExitGame()
{
    // Exit and open-bank go straight to the lobby on the control channel rather than through the
    // relay.
    ClientPacket p(0, kMainControl, kSubClose);
    SendToLobby(p);
}

void GameIpcSession::SendOpenBank()
{
    ClientPacket p(0, kMainControl, kSubOpenBank);
    SendToLobby(p);
}

void GameIpcSession::SendWebCommand(const std::string& text)
{
    ClientPacket p(0, kMainControl, kSubWebCommand);
    ByteArchive ar(p);
    WriteArchiveString(text, ar);
    SendToLobby(p);
}
