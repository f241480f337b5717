/*
 * Tracks which table the own user sits at, filters the session's user events down to that table,
 * and turns table messages into signals. With a caller's GameFrameLink, nothing is connected. With
 * a GameIpcSession, the session is wrapped in a private SessionLink and five session signals are
 * connected, to be cut in the destructor. Either way, outgoing traffic goes through link_. Most
 * handlers depend on ownTable_: KnowOwnTable fills it lazily, OnTableEnter sets it, and the own
 * user going free clears it. While it is null, FindTableUser and TableUserAtChair return null and
 * the user-bound handlers emit nothing.
 */
#include "net/GameFrame.h"

#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/UserChatMsg.h"
#include "base/ByteArchive.h"
#include "net/GameIpcSession.h"

TC_GAME_FRAME_SIGNALS(TC_INSTANTIATE_SIGNAL)

namespace {
// Adapts a GameIpcSession to GameFrameLink by forwarding each call. It holds only a reference, so
// the session must outlive it.
class SessionLink : public GameFrameLink {
public:
    explicit SessionLink(GameIpcSession& session) : session_(session) {}
    void SendGameMessage(ClientPacket& packet) override { session_.SendGameMessage(packet); }
    void SendExitGame() override { session_.SendExitGame(); }
    void SendGameOption(const ClientPacket* payload, uint8_t flag) override { session_.SendGameOption(payload, flag); }

private:
    GameIpcSession& session_;
};

// Keeps the low byte of a status word, so 0x0102 gives 0x02. State comparisons such as kFree or
// kSit use only this byte, while kStatusOffline is tested against the whole word.
uint32_t StatusByte(uint32_t status) { return status & 0xFF; }
} // namespace

// sessionLink_ stays empty and no session signals are connected. link_ points at the caller's
// link, which must outlive this frame.
GameFrame::GameFrame(GameFrameLink& link, GameUser* ownUser)
    : link_(&link), ownUser_(ownUser), ownTable_(ownUser ? ownUser->GetTable() : nullptr)
{
}

// Members initialize in declaration order, so sessionLink_ must be declared before link_ and
// ownUser_ before ownTable_, since each later one reads the earlier.
GameFrame::GameFrame(GameIpcSession& session)
    : sessionLink_(std::make_unique<SessionLink>(session)),
      link_(sessionLink_.get()),
      ownUser_(session.GetSelfUser()),
      ownTable_(ownUser_ ? ownUser_->GetTable() : nullptr)
{
    sessionConnections_.emplace_back(session.SigUserEnter.connect([this](GameUser* u) { OnUserAdded(u); }));
    sessionConnections_.emplace_back(session.SigUserChanged.connect([this](GameUser* u) { OnUserChanged(u); }));
    sessionConnections_.emplace_back(session.SigUserStatusChanged.connect([this](GameUser* u) { OnUserStatus(u); }));
    sessionConnections_.emplace_back(
        session.SigRoomGameMessage.connect([this](ClientPacket& p) { DispatchTableMessage(p); }));
    // Game messages go straight to the virtual OnGameMessage, while room messages pass through
    // DispatchTableMessage by sub id.
    sessionConnections_.emplace_back(session.SigGameMessage.connect([this](ClientPacket& p) { OnGameMessage(p); }));
}

GameFrame::~GameFrame()
{
    // Each lambda captures this, so they are cut here before the members they touch are destroyed.
    for (auto& c : sessionConnections_)
        c.disconnect();
}

uint16_t GameFrame::GetMyChairId() const
{
    return ownUser_ ? ownUser_->GetChairId() : kNoChair;
}

void GameFrame::SendGameMessage(ClientPacket& packet)
{
    packet.SetMainId(kGameMainId);
    link_->SendGameMessage(packet);
}

void GameFrame::SendExitGame() { link_->SendExitGame(); }

void GameFrame::SendGameOption(uint8_t flag, const ClientPacket* payload)
{
    // GameFrame takes (flag, payload) but the link takes (payload, flag); the swapped order here
    // keeps them matched.
    link_->SendGameOption(payload, flag);
}

bool GameFrame::KnowOwnTable(GameUser* user)
{
    if (ownTable_)
        return true;
    // Only the own user in a non-free state can teach the table. Before that, events about other
    // users return false and are dropped.
    if (user && user == ownUser_ && StatusByte(user->GetStatus()) != GameUser::kFree)
        ownTable_ = user->GetTable();
    return ownTable_ != nullptr;
}

