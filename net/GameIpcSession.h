#pragma once
#include "model/Match.h"
#include "base/ClientPacket.h"
#include "net/IpcClientSession.h"

#include "base/SignalTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class ByteArchive;
class GameRoom;
class GameTable;
class GameUser;
class MatchGameTeam;
class MatchInstance;
class MatchObject;

// The session's signal types beyond the common ones (GameIpcSession.cpp).
#define TC_GAME_SESSION_SIGNALS(X) \
    X(void(GameUser*, const char*)) \
    X(void(int, unsigned)) \
    X(void(unsigned char, Match::MatchReward*)) \
    X(void(GameTable*)) \
    X(void(MatchInstance*)) \
    X(void(ClientPacket&)) \
    X(void(GameUser*, unsigned)) \
    X(void(MatchGameTeam*)) \
    X(void(MatchObject*)) \
    X(void(unsigned, unsigned char, int))
TC_GAME_SESSION_SIGNALS(TC_EXTERN_SIGNAL)
TC_EXTERN_SIGNAL(void(GameUser*))  // with the table's (GameFrame.cpp)

// The game's side of the lobby conversation: keeps the room model up to date
// from the lobby's messages, raises a signal per change, and sends the
// client's requests back.
class GameIpcSession : public IpcClientSession {
public:
    // Lobby message ids on the link itself.
    enum MainId : uint16_t {
        kMainRelay = 1,
        kMainRoom = 2,
        kMainUser = 3,
        kMainControl = 4,
        // What the table dispatcher receives.
        kMainTableMessage = 1004,
        kMainGameMessage = 1005,
    };
    enum RelaySub : uint16_t { kSubRelayToServer = 1, kSubRelayFromServer = 2 };
    enum RoomSub : uint16_t { kSubRoomRecord = 1 };
    enum UserSub : uint16_t {
        kSubUserRecord = 1,
        kSubUserStatus = 2,
        kSubUserRounds = 3,
        kSubUserItem = 7,
        kSubUserShortValues = 9,
    };
    enum ControlSub : uint16_t {
        kSubInitFinished = 1,
        kSubClose = 2,
        kSubOpenBank = 6,
        kSubLeftTable = 10,
        kSubWebCommand = 14,
    };
    enum ServerKind : uint16_t { kServerGame = 100, kServerRoom = 101 };
    // Room-server requests the client sends.
    enum RoomRequest : uint16_t {
        kReqGameOption = 1,
        kReqChat = 200,
        kReqBuyItem = 509,
        kReqBankPassword = 701,
        kReqBankWithdraw = 702,
        kReqVerifyCode = 704,
        kReqRechallenge = 807,
    };

    static constexpr size_t kRoomRecordSize = 344;
    static constexpr size_t kChatTextField = 1024;
    static constexpr size_t kChatRecordSize = 20 + kChatTextField;
    static constexpr size_t kPasswordField = 32;
    static constexpr uint16_t kNoMatchInstance = 0xFFFF;

    GameIpcSession();
    ~GameIpcSession() override;
    GameIpcSession(const GameIpcSession&) = delete;
    GameIpcSession& operator=(const GameIpcSession&) = delete;

    // The per-frame pump (UI thread): transport events, then every queued lobby message.
    void ProcessPackets();
    // Handles one lobby message: a short message is logged with its ids and size
    // and dropped; the model keeps what changed before the break.
    void HandlePacket(ClientPacket& packet);
    // While a message is handled: how long it waited since it arrived, in ms
    // (0 when not known); 0 between messages.
    uint32_t GetMessageWait() const { return messageWait_; }

    GameRoom* GetRoom() const { return room_.get(); }
    GameUser* GetSelfUser() const { return selfUser_; }
    uint32_t GetLobbyVersion1() const { return lobbyVersion1_; }
    uint32_t GetLobbyVersion2() const { return lobbyVersion2_; }
    bool IsNewLobby() const { return lobbyVersion1_ >= 258 && lobbyVersion2_ > 256; }
    uint16_t GetCurrentMatchInstanceIndex() const { return currentMatchInstance_; }
    uint32_t GetPendingRewardTextId() const { return pendingRewardTextId_; }
    // Deletes every user of the room except the own one.
    void ForgetOtherUsers();

    // Requests.
    void SendGameMessage(const ClientPacket& packet);
    void SendRoomMessage(const ClientPacket& packet);
    void SendGameOption(const ClientPacket* payload, int flag);
    void SendChat(const std::string& text, uint32_t receiver, uint32_t colour);
    void SendBankPassword(const std::string& password, uint8_t verifyType);
    void SendBankWithdraw(const std::string& password, uint32_t amount, uint8_t flag);
    void SendRequestVerifyCode();
    void SendRechallenge();
    void SendBuyItem(uint32_t itemId, uint16_t count);
    void SendExitGame();
    void SendOpenBank();
    void SendWebCommand(const std::string& text);

