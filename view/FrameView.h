/*
 * Declares the frame view's interface around shared state that the rest of the program reads
 * through the getters: the session, game frame, own user and table, own view seat, match and
 * matching stage. Almost every operation is virtual so that the game's view can replace it, and
 * GameView's CreateCustomComponent, CreateLayout and Shutdown each call the base version before
 * their own work. Layers made by the factory are kept in a map from component to an owned face
 * plus a weak liveness token. FindLayer answers only while that token lives. Connections to the
 * session and to the game frame are held in two scoped_connection vectors, so dropping either
 * vector disconnects that group. The window is reached only through the optional FrameWindowLink.
 */
#pragma once
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "model/Match.h"

#include <boost/signals2/connection.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BankLayerFace;
class BankPswLayerFace;
class ChallengeLayerFace;
class FrameLayer;
class FrameWindowLink;
class GameFrame;
class GameIpcSession;
class GameRoom;
class GameTable;
class GameUser;
class ImageButton;
class MatchInfoLayerFace;
class MatchInstance;
class MatchObject;
class MatchRewardLayerFace;
class PromptLayerFace;
class SysmsgLayer;
struct UserChatMsg;

// The root component of the main window: the window frame and title bar with
// its buttons and dragging, the factory of the shared widgets and the frame's
// dialog layers, the bank, match, challenge and prompt flows, the system
// message layer, the map from server chairs to view seats, the per-frame
// update and the room and match script packages. The game's view derives
// from it and overrides many of its operations.
class FrameView : public clan::GUIComponent {
public:
    // Marks "no seat"; ownViewSeat_ holds this value until SetOwnViewSeat is called.
    static constexpr uint16_t kNoSeat = 0xFFFF;
    // Default for dragHeight_. InTitleStrip uses <=, so with 30 every point with y up to 30,
    // including y 30 itself, is in the strip.
    static constexpr int kDragHeight = 30;
    static constexpr int32_t kUntilClosed = -1;

    // Registers nothing with a window; SetWindowLink and AttachSession supply the outside links
    // later.
    FrameView(clan::GUIManager* manager, const clan::Rect& rect);
    ~FrameView() override;

    // The window the view fills; null leaves the window alone (headless).
    void SetWindowLink(FrameWindowLink* link) { windowLink_ = link; }

