// Seats: the chair-to-seat mapping, the attachments to the lobby session and
// to the game client, players sitting down and leaving.
#include "view/GameView.h"

#include "app/FrameApp.h"
#include "app/HttpApiClient.h"
#include "app/SoundManager.h"
#include "base/AppSettings.h"
#include "clan/ImageView.h"
#include "clan/StringFormat.h"
#include "dialogs/CannonmountLayer.h"
#include "dialogs/ExchangeLayer.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "net/CannonMultipleTable.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "scene/ActionSprite.h"
#include "scene/CannonLayer.h"
#include "scene/FishLayer.h"
#include "scene/OutlineCache.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"
#include "ui/TextComponent.h"
#include "view/GameChatWindow.h"
#include "view/hud/ComponentMover.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/SysmsgLayer.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/UnlockCannonLayer.h"
#include "dialogs/Alms.h"

#include <cmath>

namespace {

// kCentred and kAlignTopLeft are the anchor modes passed to move_to: the code pairs kCentred with
// centre points and kAlignTopLeft with top-left corners.
const int kCentred = 4;
const int kAlignTopLeft = 0;
// Speed given to the cannon and mount movers when a seat is filled with a slide.
const float kSlideSpeed = 200;
// Cool-down set on the cannon of every seat that gets a player.
const int32_t kPlayerCoolDown = 200;
// Converts the radians from atan2 into the degrees used for cannon angles.
const float kPi = 3.14159265358979f;
// Changed bits of the user record.
const uint32_t kChangedWealth = 13;
// Tested with IsChanged in OnUserStatusChanged; only changes to this bit trigger the match-flag
// handling.
const uint32_t kChangedMatchFlags = 32;
const uint32_t kChangedGameExtData = 43;
// Match flags of the own user: Joined arms the out-of-bullets check in a challenge match, and
// Challenged switches auto fire off.
const uint32_t kMatchFlagJoined = 1;
const uint32_t kMatchFlagChallenged = 16;
const uint32_t kChallengeMatchType = 4;
// In rooms of this type a newly seated player's fish gold starts at 0 instead of the user's score.
const uint32_t kRoomTypeGold = 2;
// Rotation period and scale duration for the lock marks built in AttachGameFrame.
const int32_t kLockRotation = 4000;
const int32_t kLockScaleTime = 1000;

// Chairs 2, 3 and 5 see the table turned round: MapSeat swaps their seats, MapTransform adds 2
// modulo 4 and MapPoint negates points. FarSeat holds the same set for view seats and picks the
// angle offset and slide direction.
bool FarChair(uint16_t chair) { return chair == 2 || chair == 3 || chair == 5; }
bool FarSeat(int seat) { return seat == 2 || seat == 3 || seat == 5; }

} // namespace

// --- Mapping ---------------------------------------------------------------------

uint16_t GameView::OwnChair() const
{
    // Gives kNoSeat when there is no own user yet.
    GameUser* own = GetOwnUser();
    return own ? own->GetChairId() : kNoSeat;
}

// Turns a server chair into the seat drawn on screen, or kNoSeat while there is no game frame, own
// chair, table or chair count. Example: with own chair 3 (far), chair 0 becomes seat 2 and chair 4
// becomes seat 5; with own chair 1 each chair keeps its number.
uint16_t GameView::MapSeat(uint16_t value) const
{
    GameUser* own = GetOwnUser();
    GameTable* table = own ? own->GetTable() : nullptr;
    if (!GetGameFrame() || !own || own->GetChairId() == kNoSeat || !table || table->GetChairCount() == 0)
        return kNoSeat;
    // Near chairs pass the value through unchanged, including values above 5.
    if (!FarChair(own->GetChairId()))
        return value;
    // The pairs 0↔2, 1↔3 and 4↔5 undo themselves, so mapping twice gives back the chair; any other
    // value on a far chair yields kNoSeat.
    switch (value) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    case 3: return 1;
    case 4: return 5;
    case 5: return 4;
    default: return kNoSeat;
    }
}

// A half turn of a four-step transform, e.g. 3 becomes (3 + 2) % 4 = 1 for a far chair.
uint16_t GameView::MapTransform(uint16_t transform) const
{
    if (GetOwnUser() && FarChair(OwnChair()))
        return uint16_t((transform + 2) % 4);
    return transform;
}