void GameFrame::OnUserAdded(GameUser* user)
{
    if (!user || !KnowOwnTable(user))
        return;
    if (StatusByte(user->GetStatus()) == GameUser::kFree || user->GetTable() != ownTable_)
        return;
    sigUserEnter_(user);
}

void GameFrame::OnUserStatus(GameUser* user)
{
    if (!user || !KnowOwnTable(user))
        return;
    const uint32_t now = user->GetStatus();
    const uint32_t before = user->GetLastStatus();
    // ownTable_ is non-null here because KnowOwnTable returned true. Another user counts as
    // leaving only if its last table id is ours.
    if (StatusByte(now) == GameUser::kFree) {
        if (user == ownUser_ || user->GetLastTableId() == ownTable_->GetId())
            sigUserLeaveTable_(user);
        // Cleared after the leave signal, so the signal's handlers can still see the table and
        // texts.
        if (user == ownUser_) {
            ownTable_ = nullptr;
            tableText1_.clear();
            tableText2_.clear();
        }
        return;
    }
    if (user->GetTable() != ownTable_)
        return;
    // A user arriving from free is reported as entering, even if the same update also changes its
    // offline flag.
    if (StatusByte(before) == GameUser::kFree) {
        sigUserEnter_(user);
        return;
    }
    // Offline transitions are checked before the state switch. A user going from sit to ready
    // while dropping offline emits only the offline signal.
    const bool wasOffline = before & GameUser::kStatusOffline;
    const bool isOffline = now & GameUser::kStatusOffline;
    if (!wasOffline && isOffline) {
        sigUserOffline_(user);
        return;
    }
    if (wasOffline && !isOffline) {
        sigUserReconnect_(user);
        return;
    }
    switch (StatusByte(now)) {
    case GameUser::kSit: sigUserSit_(user); break;
    case GameUser::kReady: sigUserReady_(user); break;
    case GameUser::kPlay: sigUserPlay_(user); break;
    case GameUser::kLookon: sigUserLookon_(user); break;
    default: break;
    }
}

void GameFrame::OnUserChanged(GameUser* user)
{
    // While the own table is unknown, a user at no table still counts.
    if (user && (user == ownUser_ || user->GetTable() == ownTable_))
        sigUserInfoChanged_(user);
}

GameUser* GameFrame::FindTableUser(uint32_t id) const
{
    return ownTable_ ? ownTable_->FindUser(id) : nullptr;
}

GameUser* GameFrame::TableUserAtChair(uint16_t chair) const
{
    return ownTable_ ? ownTable_->GetChairUser(chair) : nullptr;
}

void GameFrame::DispatchTableMessage(ClientPacket& packet)
{
    switch (packet.GetSubId()) {
    case kTableScene: OnSceneMessage(packet); break;
    case kTableChat: OnTableChat(packet); break;
    case kTableSystemMessage: OnTableSystemMessage(packet); break;
    case kTableEnter: OnTableEnter(packet); break;
    case kTableUserText: OnTableUserText(packet); break;
    case kTableNotice: OnTableNotice(packet); break;
    case kTableSettings: OnTableSettings(packet); break;
    case kTableGameFlag: OnTableGameFlag(packet); break;
    case kTableUserKicked: OnTableUserKicked(packet); break;
    case kTableGmKick: OnTableGmKick(packet); break;
    case kTableDissolved: OnTableDissolved(packet); break;
    case kTableLeaveReason: OnTableLeaveReason(packet); break;
    case kTableValueSet: OnTableValueSet(packet); break;
    case kTableFlag: OnTableFlag(packet); break;
    case kTableUserPairValue: OnTableUserPairValue(packet); break;
    case kTableValue: OnTableValue(packet); break;
    case kTableUserPair: OnTableUserPair(packet); break;
    case kTableComplainResult: OnTableComplainResult(packet); break;
    case kTableOpenUrl: OnTableOpenUrl(packet); break;
    case kTableTexts: OnTableTexts(packet); break;
    case kTableUserNotice2004: OnTableUserNotice2004(packet); break;
    default: OnUnknownTableMessage(packet); break;
    }
}

void GameFrame::OnTableEnter(ClientPacket&)
{
    // Without an own user, this does nothing and sends no signal.
    if (!ownUser_)
        return;
    ownTable_ = ownUser_->GetTable();
    sigEnterTable_();
}

void GameFrame::OnTableChat(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint32_t senderId = ar.U32();
    const uint32_t receiverId = ar.U32();
    const uint32_t value = ar.U32();
    std::string text;
    ReadCompactString(text, ar);
    // All fields are read first; a sender not at the own table drops the message.
    GameUser* sender = FindTableUser(senderId);
    if (!sender)
        return;
    UserChatMsg msg;
    msg.sender = sender;
    msg.receiver = FindTableUser(receiverId); // null: everybody
    msg.colour = value;
    msg.text = std::move(text);
    sigUserChat_(&msg);
}

