#include "net/GameFrame.h"

#include "net/ByteArchive.h"

GameFrame::GameFrame(GameFrameLink& link, GameUser* ownUser)
    : link_(&link), ownUser_(ownUser)
{
}

GameFrame::~GameFrame()
{
    for (auto& c : sessionConnections_)
        c.disconnect();
}

uint16_t GameFrame::GetMyChairId() const
{
    return kNoChair;
}

void GameFrame::SendGameMessage(ClientPacket& packet)
{
    packet.SetMainId(kGameMainId);
    link_->SendGameMessage(packet);
}

void GameFrame::SendExitGame() { link_->SendExitGame(); }

void GameFrame::SendGameOption(uint8_t flag, const ClientPacket* payload)
{
    link_->SendGameOption(payload, flag);
}

void GameFrame::LearnOwnTable(GameUser*) {}
void GameFrame::OnUserAdded(GameUser*) {}
void GameFrame::OnUserStatus(GameUser*) {}
void GameFrame::OnUserChanged(GameUser*) {}
GameUser* GameFrame::FindTableUser(uint32_t) const { return nullptr; }
GameUser* GameFrame::TableUserAtChair(uint16_t) const { return nullptr; }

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

void GameFrame::OnTableEnter(ClientPacket&) {}
void GameFrame::OnTableChat(ClientPacket&) {}
void GameFrame::OnTableUserText(ClientPacket&) {}
void GameFrame::OnTableNotice(ClientPacket&) {}
void GameFrame::OnTableUserKicked(ClientPacket&) {}
void GameFrame::OnTableGmKick(ClientPacket&) {}
void GameFrame::OnTableUserPairValue(ClientPacket&) {}
void GameFrame::OnTableUserPair(ClientPacket&) {}
void GameFrame::OnTableUserNotice2004(ClientPacket&) {}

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
    tableValue_ = v;
    // The second value came later; older servers stop after the first.
    if (packet.Remaining() > 0)
        tableValue2_ = ar.U32();
}

void GameFrame::OnTableGameFlag(ClientPacket& packet)
{
    ByteArchive ar(packet);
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
    tableText1_ = std::move(first);
    tableText2_ = std::move(second);
    sigTableTexts_();
}