// Far chairs mirror both coordinates through the origin; near chairs keep the point.
clan::Point GameView::MapPoint(const clan::Point& p) const
{
    if (GetOwnUser() && FarChair(OwnChair()))
        return clan::Point(-p.x, -p.y);
    return p;
}

// Angle from the cannon's centre to p, offset by seat side. Example: a near cannon at (100,500)
// aiming at (100,300) gets atan2(200,0) = 90, minus 90 = 0; a far cannon at (100,100) aiming at
// (100,300) gets -90 - 270 = -360, the same heading.
float GameView::CannonAngleToward(uint16_t seat, const clan::Point& p) const
{
    // Seats out of range or without a cannon give angle 0.
    if (seat >= kSeats || !cannons_[seat])
        return 0;
    const clan::Point c = cannons_[seat]->get_geometry().get_center();
    const float degrees = std::atan2(float(c.y - p.y), float(c.x - p.x)) * 180 / kPi;
    return degrees - (FarSeat(seat) ? 270 : 90);
}

// A bad seat or a missing cannon gives the default point.
clan::Point GameView::CannonCentre(int seat) const
{
    return SeatOk(seat) && cannons_[size_t(seat)] ? cannons_[size_t(seat)]->get_geometry().get_center() : clan::Point();
}

// Moves a view point into fish-layer coordinates by subtracting the layer's top-left; e.g. layer
// at (20,10) and point (120,60) give (100,50). Without a fish layer the point is returned
// unchanged.
clan::Point GameView::LayerPoint(const clan::Point& viewPoint) const
{
    return fishLayer_ ? viewPoint - fishLayer_->get_geometry().get_top_left() : viewPoint;
}

bool GameView::OwnLooksOn() const
{
    GameUser* own = GetOwnUser();
    return own && own->InLookon();
}

// Negative seats and seats past the user list give nullptr.
GameUser* GameView::SeatUser(int seat) const
{
    const std::vector<GameUser*>& users = GetSeatUsers();
    return seat >= 0 && size_t(seat) < users.size() ? users[size_t(seat)] : nullptr;
}

// --- Attachment ------------------------------------------------------------------