void GameFrame::OnTableUserText(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint16_t chair = ar.U16();
    const std::string text = ar.String();
    if (GameUser* user = TableUserAtChair(chair))
        sigUserText_(user, text);
}

void GameFrame::OnTableNotice(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint8_t kind = ar.U8();
    GameUser* user = nullptr;
    // Only kind 1 carries a chair, and its handler needs a seated user. Other kinds are signalled
    // with a null user.
    if (kind == 1) {
        user = TableUserAtChair(ar.U16());
        if (!user)
            return;
    }
    sigTableNotice_(kind, user);
}

void GameFrame::OnTableUserKicked(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint32_t kickedId = ar.U32();
    const uint32_t kickingId = ar.U32();
    GameUser* kicked = FindTableUser(kickedId);
    GameUser* kicking = FindTableUser(kickingId);
    if (kicked && kicking)
        sigUserKicked_(kicked, kicking);
}

void GameFrame::OnTableGmKick(ClientPacket& packet)
{
    ByteArchive ar(packet);
    if (GameUser* user = FindTableUser(ar.U32()))
        sigGmKickUser_(user);
}

void GameFrame::OnTableUserPairValue(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint32_t firstId = ar.U32();
    const uint32_t value = ar.U32();
    const uint32_t secondId = ar.U32();
    GameUser* first = FindTableUser(firstId);
    GameUser* second = FindTableUser(secondId);
    if (first && second)
        sigUserPairValue_(first, second, value);
}

void GameFrame::OnTableUserPair(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint16_t firstChair = ar.U16();
    const uint16_t secondChair = ar.U16();
    GameUser* first = TableUserAtChair(firstChair);
    GameUser* second = TableUserAtChair(secondChair);
    if (first && second)
        sigUserPairNotice_(first, second);
}

void GameFrame::OnTableUserNotice2004(ClientPacket& packet)
{
    ByteArchive ar(packet);
    if (GameUser* user = TableUserAtChair(ar.U16()))
        sigUserNotice2004_(user);
}

void GameFrame::OnTableSystemMessage(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint32_t type = ar.U32();
    const uint32_t value = ar.U32();
    std::string text;
    ReadCompactString(text, ar);
    sigSystemMessage_(type, value, text);
}

void GameFrame::OnTableSettings(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const uint8_t b = ar.U8();
    const uint32_t v = ar.U32();
    tableByte_ = b;
    // If the packet ends after this value, tableValue2_ keeps its earlier value rather than being
    // reset.
    tableValue_ = v;
    // The second value came later; older servers stop after the first.
    if (packet.Remaining() > 0)
        tableValue2_ = ar.U32();
}

void GameFrame::OnTableGameFlag(ClientPacket& packet)
{
    ByteArchive ar(packet);
    // Any true value is stored as 1, then the virtual OnGameFlagChanged hook runs.
    gameFlag_ = ar.Bool() ? 1 : 0;
    OnGameFlagChanged();
}

void GameFrame::OnTableFlag(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sigTableFlag_(ar.Bool());
}

void GameFrame::OnTableDissolved(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sigTableDissolved_(ar.U8());
}

void GameFrame::OnTableLeaveReason(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sigLeaveTableReason_(ar.U8());
}

void GameFrame::OnTableValueSet(ClientPacket& packet)
{
    ByteArchive ar(packet);
    // Stored before the signal, so handlers read the new value.
    tableValue_ = ar.U32();
    sigTableValueSet_();
}

void GameFrame::OnTableValue(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sigTableValue_(ar.U32());
}

void GameFrame::OnTableComplainResult(ClientPacket& packet)
{
    ByteArchive ar(packet);
    sigComplainResult_(ar.U32());
}

void GameFrame::OnTableOpenUrl(ClientPacket& packet)
{
    ByteArchive ar(packet);
    const std::string url = ar.String();
    const uint32_t mode = ar.U32();
    sigOpenUrl_(url, mode);
}

void GameFrame::OnTableTexts(ClientPacket& packet)
{
    ByteArchive ar(packet);
    std::string first = ar.String();
    std::string second = ar.String();
    // Both texts are replaced before the signal fires. The own user going free clears them again.
    tableText1_ = std::move(first);
    tableText2_ = std::move(second);
    sigTableTexts_();
}