    // GameView's override first builds its own components from its layout file and then calls this
    // one, so this version runs with those components already in place.
    virtual void CreateLayout();
    virtual void OnRender(clan::Canvas& canvas, const clan::Rect& clip);
    virtual void OnProcessMessage(clan::GUIMessage& msg);
    virtual bool OnInputPressed(const clan::InputEvent& e);
    virtual bool OnInputReleased(const clan::InputEvent& e);
    virtual bool OnPointerMoved(const clan::InputEvent& e);
    // The first factory the layout consults for each tag. GameView's override tries this one first
    // and uses its result whenever it is non-null, so tags handled here take precedence over the
    // game's own.
    virtual clan::GUIComponent* CreateCustomComponent(clan::GUIComponent* parent, const std::string& tag,
                                                      const tinyxml2::XMLElement& element);
    virtual void AttachSession(GameIpcSession* session);
    // GameView's override calls this first and then releases its own components, movers and
    // windows.
    virtual void Shutdown();
    virtual void LayoutTitleButtons();
    virtual void Update(int ms);
    virtual void Render(clan::Canvas& canvas);
    virtual void AttachGameFrame(GameFrame* frame);
    virtual void OnCloseClicked();
    virtual void OnMinimizeClicked();
    virtual void OnMaximizeClicked();
    virtual void OnRestoreClicked();
    virtual void OnHelpClicked() {}
    virtual void OnSetupClicked() {}
    virtual void OnBankWithdraw(int32_t amount);
    virtual void OnBankPasswordEntered(const std::string& password, int32_t verifyType);
    virtual void OnBankPswExtraRequest();
    virtual void SetSeatUser(uint16_t seat, GameUser* user);
    virtual void ClearSeat(uint16_t seat);
    // Paired with SeatToChair for converting between server chairs and view seats; kNoSeat is the
    // value for no seat.
    virtual uint16_t ChairToSeat(uint16_t chair) const;
    virtual uint16_t SeatToChair(uint16_t seat) const;
    virtual void ShowPrompt(const std::string& text, int32_t seconds);
    virtual void ShowMatchPrompt(const std::string& text, int32_t seconds);
    virtual int SystemMessage(uint8_t type, int32_t value, const std::string& text);
    virtual void ShowChat(UserChatMsg*) {}
    virtual std::string GetTitleText() const;
    virtual void LoadGuiScript(const std::string& fileName, const std::string& parentName);
    virtual void OpenBank();
    virtual void RefreshMatchInfo();
    virtual void OnChallengeContinue();
    virtual void OnPromptClosed() {}
    virtual void OnChallengeQuit();
    virtual void ShowChallengeResult();
    virtual void OnNextMatchClicked();
    virtual void OnExitMatchClicked();
    virtual void UpdateMatchButtons();
    virtual GameUser* FindBestMatcher(MatchInstance* instance) const;
    virtual void OnMatchingStageChanged(int32_t stage);
    virtual void OnEnterTable() {}
    virtual void OnUserSitDown(GameUser* user);
    virtual void OnUserStandUp(GameUser* user);
    virtual void OnUserReady(GameUser*) {}
    virtual void OnUserPlay(GameUser*) {}
    virtual void OnUserSit(GameUser*) {}
    virtual void OnUserOffline(GameUser*) {}
    virtual void OnUserReconnect(GameUser*) {}
    virtual void OnUserInfoChanged(GameUser*) {}
    virtual void OnBankPasswordResult(int result, unsigned value);
    virtual void OnWithdrawResult(int result);
    virtual void OnMatchSignUpResult(int result);
    virtual void OnMatchRoundResult(unsigned char kind, Match::MatchReward* reward);
    virtual void OnMatchOver();
    virtual void OnMatchingUserCountChanged(MatchInstance* instance);
    virtual void OnMatchStageUpdate(MatchInstance* instance);
    virtual void OnUserStatusChanged(GameUser* user);
    virtual void OnMatchObjectChanged(MatchObject* record);
    virtual void OnItemChanged(unsigned) {}
    virtual void OnChatMessage(UserChatMsg* message);
    virtual void OnLeaveTableNotice(uint8_t reason);
    virtual void OnKickedByGM(GameUser* user);
    virtual void OnKickedByUser(GameUser* kicked, GameUser* kicking);
    virtual void OnTableDissolved(uint8_t reason);
    virtual void OnUserPairNotice(GameUser*, GameUser*) {}
    virtual void OnUserText(GameUser*, const std::string&) {}
    virtual void OnTableNotice(uint8_t, GameUser*) {}
    virtual void OnSystemMessageEvent(uint32_t type, uint32_t value, const std::string& text);
    virtual void OnComplainResult(uint32_t result);
    virtual void OnOpenUrlEvent(const std::string& text, uint32_t mode);

    GameIpcSession* GetSession() const { return session_; }
    GameFrame* GetGameFrame() const { return gameFrame_; }
    GameUser* GetOwnUser() const { return ownUser_; }
    GameTable* GetOwnTable() const { return ownTable_; }
    uint16_t GetOwnViewSeat() const { return ownViewSeat_; }
    void SetOwnViewSeat(uint16_t seat) { ownViewSeat_ = seat; }
    const std::vector<GameUser*>& GetSeatUsers() const { return seatUsers_; }
    Match* GetMatch() const { return match_; }
    int32_t GetMatchingStage() const { return matchingStage_; }
    bool IsSignedUp() const { return signedUp_; }
    bool IsDragging() const { return dragging_; }
    // The strip along the top by which a press drags the window.
    bool InTitleStrip(const clan::Point& at) const { return at.y <= dragHeight_; }
    // An empty bankPassword_ means no password is stored; ForgetBankPassword is the private step
    // that clears it.
    bool HasBankPassword() const { return !bankPassword_.empty(); }
    SysmsgLayer* GetSysmsgLayer() const { return sysmsgLayer_; }
    ImageButton* GetExitMatchButton() const { return exitMatchButton_; }
    ImageButton* GetNextMatchButton() const { return nextMatchButton_; }
    // Components whose update runs every frame (image buttons with a sprite).
    size_t GetUpdateCount() const { return updateList_.size(); }