void GameView::AttachSession(GameIpcSession* session)
{
    // Ignored when no session is given or one is already attached, so caches, layout and chat
    // views are built only on the first attachment.
    if (!session || GetSession())
        return;
    FrameView::AttachSession(session);
    // The scene's sprites come where every picture of the table comes from.
    GetSpriteCache().Preload([](const std::string& name) { return GetSceneResources().GetSprite(name); });
    // The outline pack is read from the resources directory of the global settings.
    GetOutlineCache().LoadPack(GetGlobalSettings().GetResourcesDir() + "outline.out");
    const SceneResources& res = GetSceneResources();
    // Eight frame pieces: the three top ones, left and right edges, then the three bottom ones.
    frameImages_ = {res.GetImage("frame_tl"), res.GetImage("frame_tm"), res.GetImage("frame_tr"),
                    res.GetImage("frame_l"),  res.GetImage("frame_r"),  res.GetImage("frame_bl"),
                    res.GetImage("frame_bm"), res.GetImage("frame_br")};
    // Runs before all get_named_item lookups below.
    CreateLayout();

    // Help and setup buttons are hidden where the layout has them.
    for (const char* id : {"btn_help", "btn_setup"})
        if (clan::GUIComponent* c = get_named_item(id))
            c->set_visible(false);
    // Shifts a named component by a pixel offset from its top-left; missing components are
    // skipped.
    auto nudge = [this](const char* id, int dx, int dy) {
        if (clan::GUIComponent* c = get_named_item(id))
            c->move_to(c->get_geometry().get_top_left() + clan::Point(dx, dy), kAlignTopLeft);
    };
    nudge("btn_close", -3, 1);
    nudge("btn_min", 31, 1);
    nudge("btn_enable_snd", -6, 1);
    nudge("btn_disable_snd", -6, 1);

    // The fish layer's callbacks lead back into this view's handlers. Each seat's anchor is its
    // cannon centre in layer coordinates, which reads the cannons of the layout just built.
    if (fishLayer_) {
        fishLayer_->LoadScene();
        fishLayer_->FuncBulletHit().set([this](FishLayer::BulletPtr b) { OnBulletHit(b); });
        fishLayer_->FuncCoinsArrived().set(
            [this](uint16_t seat, uint32_t amount, int32_t kind, bool flag) { OnCoinsArrived(seat, amount, kind, flag); });
        fishLayer_->FuncPatchArrived().set([this](uint16_t seat, uint32_t n) { OnPatchesArrived(seat, n); });
        fishLayer_->FuncCrystalArrived().set([this](uint16_t seat, uint32_t n) { OnCrystalArrived(seat, n); });
        fishLayer_->FuncItemArrived().set(
            [this](uint16_t seat, uint32_t item, uint32_t n) { OnRuneCountAdd(seat, item, n); });
        fishLayer_->FuncSeatWithoutBullets().set([this](uint16_t seat) { OnSeatOutOfBullets(seat); });
        for (int s = 0; s < kTableSeats; ++s)
            fishLayer_->SetSeatPoint(s, LayerPoint(CannonCentre(s)));
    }
    pointerFilterOn_ = true;

    clan::FontDescription chat;
    chat.typeface = "黑体";
    chat.height = 15;
    chatFont_ = clan::Font(get_canvas(), chat);

    // One sprite per chat emoticon, named by index, so emoticons_[i] matches emoticon i; without a
    // chat window there are none.
    const int emoticonCount = chatWindow_ ? chatWindow_->GetEmoticonCount() : 0;
    for (int i = 0; i < emoticonCount; ++i)
        emoticons_.push_back(GetSceneResources().GetSprite(clan::string_format("sprite_emoticon_%1", i)));

    // Each seat gets a bubble image from the layout and a text component made here; both start
    // hidden and take no input, and the bubble state is reset.
    for (int s = 0; s < kTableSeats; ++s) {
        const size_t i = size_t(s);
        chatViews_[i] = clan::ImageView::get_named_item(this, clan::string_format("chat_view_%1", s));
        chatViews_[i]->set_accept_input_msg(false);
        chatViews_[i]->set_visible(false);
        chatShown_[i] = 0;
        chatIsText_[i] = false;
        chatTexts_[i].reset(new TextComponent(this));
        chatTexts_[i]->set_type_name("chat_show_text_font");
        chatTexts_[i]->set_id(clan::string_format("chat_text_show_font_%1", s));
        chatTexts_[i]->set_visible(false);
        chatTexts_[i]->set_auto_resize(true);
        chatTexts_[i]->set_accept_input_msg(false);
    }
    // Two bubble backgrounds, indexed 0 and 1.
    bubbleBacks_[0] = GetSceneResources().GetImage("chatlayer_showtext_back_0");
    bubbleBacks_[1] = GetSceneResources().GetImage("chatlayer_showtext_back_1");

    if (SysmsgLayer* messages = GetSysmsgLayer()) {
        // Placement and scroll speed of the system message strip.
        messages->set_geometry(clan::Rect(0, 200, 1280, 250));
        messages->SetScrollSpeed(10);
    }

    // These components are optional and may be null. The result image and the yes button are moved
    // into the back panel, and the yes button is centred 40 px below the panel's centre.
    bossFlag_ = OptionalAs<clan::ImageView>("boss_flag");
    mallResult_ = OptionalAs<clan::ImageView>("mall_result");
    mallResultBack_ = Optional("mall_result_back");
    mallResultYes_ = OptionalAs<ImageButton>("mall_result_yes");
    AdoptInto(mallResultBack_, mallResult_);
    AdoptInto(mallResultBack_, mallResultYes_);
    if (mallResultBack_ && mallResultYes_) {
        mallResultYes_->move_to(mallResultBack_->get_size_rect().get_center() + clan::Point(0, 40), kCentred);
        mallResultYes_->func_clicked.set([this] { OnMallResultClosed(); });
    }
}

