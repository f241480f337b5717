#pragma once
#include "clan/Font.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "clan/Signal.h"
#include "clan/Sprite.h"
#include "clan/Timer.h"
#include "dialogs/BuyVIPDlg.h"
#include "net/tagCatchFish.h"
#include "net/tagMissionFish.h"
#include "view/FrameView.h"
#include "view/GameViewServices.h"
#include "view/OwnBet.h"
#include "view/TableInput.h"

#include <boost/signals2/connection.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clan {
class ImageView;
}
class ActionSprite;
class Alms;
class AniFrame;
class BulletEx;
class CannonLayer;
class CannonmountLayer;
class ComponentMover;
class ExchangeLayer;
class ExitWarnLayer;
class FishLayer;
class GameChatWindow;
class GameClient;
class GetThingsShowTip;
class GoldShowLayer;
class ImageButton;
class LotteryExpandLayer;
class LotteryLayer;
class Lottery_ani;
class MissionExpandLayer;
class MissionLayer;
class NumberComponent;
class RuneItem;
class SetupLayer;
class TextComponent;
class TimeCountDown;
class TreasureBox;
class UnlockCannonLayer;
class wuiWebDlg;

// The table screen of the fish game: the frame view plus the sea, six seats
// with their cannons and numbers, the HUD, the game's dialogs and the chat;
// it maps server chairs to view seats, turns the fish-game client's signals
// into the scene and the seat displays, and the player's input into shots
// and bets.
class GameView : public FrameView, public RechargeOpener {
public:
    static constexpr int kSeats = 6;
    static constexpr int kTableSeats = 4;
    static constexpr int kMaxOwnBullets = 20;
    static constexpr float kBulletSpeed = 1000.0f;
    static constexpr int32_t kLackTipId = 10086;
    static const clan::Point kScreenCentre;  // (640, 367): where rewards and summons start
    static const char* const kLayoutFile;     // "view_layer.xml"
    static const char* const kVersionTooLow;

    GameView(clan::GUIManager* manager, const clan::Rect& rect);
    ~GameView() override;

    // --- Frame view operations --------------------------------------------
    void CreateLayout() override;
    clan::GUIComponent* CreateCustomComponent(clan::GUIComponent* parent, const std::string& tag,
                                              const tinyxml2::XMLElement& element) override;
    void AttachSession(GameIpcSession* session) override;
    void AttachGameFrame(GameFrame* frame) override;
    void Shutdown() override;
    void Update(int ms) override;
    void Render(clan::Canvas& canvas) override;
    bool OnInputPressed(const clan::InputEvent& e) override;
    bool OnInputReleased(const clan::InputEvent& e) override;
    bool OnPointerMoved(const clan::InputEvent& e) override;
    void OnHelpClicked() override;
    void OnSetupClicked() override {}
    void SetSeatUser(uint16_t seat, GameUser* user) override;
    void ClearSeat(uint16_t seat) override;
    uint16_t ChairToSeat(uint16_t chair) const override { return MapSeat(chair); }
    uint16_t SeatToChair(uint16_t seat) const override { return MapSeat(seat); }
    void RefreshMatchInfo() override;
    void OnEnterTable() override;
    void OnUserStandUp(GameUser* user) override;
    void OnUserInfoChanged(GameUser* user) override;
    void OnUserStatusChanged(GameUser* user) override;
    void OnChatMessage(UserChatMsg* message) override;
    void OnTableDissolved(uint8_t reason) override;
    void OnSystemMessageEvent(uint32_t type, uint32_t value, const std::string& text) override;

    // --- Where the view reaches the window it fills --------------------------
    void SetServices(const GameViewServices& services) { services_ = services; }

    // --- Seats --------------------------------------------------------------
    uint16_t MapSeat(uint16_t value) const;
    uint16_t MapTransform(uint16_t transform) const;
    clan::Point MapPoint(const clan::Point& p) const;
    float CannonAngleToward(uint16_t seat, const clan::Point& p) const;
    static int32_t CannonTypeForLevel(int32_t level);
    static int32_t BulletKind(int32_t level, int32_t cannonType);
    static int32_t RewardTipIcon(int32_t type);