    // Emitted on the UI thread during the pump; arguments live only for the call.
    boost::signals2::signal<void(GameUser*)> SigUserEnter;
    boost::signals2::signal<void(GameUser*)> SigUserChanged;
    boost::signals2::signal<void(GameUser*)> SigUserStatusChanged;
    boost::signals2::signal<void(GameUser*, const char*)> SigUserMessage;
    boost::signals2::signal<void(int, unsigned)> SigBankPasswordResult;
    boost::signals2::signal<void(int)> SigBankWithdrawResult;
    boost::signals2::signal<void(int)> SigBankNotice;
    boost::signals2::signal<void(int)> SigMatchSignUpResult;
    boost::signals2::signal<void(int)> SigMatchNotice;
    boost::signals2::signal<void(unsigned char, Match::MatchReward*)> SigMatchReward;
    boost::signals2::signal<void(GameTable*)> SigTableLockChanged;
    boost::signals2::signal<void()> SigMatchOver;
    boost::signals2::signal<void(MatchInstance*)> SigMatchingUserCountChanged;
    boost::signals2::signal<void(ClientPacket&)> SigRoomGameMessage;
    boost::signals2::signal<void(ClientPacket&)> SigGameMessage;
    boost::signals2::signal<void()> SigInitFinished;
    boost::signals2::signal<void()> SigClosed;
    boost::signals2::signal<void(unsigned)> SigItemChanged;
    boost::signals2::signal<void(GameUser*, unsigned)> SigUserNotice;
    boost::signals2::signal<void(MatchInstance*)> SigMatchInstanceChanged;
    boost::signals2::signal<void(MatchGameTeam*)> SigMatchTeamChanged;
    boost::signals2::signal<void(MatchGameTeam*)> SigMatchTeamRemoved;
    boost::signals2::signal<void(MatchGameTeam*)> SigMatchTeamAdded;
    boost::signals2::signal<void(MatchObject*)> SigMatchObjectAdded;
    boost::signals2::signal<void(MatchObject*)> SigMatchObjectChanged;
    boost::signals2::signal<void(int)> SigRoomNotice;
    boost::signals2::signal<void(unsigned)> SigUserFlagValuesChanged;
    boost::signals2::signal<void(unsigned)> SigUserShortValuesChanged;
    boost::signals2::signal<void(unsigned, unsigned char, int)> SigRoomEvent;
    boost::signals2::signal<void(int)> SigMallResult;

protected:
    // Where every request goes: the link, when one is connected.
    virtual void SendToLobby(ClientPacket& packet);

private:
    void Dispatch(ClientPacket& packet);
    void OnRelay(ClientPacket& packet);
    void OnRoomRecord(ClientPacket& packet);
    void OnControl(ClientPacket& packet);
    void SendRelay(uint16_t serverKind, const ClientPacket& packet);

    // Room-server messages (the relay's server kind 101).
    void DispatchRoomMessage(ClientPacket& packet);
    void EmitTableMessage(ClientPacket& packet, uint16_t subId);
    void OnRoundSettings(ByteArchive& ar);
    void OnRoomChat(ByteArchive& ar);
    void OnRoomSystemText(ByteArchive& ar);
    void OnUserMessage(ByteArchive& ar);
    void OnFlagValues(ByteArchive& ar);
    void OnUserText(ByteArchive& ar);
    void OnTableNotice(ByteArchive& ar);
    void OnMatchDefinition(ByteArchive& ar);
    void OnMatchInstance(ByteArchive& ar);
    void OnMatchReward(ByteArchive& ar);
    void OnRewardText(ByteArchive& ar);
    void OnMatchingUserCount(ByteArchive& ar);
    void OnLoseScore(ByteArchive& ar);
    void OnLeaveMatch();
    void OnMatchTeams(ByteArchive& ar);
    void OnMatchTeamRemoved(ByteArchive& ar);
    void OnMatchObjects(ByteArchive& ar);
    void OnTableLock(ByteArchive& ar);
    MatchInstance* CurrentInstance() const;

    // User records (main 3).
    void OnUserRecord(ClientPacket& packet);
    void OnUserStatus(ClientPacket& packet);
    void OnUserRounds(ClientPacket& packet);
    void OnUserItem(ClientPacket& packet);
    void OnUserShortValues(ClientPacket& packet);
    struct Position {
        uint16_t table = 0xFFFF;
        uint16_t chair = 0xFFFF;
        uint32_t status = 0;
    };
    void MoveUser(GameUser* user, const Position& to);
    void ApplyMatchFlags(GameUser* user, uint32_t flags);
    // Deletes a user that left the room's view; true when `user` itself is gone.
    bool DropUser(GameUser* user);

    uint32_t messageWait_ = 0;
    uint32_t lobbyVersion1_ = 0;
    uint32_t lobbyVersion2_ = 0;
    std::unique_ptr<GameRoom> room_;
    GameUser* selfUser_ = nullptr;
    uint16_t currentMatchInstance_ = kNoMatchInstance;
    uint32_t pendingRewardTextId_ = 0;
};