// A null frame is ignored, leaving all state as it was.
void GameView::AttachGameFrame(GameFrame* frame)
{
    if (!frame)
        return;
    GameIpcSession* session = GetSession();
    GameUser* own = session ? session->GetSelfUser() : nullptr;
    if (own) {
        // The own view seat follows the chair: 0 and 2 give 0, 1 and 3 give 1, 4 and 5 give 4.
        // These match MapSeat, which swaps far chairs, so the own player is always drawn at seat
        // 0, 1 or 4; other chairs leave the earlier value.
        const uint16_t chair = own->GetChairId();
        if (chair == 0 || chair == 2)
            SetOwnViewSeat(0);
        else if (chair == 1 || chair == 3)
            SetOwnViewSeat(1);
        else if (chair == 4 || chair == 5)
            SetOwnViewSeat(4);
    }
    FrameView::AttachGameFrame(frame);
    // attached_ lets SetSeatUser slide the cannons of other seats in; OnUserStandUp clears it when
    // the own user leaves.
    attached_ = true;
    autoFire_ = false;
    // A new game session: what was asked before went to the server of the last one.
    ownBet_.Restart();
    if (unlockPanel_)
        unlockPanel_->Restart();

    GameClient* client = dynamic_cast<GameClient*>(frame);
    // The client's signals are connected once for the client: a repeated
    // session-ready must not run each handler twice per message.
    if (client && client != gameClient_) {
        // The old client's connections are emptied before the new client's are stored.
        clientConnections_.clear();
        GameClient& c = *client;
        auto keep = [this](boost::signals2::connection conn) { clientConnections_.emplace_back(conn); };
        keep(c.SigGameScene().connect([this](uint16_t s, const int64_t* sc, const uint16_t* lv) { OnGameScene(s, sc, lv); }));
        keep(c.SigFishAdded().connect([this](uint32_t id, uint16_t kind, uint32_t path, uint16_t t, uint16_t x,
                                             uint16_t y, uint32_t delay, uint16_t group) {
            OnFishAdded(id, kind, path, t, x, y, delay, group);
        }));
        keep(c.SigSeatScoreAdd().connect([this](uint16_t ch, int64_t s, uint32_t a) { OnSeatScoreAdd(ch, s, a); }));
        keep(c.SigCannonChanged().connect([this](uint16_t ch, uint16_t lv) { OnCannonChanged(ch, lv); }));
        keep(c.SigUserFire().connect([this](uint16_t ch, uint16_t angle, uint32_t id, int64_t score, uint32_t x) {
            OnUserFire(ch, angle, id, score, x);
        }));
        keep(c.SigSceneSwitch().connect([this](uint16_t s) { OnSceneSwitch(s); }));
        keep(c.SigCatchFish().connect([this](uint16_t ch, uint32_t first, const std::vector<tagCatchFish>& f,
                                             uint32_t total, uint32_t divisor) {
            OnCatchFish(ch, first, f, total, divisor);
        }));
        keep(c.SigMsg103().connect([](uint16_t) {}));
        keep(c.SigMatchInfo().connect([this](uint32_t a, uint32_t b) { OnMatchInfo(a, b); }));
        keep(c.SigSeatScoreSet().connect([this](uint16_t ch, int64_t s) { OnSeatScoreSet(ch, s); }));
        keep(c.SigMsg106().connect([](uint16_t, uint32_t) {}));
        keep(c.SigOwnBalance().connect([this](uint32_t a, uint32_t b, int64_t g) { OnOwnBalance(a, b, g); }));
        keep(c.SigLockTarget().connect([this](uint16_t ch, uint32_t id) { OnLockTarget(ch, id); }));
        keep(c.SigVersionCheck().connect([this](bool old) { OnVersionCheck(old); }));
        keep(c.SigSeatCannonState().connect([this](uint16_t ch, uint16_t s) { OnSeatCannonState(ch, s); }));
        keep(c.SigCannonUnlocked().connect([this](uint16_t ch, uint16_t lv) { OnCannonUnlocked(ch, lv); }));
        keep(c.SigRuneUsed().connect([this](uint16_t ch, uint32_t item) { OnRuneUsed(ch, item); }));
        keep(c.SigMissionStart().connect(
            [this](uint16_t t, const std::vector<tagMissionFish>& f) { OnMissionStart(t, f); }));
        keep(c.SigMissionProgress().connect(
            [this](uint16_t ch, const std::vector<tagMissionFish>& f) { OnMissionProgress(ch, f); }));
        keep(c.SigMissionRanks().connect([this](const uint16_t* r) { OnMissionRanks(r); }));
        keep(c.SigMissionEnd().connect([this](uint16_t ch) { OnMissionEnd(ch); }));
        keep(c.SigFishTideWarning().connect([this] { OnFishTideWarning(); }));
        keep(c.SigLotteryPoints().connect([this](uint32_t p, uint8_t n) { OnLotteryPoints(p, n); }));
        keep(c.SigLotteryResult().connect([this](uint8_t r) { OnLotteryResult(r); }));
        keep(c.SigSummonFish().connect([this](uint16_t ch, uint32_t id, uint16_t kind, uint32_t path, uint16_t t,
                                              uint16_t x, uint16_t y) { OnSummonFish(ch, id, kind, path, t, x, y); }));
        keep(c.SigSeatPatches().connect([this](uint16_t ch, uint32_t n) { OnSeatPatches(ch, n); }));
        keep(c.SigSeatCannonState().connect([this](uint16_t ch, uint16_t s) { OnSeatCannonReset(ch, s); }));
        keep(c.SigMissionReward().connect([this](uint16_t lv) { OnMissionReward(lv); }));
        keep(c.SigSeatNumbersAdd().connect([this](uint16_t ch, uint32_t w, uint32_t a) { OnSeatNumbersAdd(ch, w, a); }));
        keep(c.SigMissionExpandUpdate().connect([this](uint32_t v) { OnMissionExpandUpdate(v); }));
    }
    // Stored after the comparison above, so that check sees the previous client.
    gameClient_ = client;

    if (fishLayer_) {
        fishLayer_->SetSelfSeat(GetOwnViewSeat());
        // The listener sends the chosen fish id to the server and checks gameClient_ again when
        // called, since the client may change later. Without a client the listener is cleared.
        if (gameClient_)
            fishLayer_->SetLockListener([this](uint32_t id) {
                if (gameClient_)
                    gameClient_->SendLockFish(id);
            });
        else
            fishLayer_->SetLockListener(nullptr);
    }

    // Connected afresh on every attachment, each once: a result runs its
    // handler once however often the session says it is ready.
    apiConnections_.clear();
    // HttpApiClient is a single shared instance, so its signals outlive this attachment.
    HttpApiClient& api = HttpApiClient::Instance();
    apiConnections_.emplace_back(
        api.SigReliefAward.connect([this](bool ok, const std::string& m, int a) { OnReliefAward(ok, m, a); }));
    apiConnections_.emplace_back(
        api.SigReliefTime.connect([this](bool ok, const std::string& m, int s) { OnReliefTime(ok, m, s); }));
    apiConnections_.emplace_back(
        api.SigTreasureBoxTime.connect([this](bool ok, const std::string& m, int s) { OnTreasureBoxTime(ok, m, s); }));
    apiConnections_.emplace_back(api.SigTreasureBoxAward.connect(
        [this](bool ok, const std::string& m, int s, int a) { OnTreasureBoxAward(ok, m, s, a); }));
    apiConnections_.emplace_back(api.SigUserLoginInfo.connect(
        [this](bool ok, const std::string& m, bool r, bool d) { OnUserLoginInfo(ok, m, r, d); }));
    // The mall result signal is only connected when a session exists. Its connection sits in
    // apiConnections_ and is emptied with the others on the next attachment.
    if (session)
        apiConnections_.emplace_back(session->SigMallResult.connect([this](int r) { OnMallResult(r); }));

    // Builds one lock mark per mapped seat; the loop stops at once without a session, room or own
    // user, and seats out of range are skipped.
    for (uint16_t chair = 0; chair < kSeats; ++chair) {
        if (!session || !session->GetRoom() || !own)
            break;
        const uint16_t seat = ChairToSeat(chair);
        if (seat >= kSeats)
            continue;
        std::unique_ptr<ActionSprite>& mark = lockMarks_[seat];
        if (!mark)
            mark.reset(new ActionSprite);
        // The own seat uses the own lock sprite and other seats the other one. The mark scales
        // from the sprite's scale to 1 over kLockScaleTime, so an empty sprite scales from (1,1)
        // to (1,1).
        mark->Reset();
        const bool ownSeat = seat == GetOwnViewSeat();
        clan::Sprite sprite;
        if (fishLayer_)
            sprite = ownSeat ? fishLayer_->GetOwnLockMark() : fishLayer_->GetOtherLockMark();
        mark->SetSprite(sprite);
        if (ownSeat)
            mark->funcScaleFinished.set([] {});
        const clan::Pointf scale = sprite.is_null() ? clan::Pointf(1, 1)
                                                    : clan::Pointf(sprite.get_scale_x(), sprite.get_scale_y());
        mark->ScaleTo(kLockScaleTime, scale, clan::Pointf(1, 1));
        mark->SetRotationPeriod(kLockRotation);
    }

    GameRoom* room = session ? session->GetRoom() : nullptr;
    // Match rooms hide the caption and move the prompt layer to y = 150; other rooms hide the task
    // button.
    if (room && room->GetRoomType() == GameRoom::kTypeMatch) {
        if (caption_)
            caption_->set_visible(false);
        if (clan::GUIComponent* prompt = get_named_item("promptlayer"))
            prompt->move_to(clan::Point(prompt->get_geometry().left, 150), kAlignTopLeft);
    } else if (room && btnTask_) {
        btnTask_->set_visible(false);
    }

    // Each mapped seat's cannon, twin cannon and both mounts learn their seat index; these arrays
    // are indexed without null checks.
    for (uint16_t chair = 0; chair < kSeats; ++chair) {
        const uint16_t seat = ChairToSeat(chair);
        if (seat >= kSeats)
            continue;
        twinCannons_[seat]->SetSeat(int16_t(seat));
        cannons_[seat]->SetSeat(int16_t(seat));
        twinMounts_[seat]->SetSeat(seat);
        mounts_[seat]->SetSeat(seat);
    }

    // The chat button suffix is 0 when the own chair maps to seat 0, else 1.
    chatButton_ = OptionalAs<ImageButton>(
        clan::string_format("chatlayer_btn_show_%1", ChairToSeat(OwnChair()) == 0 ? 0 : 1));
    if (chatButton_) {
        chatButton_->set_visible(true);
        chatButton_->set_enabled(true);
        chatButton_->func_clicked.set([this] { OnChatClicked(); });
    }

    // "_0" for own view seat 0 and "_1" for seats 1 and 4; the named items fetched with
    // get_named_item below are used without a null check.
    const std::string side = GetOwnViewSeat() == 0 ? "_0" : "_1";
    autoFireButton_ = ImageButton::get_named_item(this, "btn_auto_fire" + side);
    autoFireButton_->func_clicked.set([this] { OnAutoFireToggle(); });
    autoFireButton_->set_visible(true);
    buyVipTip_ = clan::ImageView::get_named_item(this, "buy_vip_tip" + side);
    buyVipTip_->set_visible(false);
    clan::ImageView::get_named_item(this, "auto_fire_tip" + side)->set_visible(true);
    autoFireEffect_ = OptionalAs<clan::ImageView>("effect_auto_fire" + side);
    if (autoFireEffect_)
        autoFireEffect_->set_visible(false);
    autoFireCountDown_ = OptionalAs<TimeCountDown>("auto_fire_timer" + side);

    // The alms dialog is centred 130 px above the own cannon's centre.
    if (GetOwnViewSeat() < kTableSeats && alms_)
        alms_->move_to(CannonCentre(GetOwnViewSeat()) + clan::Point(0, -130), kCentred);
    // The unlock panel starts from the client's minimum multiple index.
    if (unlockPanel_ && gameClient_)
        unlockPanel_->SetPreviousLevel(int16_t(gameClient_->GetMinMultipleIndex()));
    if (GetOwnViewSeat() < kTableSeats && buyVipDlg_)
        if (GameUser* user = SeatUser(GetOwnViewSeat()))
            buyVipDlg_->SetUser(user);
}

