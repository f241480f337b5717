#pragma once
#include "base/ClientPacket.h"
#include "net/GameFrameLink.h"

#include "base/SignalTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameIpcSession;
class GameUser;
class GameTable;
struct UserChatMsg;

// The table signals' types beyond the common ones, compiled once
// (GameFrame.cpp).
#define TC_GAME_FRAME_SIGNALS(X) \
    X(void(GameUser*)) \
    X(void(GameUser*, GameUser*)) \
    X(void(GameUser*, GameUser*, uint32_t)) \
    X(void(GameUser*, const std::string&)) \
    X(void(UserChatMsg*)) \
    X(void(const std::string&, uint32_t)) \
    X(void(uint32_t, uint32_t, const std::string&)) \
    X(void(uint8_t)) \
    X(void(uint8_t, GameUser*))
TC_GAME_FRAME_SIGNALS(TC_EXTERN_SIGNAL)

// The table side of the lobby link: table messages (main id 1004) and user
// notices of the own table become signals; game-server messages (main id 1005)
// go to OnGameMessage, which the fish-game client overrides.
class GameFrame {
public:
    template <class Sig>
    using Signal = boost::signals2::signal<Sig>;

    static constexpr uint16_t kTableMainId = 1004;
    static constexpr uint16_t kGameMainId = 1005;
    static constexpr uint16_t kNoChair = 0xFFFF;

    // Table message sub ids.
    enum TableMsg : uint16_t {
        kTableScene = 1001,
        kTableChat = 1002,
        kTableSystemMessage = 1003,
        kTableEnter = 1004,
        kTableUserText = 1005,
        kTableNotice = 1006,
        kTableSettings = 1007,
        kTableGameFlag = 1008,
        kTableUserKicked = 1009,
        kTableGmKick = 1010,
        kTableDissolved = 1011,
        kTableLeaveReason = 1012,
        kTableValueSet = 1015,
        kTableFlag = 1018,
        kTableUserPairValue = 1019,
        kTableValue = 1021,
        kTableUserPair = 1022,
        kTableComplainResult = 2001,
        kTableOpenUrl = 2002,
        kTableTexts = 2003,
        kTableUserNotice2004 = 2004,
    };

    // Listens to the session's user notices and table and game messages, and
    // sends through it; the session outlives the frame.
    explicit GameFrame(GameIpcSession& session);
    // Without a session: the owner feeds messages and user notices itself.
    // link: where requests go (not owned, outlives the frame); ownUser may be null.
    GameFrame(GameFrameLink& link, GameUser* ownUser);
    GameFrame(const GameFrame&) = delete;
    GameFrame& operator=(const GameFrame&) = delete;
    virtual ~GameFrame();

    uint16_t GetMyChairId() const;
    GameUser* GetOwnUser() const { return ownUser_; }
    GameTable* GetOwnTable() const { return ownTable_; }

    // Sends a request built by the fish-game client under main id 1005.
    void SendGameMessage(ClientPacket& packet);
    void SendExitGame();
    void SendGameOption(uint8_t flag, const ClientPacket* payload = nullptr);

    // Stored table values; nothing in the client reads them beyond keeping them.
    uint8_t GetGameFlag() const { return gameFlag_; }
    uint8_t GetTableByte() const { return tableByte_; }
    uint32_t GetTableValue() const { return tableValue_; }
    uint32_t GetTableValue2() const { return tableValue2_; }
    const std::string& GetTableText1() const { return tableText1_; }
    const std::string& GetTableText2() const { return tableText2_; }

    Signal<void()>& SigEnterTable() { return sigEnterTable_; }
    Signal<void(GameUser*)>& SigUserEnter() { return sigUserEnter_; }
    Signal<void(GameUser*)>& SigUserLeaveTable() { return sigUserLeaveTable_; }
    Signal<void(GameUser*)>& SigUserReady() { return sigUserReady_; }
    Signal<void(GameUser*)>& SigUserPlay() { return sigUserPlay_; }
    Signal<void(GameUser*)>& SigUserSit() { return sigUserSit_; }
    Signal<void(GameUser*)>& SigUserLookon() { return sigUserLookon_; }
    Signal<void(GameUser*)>& SigUserOffline() { return sigUserOffline_; }
    Signal<void(GameUser*)>& SigUserReconnect() { return sigUserReconnect_; }
    Signal<void(bool)>& SigTableFlag() { return sigTableFlag_; }
    Signal<void(GameUser*)>& SigUserInfoChanged() { return sigUserInfoChanged_; }
    Signal<void(UserChatMsg*)>& SigUserChat() { return sigUserChat_; }
    Signal<void(uint8_t)>& SigLeaveTableReason() { return sigLeaveTableReason_; }
    Signal<void(uint8_t)>& SigTableDissolved() { return sigTableDissolved_; }
    Signal<void(GameUser*, GameUser*)>& SigUserPairNotice() { return sigUserPairNotice_; }
    Signal<void(GameUser*)>& SigGmKickUser() { return sigGmKickUser_; }
    Signal<void(GameUser*, GameUser*)>& SigUserKicked() { return sigUserKicked_; }
    Signal<void(GameUser*, const std::string&)>& SigUserText() { return sigUserText_; }
    Signal<void(uint8_t, GameUser*)>& SigTableNotice() { return sigTableNotice_; }
    Signal<void(uint32_t, uint32_t, const std::string&)>& SigSystemMessage() { return sigSystemMessage_; }
    Signal<void(uint32_t)>& SigComplainResult() { return sigComplainResult_; }
    Signal<void(const std::string&, uint32_t)>& SigOpenUrl() { return sigOpenUrl_; }
    Signal<void()>& SigTableTexts() { return sigTableTexts_; }
    Signal<void(GameUser*)>& SigUserNotice2004() { return sigUserNotice2004_; }
    Signal<void(GameUser*, GameUser*, uint32_t)>& SigUserPairValue() { return sigUserPairValue_; }
    Signal<void()>& SigTableValueSet() { return sigTableValueSet_; }
    Signal<void(uint32_t)>& SigTableValue() { return sigTableValue_; }