    // --- Shooting and bets ------------------------------------------------------
    // A shot now: held, automatic and lock fire.
    void Fire();
    // A press of the button or of Space, judged now, aimed at `at` (view
    // coordinates; null: the barrel as it is).
    void FirePress(const clan::Point* at);
    void SetCannonMultiple(uint16_t index);
    // The bet shots are priced at: the one the server will charge the next
    // fire request at.
    uint16_t GetBetLevel() const;
    void RaiseMultiple();
    void LowerMultiple();
    uint32_t NextBulletId() const;
    int32_t GetOwnBullets() const;
    void OnAutoFireToggle();
    void OnAutoFireTimer();
    void OnIdleTimer();
    void OnExitConfirmed();
    bool OnKeyInput(clan::GUIMessage& msg);

    // --- Fish-game client handlers ---------------------------------------------
    void OnGameScene(uint16_t scene, const int64_t* scores, const uint16_t* levels);
    void OnFishAdded(uint32_t id, uint16_t kind, uint32_t path, uint16_t transform, uint16_t x, uint16_t y,
                     uint32_t delay, uint16_t group);
    void OnSeatScoreAdd(uint16_t chair, int64_t score, uint32_t added);
    void OnUserFire(uint16_t chair, uint16_t angle, uint32_t bulletId, int64_t score, uint32_t extra);
    void OnSceneSwitch(uint16_t scene);
    void OnCatchFish(uint16_t chair, uint32_t first, const std::vector<tagCatchFish>& fish, uint32_t total,
                     uint32_t divisor);
    void OnSeatScoreSet(uint16_t chair, int64_t score);
    void OnOwnBalance(uint32_t first, uint32_t bullets, int64_t gold);
    void OnLockTarget(uint16_t chair, uint32_t fishId);
    void OnSeatPatches(uint16_t chair, uint32_t count);
    void OnSeatNumbersAdd(uint16_t chair, uint32_t which, uint32_t amount);
    void OnSummonFish(uint16_t chair, uint32_t id, uint16_t kind, uint32_t path, uint16_t transform, uint16_t x,
                      uint16_t y);
    void OnCannonChanged(uint16_t chair, uint16_t level);
    void OnSeatCannonState(uint16_t chair, uint16_t state);
    void OnSeatCannonReset(uint16_t chair, uint16_t state);
    void OnCannonUnlocked(uint16_t chair, uint16_t level);
    void OnRuneUsed(uint16_t chair, uint32_t itemId);
    void OnVersionCheck(bool tooOld);
    void OnMissionStart(uint16_t seconds, const std::vector<tagMissionFish>& fish);
    void OnMissionProgress(uint16_t chair, const std::vector<tagMissionFish>& fish);
    void OnMissionRanks(const uint16_t* ranks);
    void OnMissionEnd(uint16_t chair);
    void OnMissionReward(uint16_t level);
    void OnMissionExpandUpdate(uint32_t value);
    void OnFishTideWarning();
    void OnLotteryPoints(uint32_t points, uint8_t fishCount);
    void OnLotteryResult(uint8_t result);
    void OnMatchInfo(uint32_t first, uint32_t second);

    // --- Fish layer callbacks -----------------------------------------------------
    void OnBulletHit(const std::shared_ptr<BulletEx>& bullet);
    void OnCoinsArrived(uint16_t seat, uint32_t amount, int32_t kind, bool flag);
    void OnPatchesArrived(uint16_t seat, uint32_t amount);
    void OnCrystalArrived(uint16_t seat, uint32_t amount);
    void OnRuneCountAdd(uint16_t seat, uint32_t itemId, uint32_t count);
    void OnSeatOutOfBullets(uint16_t seat);

    // --- Widget callbacks -----------------------------------------------------------
    void OnCannonReady(uint16_t seat);
    void OnCannonMoved(uint16_t seat);
    void OnMountMoved(uint16_t seat);
    void OnCaptionMoved();
    void OnHereSpriteDone();
    void OnUnlockCannon(uint16_t level);
    void OnRuneClicked(uint32_t itemId);
    void OnMissionCollect(int value);
    void OnMissionRewardPoint(const clan::Point& point) { rewardStart_ = point; }
    void OnLotteryExpandClicked(int grade);
    void OnMissionPromptDone() { missionPromptRemaining_ = 2000; }
    void OnBossWarningDone() { bossBannerRemaining_ = 2000; }
    void PlayMissionAnimation(int n);
    void PlayBossWarning();
    void ShowHereFlag();
    void MoveCaption(bool show);