void GameView::OnEnterTable()
{
    FrameView::OnEnterTable();
    // A missing closeSound or closeEffect callback counts as not closed, so sound and effects stay
    // on.
    const bool soundOff = services_.closeSound && services_.closeSound();
    SoundManager::Instance().SetEnabled(!soundOff);
    if (fishLayer_)
        fishLayer_->SetEffectsDisabled(services_.closeEffect && services_.closeEffect());
    if (GameUser* own = GetOwnUser()) {
        ownNickname_->set_text(own->GetNickName());
        ownWealth_->set_text(clan::string_format("%1", own->GetWealth()));
        // A looker-on gets no idle timer.
        if (own->InLookon())
            idleTimer_.stop();
    }
}

// The base handler runs first. Only the own user's match-flag changes in a match room are handled
// further: Challenged switches auto fire off and wins over Joined, and Joined in a challenge match
// arms the out-of-bullets check.
void GameView::OnUserStatusChanged(GameUser* user)
{
    FrameView::OnUserStatusChanged(user);
    GameIpcSession* session = GetSession();
    GameRoom* room = session ? session->GetRoom() : nullptr;
    if (!user || !room || room->GetRoomType() != GameRoom::kTypeMatch || !user->IsChanged(kChangedMatchFlags))
        return;
    if (user != GetOwnUser())
        return;
    if (user->HasMatchFlags(kMatchFlagChallenged))
        autoFire_ = false;
    else if (user->HasMatchFlags(kMatchFlagJoined) && GetMatch() && GetMatch()->GetMatchType() == kChallengeMatchType)
        outOfBulletsArmed_ = true;
}