    // Hooks and handlers, called from the lobby session's pump. A body shorter
    // than its handler reads throws ByteArchiveException to the pump.
    virtual void OnGameFlagChanged() {}
    virtual void OnUnknownTableMessage(ClientPacket&) {}
    virtual void OnUserAdded(GameUser* user);
    virtual void OnUserStatus(GameUser* user);
    virtual void OnUserChanged(GameUser* user);
    virtual void DispatchTableMessage(ClientPacket& packet);
    virtual void OnGameMessage(ClientPacket&) {}
    virtual void OnSceneMessage(ClientPacket&) {}

protected:
    virtual void OnTableEnter(ClientPacket& packet);
    virtual void OnTableSettings(ClientPacket& packet);
    virtual void OnTableGameFlag(ClientPacket& packet);
    virtual void OnTableFlag(ClientPacket& packet);
    virtual void OnTableChat(ClientPacket& packet);
    virtual void OnTableSystemMessage(ClientPacket& packet);
    virtual void OnTableUserText(ClientPacket& packet);
    virtual void OnTableNotice(ClientPacket& packet);
    virtual void OnTableUserKicked(ClientPacket& packet);
    virtual void OnTableGmKick(ClientPacket& packet);
    virtual void OnTableDissolved(ClientPacket& packet);
    virtual void OnTableLeaveReason(ClientPacket& packet);
    virtual void OnTableValueSet(ClientPacket& packet);
    virtual void OnTableUserPairValue(ClientPacket& packet);
    virtual void OnTableValue(ClientPacket& packet);
    virtual void OnTableUserPair(ClientPacket& packet);
    virtual void OnTableComplainResult(ClientPacket& packet);
    virtual void OnTableOpenUrl(ClientPacket& packet);
    virtual void OnTableTexts(ClientPacket& packet);
    virtual void OnTableUserNotice2004(ClientPacket& packet);

    // Users of the own table; null while the table is unknown or nobody matches.
    GameUser* FindTableUser(uint32_t id) const;
    GameUser* TableUserAtChair(uint16_t chair) const;
    // Connections to the session that the frame drops when it goes.
    std::vector<boost::signals2::scoped_connection> sessionConnections_;

private:
    // Step one of every user notice: the own user seen at a table tells us the
    // own table. False when the table is still unknown.
    bool KnowOwnTable(GameUser* user);

    std::unique_ptr<GameFrameLink> sessionLink_;
    GameFrameLink* link_;
    GameUser* ownUser_;
    GameTable* ownTable_ = nullptr;
    uint8_t gameFlag_ = 0;
    uint8_t tableByte_ = 0;
    uint32_t tableValue_ = 0;
    uint32_t tableValue2_ = 0;
    std::string tableText1_;
    std::string tableText2_;

    Signal<void()> sigEnterTable_;
    Signal<void(GameUser*)> sigUserEnter_;
    Signal<void(GameUser*)> sigUserLeaveTable_;
    Signal<void(GameUser*)> sigUserReady_;
    Signal<void(GameUser*)> sigUserPlay_;
    Signal<void(GameUser*)> sigUserSit_;
    Signal<void(GameUser*)> sigUserLookon_;
    Signal<void(GameUser*)> sigUserOffline_;
    Signal<void(GameUser*)> sigUserReconnect_;
    Signal<void(bool)> sigTableFlag_;
    Signal<void(GameUser*)> sigUserInfoChanged_;
    Signal<void(UserChatMsg*)> sigUserChat_;
    Signal<void(uint8_t)> sigLeaveTableReason_;
    Signal<void(uint8_t)> sigTableDissolved_;
    Signal<void(GameUser*, GameUser*)> sigUserPairNotice_;
    Signal<void(GameUser*)> sigGmKickUser_;
    Signal<void(GameUser*, GameUser*)> sigUserKicked_;
    Signal<void(GameUser*, const std::string&)> sigUserText_;
    Signal<void(uint8_t, GameUser*)> sigTableNotice_;
    Signal<void(uint32_t, uint32_t, const std::string&)> sigSystemMessage_;
    Signal<void(uint32_t)> sigComplainResult_;
    Signal<void(const std::string&, uint32_t)> sigOpenUrl_;
    Signal<void()> sigTableTexts_;
    Signal<void(GameUser*)> sigUserNotice2004_;
    Signal<void(GameUser*, GameUser*, uint32_t)> sigUserPairValue_;
    Signal<void()> sigTableValueSet_;
    Signal<void(uint32_t)> sigTableValue_;
};