    // --- Web API results -------------------------------------------------------------
    void OnReliefTime(bool ok, const std::string& message, int seconds);
    void OnReliefAward(bool ok, const std::string& message, int amount);
    void OnTreasureBoxTime(bool ok, const std::string& message, int seconds);
    void OnTreasureBoxAward(bool ok, const std::string& message, int seconds, int amount);
    void OnUserLoginInfo(bool ok, const std::string& message, bool recharged, bool dailyAwardGiven);

    // --- Chat, toolbar and dialogs ---------------------------------------------------
    void OnChatClicked();
    void OnFeatureNotOpen();
    void OnTaskClicked();
    void OpenRecharge() override;
    void OnSoundToggle(bool on);
    void OnFishBookClose();
    void OnEnterGameClicked();
    void OnExchangeOpenBank() { OpenBank(); }
    void OnExchangeResult(uint32_t) {}
    void OnSettingsChanged(int music, int effects, bool effectsOff, bool soundOff);
    void OnMallResult(int result);
    void OnMallResultClosed();
    bool FilterPointerMessage(clan::GUIMessage& msg);
    void PassPress(clan::GUIMessage& msg);
    // Breaks a chat line into lines no wider than width pixels in the font,
    // Latin words at spaces, control characters other than breaks dropped;
    // with maxLines above 0, the lines past it are cut and the last one kept
    // ends with "…".
    static std::string WrapChatText(const std::string& text, const clan::Font& font, clan::Canvas& canvas,
                                    int width, int maxLines = 0);
    // Removes every "<...>" span.
    static std::string StripMarkup(const std::string& text);