// --- Seats -----------------------------------------------------------------------

void GameView::SetSeatUser(uint16_t seat, GameUser* user)
{
    // Seats beyond the table are ignored. The base handler runs first, and a null user or a
    // looker-on leaves the seat's widgets untouched.
    if (seat >= kTableSeats)
        return;
    FrameView::SetSeatUser(seat, user);
    if (!user || user->InLookon())
        return;
    const size_t s = seat;
    nicknames_[s]->set_text(user->GetNickName());
    nicknames_[s]->set_visible(true);
    GameRoom* room = GetSession() ? GetSession()->GetRoom() : nullptr;
    fishGold_[s]->set_visible(true);
    // Gold rooms show 0 fish gold; other rooms show the user's score.
    fishGold_[s]->set_number(room && room->GetRoomType() == kRoomTypeGold ? 0 : user->GetScore(), false);
    bulletsLeft_[s]->set_visible(false);
    // Game data entry 1 is clamped at 0 before it is stored, and the counter stays hidden.
    bulletsLeft_[s]->set_number(std::max(0, user->GetGameExtData(1)), false);
    cannonPatches_[s]->set_visible(true);
    scoreBacks_[s]->set_visible(true);

    const bool ownSeat = seat == GetOwnViewSeat();
    CannonLayer* cannon = cannons_[s];
    CannonmountLayer* mount = mounts_[s];
    // Cannon and mount appear at once when the view is not attached and the seat is not the own
    // one, when a mover is missing, or when both are already visible; otherwise they slide in.
    const bool atOnce = (!attached_ && !ownSeat) || !cannonMovers_[s] || !mountMovers_[s] ||
                        (cannon->is_visible() && mount->is_visible());
    if (atOnce) {
        cannon->set_visible(true);
        mount->set_visible(true);
        if (ownSeat)
            OwnCannonInPlace(cannon);
    } else {
        // The target top-left puts the cannon's centre on cannonCentres_, and the start lies one
        // cannon height further out. Example with h = 80: near centre y 680 gives to.y 640 and
        // from.y 720 (below); far centre y 40 gives to.y 0 and from.y -80 (above).
        const clan::Point c = cannonCentres_[s];
        const int w = cannon->get_width(), h = cannon->get_height();
        const bool far = FarSeat(seat);
        const clan::Pointf to(float(c.x - w / 2), float(c.y - h / 2));
        const clan::Pointf from(to.x, far ? float(c.y - 3 * h / 2) : float(c.y + h / 2));
        // The twin slides with the cannon's look.
        twinCannons_[s]->SetLevel(cannon->GetLevel());
        twinCannons_[s]->SetCannonType(cannon->GetType());
        cannonMovers_[s]->Start(from, to, kSlideSpeed);
        const clan::Point m = mountCentres_[s];
        const int mw = mount->get_width(), mh = mount->get_height();
        const clan::Pointf mto(float(m.x - mw / 2), float(m.y - mh / 2));
        // The mount's start offset uses the cannon's height h, not the mount's own height, in the
        // same direction as the cannon.
        const clan::Pointf mfrom(mto.x, mto.y + (far ? -h : h));
        mountMovers_[s]->Start(mfrom, mto, kSlideSpeed);
    }
    waitMarkers_[s]->set_visible(false);

    nicknameBacks_[s]->set_visible(true);
    goldFlags_[s]->set_visible(true);
    patchFlags_[s]->set_visible(true);
    goldPiles_[s]->set_visible(true);
    bulletFlags_[s]->set_visible(false);
    // Score and both counters of the seat restart at 0 for the new player.
    seatScores_[s] = 0;
    seatCountersA_[s] = 0;
    seatCountersB_[s] = 0;

    cannon->SetCoolDown(kPlayerCoolDown);
    // For the own user the raise and lower buttons are only shown on seats 0 and 1. The own labels
    // are filled and the idle timer starts.
    if (user == GetOwnUser()) {
        if (seat < 2) {
            raiseButtons_[s]->set_visible(true);
            lowerButtons_[s]->set_visible(true);
        }
        ownNickname_->set_text(user->GetNickName());
        ownWealth_->set_text(clan::string_format("%1", user->GetWealth()));
        StartIdleTimer();
    }
}