    // The layer the factory made for a component, when it is of that kind.
    template <class Face>
    Face* FindLayer(const clan::GUIComponent* component) const
    {
        // A component that was never registered here has no entry, so the lookup fails and the
        // result is null.
        auto it = layers_.find(component);
        // An entry can outlive its component. An expired token means the component is gone, so the
        // face is not handed out even though the entry is still there.
        if (it == layers_.end() || it->second.alive.expired())
            return nullptr;
        // Returns null when the face is of another kind, for example when a prompt face is looked
        // up as a bank face.
        return dynamic_cast<Face*>(it->second.face.get());
    }

protected:
    // The frame's layers by id, throwing "Cannot find <Class> named item: <id>" as the dialogs' own lookups do.
    template <class Face>
    Face* GetNamedLayer(const std::string& id, const char* className);

    // Protected so that subclasses can reach the window; GameView uses it to place the chat window
    // relative to the window's position.
    FrameWindowLink* windowLink_ = nullptr;

private:
    // Pairs a raw button pointer with a weak token, the same way LayerEntry pairs a face with its
    // token.
    struct UpdateEntry {
        ImageButton* button;
        std::weak_ptr<void> alive;
    };
    // The map owns the face through unique_ptr, so erasing the entry destroys the face. The token
    // only records whether the component is still alive.
    struct LayerEntry {
        std::unique_ptr<FrameLayer> face;
        std::weak_ptr<void> alive;
    };
    // Indices into images_. kImageCount comes last, so the array has one slot for each of the nine
    // pieces: the icon and the eight border parts.
    enum FrameImage { kIcon, kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight, kImageCount };

    // scoped_connection disconnects when it is destroyed, so clearing the target vector cuts every
    // connection stored in it.
    void Connect(boost::signals2::connection c, std::vector<boost::signals2::scoped_connection>& into);
    void ConnectFrame(GameFrame& frame);
    void FillSeats(GameRoom* room);
    void LoadScriptsOnce(const std::string& key);
    void RestoreMatch();
    void ForgetBankPassword();
    void Log(const std::string& text) const;
    // Takes the face by unique_ptr, so ownership passes in with the call.
    clan::GUIComponent* MakeLayer(std::unique_ptr<FrameLayer> layer);
    // The layers exist while their components do.
    template <class Face>
    Face* Live(Face* face) const;

    GameFrame* gameFrame_ = nullptr;
    GameIpcSession* session_ = nullptr;
    GameUser* ownUser_ = nullptr;
    GameTable* ownTable_ = nullptr;
    // Starts at kNoSeat until a seat is assigned.
    uint16_t ownViewSeat_ = kNoSeat;
    // Read by InTitleStrip.
    int dragHeight_ = kDragHeight;
    bool dragging_ = false;
    clan::Point lastCursor_;
    // HasBankPassword reports true only while this is non-empty.
    std::string bankPassword_;
    Match* match_ = nullptr;
    // Starts at -1 before any matching stage has been reported.
    int32_t matchingStage_ = -1;
    bool signedUp_ = false;
    // Indexed by FrameImage.
    std::array<clan::Image, kImageCount> images_;

    ImageButton* closeButton_ = nullptr;
    ImageButton* minimizeButton_ = nullptr;
    ImageButton* maximizeButton_ = nullptr;
    ImageButton* restoreButton_ = nullptr;
    ImageButton* helpButton_ = nullptr;
    ImageButton* setupButton_ = nullptr;
    ImageButton* exitMatchButton_ = nullptr;
    ImageButton* nextMatchButton_ = nullptr;
    BankLayerFace* bankLayer_ = nullptr;
    BankPswLayerFace* bankPswLayer_ = nullptr;
    MatchInfoLayerFace* matchInfoLayer_ = nullptr;
    MatchRewardLayerFace* matchRewardLayer_ = nullptr;
    PromptLayerFace* promptLayer_ = nullptr;
    PromptLayerFace* matchPromptLayer_ = nullptr;
    SysmsgLayer* sysmsgLayer_ = nullptr;
    ChallengeLayerFace* challengeLayer_ = nullptr;

    std::vector<GameUser*> seatUsers_;
    std::vector<UpdateEntry> updateList_;
    // The faces of the layers the factory made, by component.
    std::map<const clan::GUIComponent*, LayerEntry> layers_;
    // Kept apart from frameConnections_ so the session's connections can be dropped without
    // touching the frame's, and the other way round.
    std::vector<boost::signals2::scoped_connection> sessionConnections_;
    std::vector<boost::signals2::scoped_connection> frameConnections_;
    // Keys already passed to LoadScriptsOnce. Because a set holds each key once, a repeated key
    // can be recognised.
    std::set<std::string> loadedScripts_;
};