    // --- State, for the handlers and for tests ---------------------------------------
    GameClient* GetGameClient() const { return gameClient_; }
    FishLayer* GetFishLayer() const { return fishLayer_; }
    CannonLayer* GetOwnCannon() const { return ownCannon_; }
    CannonLayer* GetCannon(int seat) const { return SeatOk(seat) ? cannons_[size_t(seat)] : nullptr; }
    CannonLayer* GetTwinCannon(int seat) const { return SeatOk(seat) ? twinCannons_[size_t(seat)].get() : nullptr; }
    CannonmountLayer* GetMount(int seat) const { return SeatOk(seat) ? mounts_[size_t(seat)] : nullptr; }
    NumberComponent* GetGoldNumber(int seat) const { return SeatOk(seat) ? fishGold_[size_t(seat)] : nullptr; }
    NumberComponent* GetBulletNumber(int seat) const { return SeatOk(seat) ? bulletsLeft_[size_t(seat)] : nullptr; }
    NumberComponent* GetPatchNumber(int seat) const { return SeatOk(seat) ? cannonPatches_[size_t(seat)] : nullptr; }
    GoldShowLayer* GetGoldPile(int seat) const { return SeatOk(seat) ? goldPiles_[size_t(seat)] : nullptr; }
    clan::ImageView* GetChatView(int seat) const { return seat >= 0 && seat < 4 ? chatViews_[size_t(seat)] : nullptr; }
    TextComponent* GetChatText(int seat) const { return seat >= 0 && seat < 4 ? chatTexts_[size_t(seat)].get() : nullptr; }
    const std::vector<clan::Sprite>& GetEmoticons() const { return emoticons_; }
    GetThingsShowTip* GetTips() const { return tips_.get(); }
    GameChatWindow* GetChatWindow() const { return chatWindow_.get(); }
    ActionSprite* GetLockMark(int seat) const { return SeatOk(seat) ? lockMarks_[size_t(seat)].get() : nullptr; }
    int64_t GetPendingGold(int seat) const { return SeatOk(seat) ? pendingGold_[size_t(seat)] : 0; }
    int64_t GetSeatScore(int seat) const { return SeatOk(seat) ? seatScores_[size_t(seat)] : 0; }
    bool IsFixedCannon(int seat) const { return SeatOk(seat) && fixedCannon_[size_t(seat)]; }
    bool HasFired(int seat) const { return SeatOk(seat) && seatFired_[size_t(seat)]; }
    int32_t GetRapidFireRemaining(int seat) const { return SeatOk(seat) ? rapidFire_[size_t(seat)] : 0; }
    int32_t GetLockRemaining() const { return lockRemaining_; }
    bool IsAttached() const { return attached_; }
    bool IsAutoFireOn() const { return autoFire_; }
    int32_t GetAutoFireTime() const { return autoFireTime_; }
    bool IsVersionTooLow() const { return versionTooLow_; }
    bool IsTooManyBullets() const { return tooManyBullets_; }
    bool IsOutOfBulletsNoticeArmed() const { return outOfBulletsArmed_; }
    bool IsLotteryBusy() const { return lotteryBusy_; }
    bool IsReliefRequested() const { return reliefRequested_; }
    bool IsMissionSomeoneCompleted() const { return someoneCompleted_; }
    bool IsCaptionShown() const { return captionShown_; }
    bool IsIdleTimerRunning() const { return idleTimer_.is_running(); }
    int32_t GetBossWarningDelay() const { return bossWarningDelay_; }
    int32_t GetBossBannerRemaining() const { return bossBannerRemaining_; }
    int32_t GetMissionPromptRemaining() const { return missionPromptRemaining_; }
    int32_t GetBuyVipTipShown() const { return buyVipTipShown_; }
    int32_t GetChatShown(int seat) const { return seat >= 0 && seat < 4 ? chatShown_[size_t(seat)] : 0; }
    int32_t GetPollTime() const { return pollTime_; }
    int32_t GetBrokeHold() const { return brokeHold_; }
    int32_t GetBrokeDelay(int seat) const { return seat >= 0 && seat < 4 ? brokeDelay_[size_t(seat)] : 0; }
    clan::Point GetRewardStart() const { return rewardStart_; }
    size_t GetWebWindowCount() const { return webWindows_.size(); }
    // How often the own fire path asked for a message box; tests count it.
    int GetVersionWarnings() const { return versionWarnings_; }

private:
    static bool SeatOk(int seat) { return seat >= 0 && seat < kSeats; }
    bool IsOwnSeat(uint16_t seat) const { return seat == GetOwnViewSeat() && seat < kSeats; }
    bool OwnLooksOn() const;
    uint16_t OwnChair() const;
    clan::Point CannonCentre(int seat) const;
    clan::Point LayerPoint(const clan::Point& viewPoint) const;
    void SetGold(int seat, int64_t value);
    void AddGold(int seat, int64_t delta);
    void ShowSeatTip(uint16_t seat, int iconKind, int pictureKind, uint32_t amount);
    void ShowCentreTip(int iconKind, int pictureKind, uint32_t amount, int32_t lifetime, int32_t fade,
                       const clan::Point& centre);
    void FlyReward(uint32_t amount, int32_t arrivalKind);
    // The seat's cannon shows `level`, in the level's look unless it is fixed.
    void ShowSeatLevel(uint16_t seat, uint16_t level);
    // The own cannon shows the bet its next shot pays.
    void ShowOwnBet();
    void ApplyCannonType(int seat, int32_t type, bool locked);
    void WarnVersion();
    // One shot, aimed at `at` (view coordinates) or where the barrel points;
    // true when it left. `press`: a press of the player's, not held fire.
    bool Shoot(const clan::Point* at, bool press);
    // Sends a bet request; the level asked for, or -1 when nothing was sent.
    // `click`: the player's own change, heard.
    // `again`: asked even when it is the bet shots are priced at now.
    int32_t RequestBet(uint16_t index, bool click = true, bool again = false);
    // The program's clock, in ms; the own cannon's cool-down is kept on it.
    uint32_t Now() const;
    // The own cannon has come to its place: presses and keys shoot from now.
    void OwnCannonInPlace(CannonLayer* cannon);
    void ShowLackTip(int64_t price);
    void CountDownAutoFire(int ms);
    void UpdateBroke(int ms);
    void StartIdleTimer();
    void OnBuyVipShow();
    void SetAutoFireButton(const char* image);
    clan::GUIComponent* Optional(const std::string& id);
    template <class T>
    T* OptionalAs(const std::string& id)
    {
        return dynamic_cast<T*>(Optional(id));
    }
    GameUser* SeatUser(int seat) const;
    void BindFactory(clan::GUIComponent* layer);
    // Moves piece into panel, keeping its place on the screen.
    static void AdoptInto(clan::GUIComponent* panel, clan::GUIComponent* piece);
    // Skill items with a sprite: their update runs every frame besides the one of step 14.
    void AddToUpdateList(RuneItem* item);