// Undoes SetSeatUser for one seat: lock target and mark stop, the numbers go to 0 and the widgets
// are hidden. The base handler runs last, and a repaint is requested.
void GameView::ClearSeat(uint16_t seat)
{
    if (seat >= kTableSeats)
        return;
    const size_t s = seat;
    if (fishLayer_)
        fishLayer_->SetSeatTarget(seat, nullptr);
    if (lockMarks_[s])
        lockMarks_[s]->StopAll();
    goldPiles_[s]->Clear();
    nicknames_[s]->clear_text();
    for (NumberComponent* n : {fishGold_[s], bulletsLeft_[s], cannonPatches_[s]}) {
        n->set_visible(false);
        n->set_number(0, false);
    }
    cannons_[s]->set_visible(false);
    mounts_[s]->set_visible(false);
    scoreBacks_[s]->set_visible(false);
    // With a game client the cannon and mount go back to the default multiple index, unlocked.
    // Without one they keep their last level.
    if (gameClient_) {
        const uint16_t level = gameClient_->GetDefaultMultipleIndex();
        cannons_[s]->SetTypeLocked(false);
        cannons_[s]->SetLevel(level);
        cannons_[s]->SetCannonType(CannonTypeForLevel(level));
        fixedCannon_[s] = false;
        mounts_[s]->SetLocked(false);
        mounts_[s]->SetCannonLevel(CannonTypeForLevel(level));
    }
    for (clan::ImageView* v : {nicknameBacks_[s], goldFlags_[s], bulletFlags_[s], patchFlags_[s]})
        v->set_visible(false);
    seatScores_[s] = 0;
    seatCountersA_[s] = 0;
    seatCountersB_[s] = 0;
    // Clearing the own seat also stops the idle timer, empties the own labels and drops
    // ownCannon_.
    if (seat == GetOwnViewSeat()) {
        idleTimer_.stop();
        ownNickname_->clear_text();
        ownWealth_->clear_text();
        versionText_->clear_text();
        hereSprite_->set_visible(false);
        ownCannon_ = nullptr;
        if (seat < 2) {
            raiseButtons_[s]->set_visible(false);
            lowerButtons_[s]->set_visible(false);
        }
    }
    FrameView::ClearSeat(seat);
    request_repaint();
}

void GameView::OnUserStandUp(GameUser* user)
{
    if (!user)
        return;
    const bool own = user == GetOwnUser();
    // Taken before the base handler runs, so the mapping uses the state from before the stand-up.
    const uint16_t previousSeat = MapSeat(user->GetLastChairId());
    FrameView::OnUserStandUp(user);
    // When the own user stands up the fish are cleared, attached_ is reset and every seat is
    // cleared; ClearSeat ignores indices at or above kTableSeats.
    if (own) {
        if (fishLayer_)
            fishLayer_->Clear();
        attached_ = false;
        for (uint16_t s = 0; s < kSeats; ++s)
            ClearSeat(s);
        idleTimer_.stop();
        return;
    }
    // When another player leaves, that seat shows its wait marker, hides its mission rank and
    // resets its fired flag.
    if (user->GetLastChairId() < kTableSeats && previousSeat < kTableSeats) {
        if (missionRanks_[previousSeat])
            missionRanks_[previousSeat]->set_visible(false);
        waitMarkers_[previousSeat]->set_visible(true);
        seatFired_[previousSeat] = false;
    }
}

void GameView::OnUserInfoChanged(GameUser* user)
{
    GameUser* own = GetOwnUser();
    // Only users at the own table are handled, and nothing happens before the own user exists.
    if (!user || !own || user->GetTable() != own->GetTable())
        return;
    // Another seated player's changed game data updates that seat's bullets-left counter, clamped
    // at 0.
    if (!user->InLookon() && user->IsChanged(kChangedGameExtData) && user != own) {
        const uint16_t seat = MapSeat(user->GetChairId());
        if (seat < kSeats)
            bulletsLeft_[seat]->set_number(std::max(0, user->GetGameExtData(1)), false);
    }
    // A change in the own wealth updates the wealth label, and the exchange layer too while it is
    // shown; negative wealth is passed to it as 0.
    if (user == own && user->IsChanged(kChangedWealth)) {
        ownWealth_->set_text(clan::string_format("%1", user->GetWealth()));
        if (exchangeLayer_ && exchangeLayer_->is_visible())
            exchangeLayer_->SetWealth(uint32_t(std::max(0, user->GetWealth())));
    }
}

void GameView::StartIdleTimer()
{
    // The idle timer only starts when a client is attached and its interval is positive.
    if (gameClient_ && gameClient_->GetIdleInterval() > 0)
        idleTimer_.start(gameClient_->GetIdleInterval(), true);
}