    // Components of the GUI tree (not owned).
    FishLayer* fishLayer_ = nullptr;
    clan::Font chatFont_;
    clan::ImageView* toolbar_ = nullptr;
    clan::ImageView* topFrame_ = nullptr;
    clan::ImageView* caption_ = nullptr;
    TextComponent* ownNickname_ = nullptr;
    TextComponent* ownWealth_ = nullptr;
    TextComponent* versionText_ = nullptr;
    ImageButton* btnExchange_ = nullptr;
    ImageButton* btnPackage_ = nullptr;
    ImageButton* btnTask_ = nullptr;
    ImageButton* btnRecharge_ = nullptr;
    ImageButton* btnSettlement_ = nullptr;
    ImageButton* btnEnableSnd_ = nullptr;
    ImageButton* btnDisableSnd_ = nullptr;
    ExchangeLayer* exchangeLayer_ = nullptr;
    SetupLayer* setupLayer_ = nullptr;
    ExitWarnLayer* exitWarnLayer_ = nullptr;
    std::unique_ptr<ComponentMover> captionMover_;
    std::array<std::unique_ptr<ActionSprite>, kSeats> lockMarks_;
    std::array<TextComponent*, kSeats> nicknames_{};
    std::array<clan::ImageView*, kSeats> nicknameBacks_{}, goldFlags_{}, bulletFlags_{}, patchFlags_{}, scoreBacks_{};
    std::array<NumberComponent*, kSeats> fishGold_{}, bulletsLeft_{}, cannonPatches_{};
    std::array<ImageButton*, 2> raiseButtons_{}, lowerButtons_{};
    std::array<GoldShowLayer*, kSeats> goldPiles_{};
    std::array<CannonmountLayer*, kSeats> mounts_{};
    std::array<std::unique_ptr<CannonmountLayer>, kSeats> twinMounts_;
    std::array<clan::GUIComponent*, kTableSeats> brokeMarkers_{};
    std::array<CannonLayer*, kSeats> cannons_{};
    CannonLayer* ownCannon_ = nullptr;
    std::array<std::unique_ptr<CannonLayer>, kSeats> twinCannons_;
    UnlockCannonLayer* unlockPanel_ = nullptr;
    clan::ImageView* clickUnlock_ = nullptr;
    LotteryLayer* lotteryLayer_ = nullptr;
    clan::ImageView* hereFlag_ = nullptr;
    clan::ImageView* hereSprite_ = nullptr;
    clan::ImageView* helpLayer_ = nullptr;
    ImageButton* enterGame_ = nullptr;
    clan::Timer idleTimer_;
    clan::Slot hereSpriteConnection_;
    GameClient* gameClient_ = nullptr;
    bool autoFire_ = false;
    std::array<int64_t, kSeats> seatScores_{};
    std::array<uint16_t, kSeats> seatCountersA_{}, seatCountersB_{};
    std::array<clan::Point, kSeats> mountCentres_{}, cannonCentres_{};
    std::array<std::unique_ptr<ComponentMover>, kSeats> cannonMovers_, mountMovers_;
    clan::Point captionCentre_;
    bool attached_ = false;
    bool outOfBulletsArmed_ = true;
    bool versionTooLow_ = false;
    bool tooManyBullets_ = false;
    bool captionShown_ = false;
    std::array<bool, kSeats> fixedCannon_{};
    clan::Timer freezeTimer_;
    std::array<int32_t, kSeats> rapidFire_{};
    int32_t lockRemaining_ = 0;
    std::array<RuneItem*, 4> runes_{};
    Alms* alms_ = nullptr;
    MissionLayer* missionLayer_ = nullptr;
    TreasureBox* treasureBox_ = nullptr;
    int32_t bossWarningDelay_ = 0;
    clan::ImageView* bossBackground_ = nullptr;
    clan::ImageView* bossFlag_ = nullptr;
    int32_t bossPulsePhase_ = 0;
    AniFrame* bossBanner_ = nullptr;
    int32_t bossBannerRemaining_ = 0;
    clan::ImageView* missionPromptBack_ = nullptr;
    AniFrame* missionPrompt_ = nullptr;
    int32_t missionPromptRemaining_ = 0;
    ImageButton* autoFireButton_ = nullptr;
    clan::ImageView* autoFireEffect_ = nullptr;
    clan::ImageView* buyVipTip_ = nullptr;
    int32_t buyVipTipShown_ = 0;
    LotteryExpandLayer* lotteryPanel_ = nullptr;
    std::unique_ptr<GameChatWindow> chatWindow_;
    std::vector<clan::Sprite> emoticons_;
    std::array<clan::ImageView*, kTableSeats> chatViews_{};
    std::array<int32_t, kTableSeats> chatShown_{};
    std::array<bool, kTableSeats> chatIsText_{};
    std::array<int32_t, kTableSeats> chatSender_{};
    std::array<std::unique_ptr<TextComponent>, kTableSeats> chatTexts_;
    ImageButton* chatButton_ = nullptr;
    std::array<clan::Image, 2> bubbleBacks_;
    BuyVIPDlg* buyVipDlg_ = nullptr;
    clan::GUIComponent* firstRechargeDlg_ = nullptr;
    clan::GUIComponent* giftPackDlg_ = nullptr;
    Lottery_ani* lotteryAni_ = nullptr;
    bool lotteryBusy_ = false;
    std::array<clan::GUIComponent*, kTableSeats> missionRanks_{};
    std::array<clan::Image, kTableSeats> missionRankImages_;
    int32_t pollTime_ = 0;
    bool loginInfoReceived_ = false;
    clan::ImageView* fishBook_ = nullptr;
    std::unique_ptr<clan::ImageView> fishBookBoss_;
    ImageButton* fishBookOpen_ = nullptr;
    ImageButton* fishBookClose_ = nullptr;
    bool reliefRequested_ = false;
    bool missionRunning_ = false;
    int32_t brokeHold_ = 0;
    std::unique_ptr<GetThingsShowTip> tips_;
    ImageButton* mallResultYes_ = nullptr;
    clan::ImageView* mallResult_ = nullptr;
    clan::GUIComponent* mallResultBack_ = nullptr;
    std::array<int32_t, kTableSeats> brokeDelay_{};
    std::array<clan::ImageView*, kTableSeats> waitMarkers_{};
    MissionExpandLayer* missionPanel_ = nullptr;
    clan::Point rewardStart_;
    int32_t autoFireTime_ = 0;
    TimeCountDown* autoFireCountDown_ = nullptr;
    std::array<bool, kSeats> seatFired_{};
    std::map<std::string, std::unique_ptr<wuiWebDlg>> webWindows_;

    // Besides the fields the layout fills.
    std::array<int64_t, kSeats> pendingGold_{};
    bool someoneCompleted_ = false;
    bool firstRechargeShown_ = false;
    // Held fire: a left press that began on the sea, or Space, still down.
    bool leftButtonDown_ = false;
    bool spaceDown_ = false;
    // Decides whose a press or a key is: the sea's and the hot keys', or
    // what lies over the sea and what has the focus.
    TableInput input_{*this};
    // Where the player aims: the pointer's last place.
    bool aimKnown_ = false;
    clan::Point aim_;
    // The own bet as the server holds it, and its requests not yet answered.
    // The server keeps taking them whatever the player's status, so no leave
    // of play ends them; a new game session does.
    OwnBet ownBet_;
    int versionWarnings_ = 0;
    GameViewServices services_;
    bool pointerFilterOn_ = false;
    std::vector<boost::signals2::scoped_connection> clientConnections_;
    std::vector<std::pair<RuneItem*, std::weak_ptr<void>>> updateList_;
    // The window frame's pieces, stretched over the edges by Render.
    struct FrameImages {
        clan::Image topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
    } frameImages_;
    std::vector<boost::signals2::scoped_connection> apiConnections_;
};
