// The own player's trigger: shots, bets, aiming, keys, automatic fire and
// the idle warning.
#include "view/GameView.h"

#include "app/FrameApp.h"
#include "app/SoundManager.h"
#include "base/DebugLog.h"
#include "clan/ImageView.h"
#include "dialogs/BuyVIPDlg.h"
#include "dialogs/ExchangeLayer.h"
#include "dialogs/ExitWarnLayer.h"
#include "model/GameUser.h"
#include "net/CannonMultipleTable.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "scene/CannonLayer.h"
#include "scene/FishLayer.h"
#include "scene/SceneResources.h"
#include "script/ScriptHost.h"
#include "ui/ImageButton.h"
#include "ui/NumberComponent.h"
#include "view/GameChatWindow.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/RuneItem.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/UnlockCannonLayer.h"

#include <algorithm>

#include <luabind/object.hpp>

namespace {

const char* const kLackBullet = "LackBullet";
const int kPayBullets = 1;
const int kPayGold = 2;
// The warning icon, the lowered shot's price and the gold picture: a row
// that has a size, as the other tips have.
const int32_t kLackTipKind = 5;
const int32_t kLackTipPicture = 0;
const int32_t kLackTipMs = 1000;
const int32_t kExitWarnSeconds = 30;

bool IsMember(const GameUser* user)
{
    return user && user->GetUserType() >= 1 && user->GetUserType() <= 6;
}

} // namespace

int32_t GameView::CannonTypeForLevel(int32_t level)
{
    switch (level) {
    case 10: case 11: case 21: return 1;
    case 12: case 13: case 22: return 2;
    case 14: return 3;
    case 15: return 4;
    case 16: return 5;
    default: return 0;
    }
}

int32_t GameView::BulletKind(int32_t level, int32_t cannonType)
{
    if (cannonType >= 6 && cannonType <= 9)
        return cannonType - 4;
    return CannonMultiple(uint32_t(level)) >= 500 ? 1 : 0;
}

uint32_t GameView::NextBulletId() const
{
    static uint32_t counter = 0;
    GameUser* own = GetOwnUser();
    if (!own)
        return 0;
    if (++counter > 0xFFFFFF)
        counter = 1;
    return (uint32_t(own->GetChairId() & 0xFF) << 24) | counter;
}

int32_t GameView::GetOwnBullets() const
{
    if (!GetOwnUser())
        return 0;
    const uint16_t seat = MapSeat(OwnChair());
    if (seat >= kSeats || !bulletsLeft_[seat])
        return 0;
    return std::max(0, bulletsLeft_[seat]->get_number());
}

void GameView::WarnVersion()
{
    ++versionWarnings_;
    if (FrameApp* app = FrameApp::Instance())
        app->AskYesNo(kVersionTooLow);
}

uint32_t GameView::Now() const { return services_.now ? services_.now() : clan::input_clock_now(); }

void GameView::Fire() { Shoot(nullptr, false); }

void GameView::FirePress(const clan::Point* at) { Shoot(at, true); }

uint16_t GameView::GetBetLevel() const { return ownBet_.Current(); }

void GameView::ShowLackTip(int64_t price)
{
    if (!tips_)
        return;
    if (GetThingsShowTip::Thing* tip = tips_->FindThing(kLackTipId)) {
        tip->ExtendPulse(kLackTipMs);
        return;
    }
    auto* thing = new GetThingsShowTip::Thing(this, kLackTipKind, kLackTipPicture,
                                               int32_t(std::min<int64_t>(price, INT32_MAX)));
    thing->SetId(kLackTipId);
    static const std::vector<GetThingsShowTip::Step> steps{
        {GetThingsShowTip::Step::kPulse, kLackTipMs, 0, 0, 2, kLackTipMs}};
    tips_->ShowThing({thing, ownCannon_->get_geometry().get_center() + clan::Point(0, -80), &steps, 4});
}

bool GameView::Shoot(const clan::Point* at, bool press)
{
    GameUser* own = GetOwnUser();
    const uint16_t seat = GetOwnViewSeat();
    if (!ownCannon_ || !own || !own->InPlay() || seat >= kSeats || !gameClient_)
        return false;
    // The cool-down before anything else: a shot it refuses changes nothing.
    if (!ownCannon_->IsReady())
        return false;
    if (versionTooLow_) {
        // A machine that keeps firing is switched off once; a press asks again.
        if (autoFire_ || (fishLayer_ && fishLayer_->GetLockMode())) {
            if (autoFire_)
                OnAutoFireToggle();
            autoFire_ = false;
            if (fishLayer_)
                fishLayer_->SetLockMode(false);
            lockRemaining_ = 0;
            return false;
        }
        // Only a press asks: a held key's repeats or held fire would stack boxes.
        if (press)
            WarnVersion();
        return false;
    }
    if (fishLayer_ && fishLayer_->CountSeatBullets(OwnChair()) >= kMaxOwnBullets) {
        tooManyBullets_ = true;
        return false;
    }
    // The bet asked for counts before the server answers: the server takes
    // the requests in order, so it charges this shot at that bet too. A bet
    // above the player's reach (the table's own start) is lowered first, or
    // the server would charge it.
    const uint16_t usable = gameClient_->GetUsableMultipleIndex();
    const uint16_t minimum = gameClient_->GetMinMultipleIndex();
    if (CannonMultiple(GetBetLevel()) > std::max(CannonMultiple(usable), CannonMultiple(minimum)))
        RequestBet(usable);
    uint16_t level = GetBetLevel();
    const bool special = fixedCannon_[seat];
    const int32_t specialKind = special ? ownCannon_->GetType() : -1;
    if (level >= kCannonLevelCount || (special && specialKind == -1))
        return false;

    const int64_t unit = gameClient_->GetShotPriceUnit();
    int64_t price = unit * CannonMultiple(level);
    const int64_t bullets = GetOwnBullets();
    const int64_t gold = fishGold_[seat] ? fishGold_[seat]->get_number() : 0;
    const int payMode = gameClient_->GetPayMode();
    const int64_t balance = payMode == kPayBullets ? bullets : payMode == kPayGold ? gold : bullets + gold;
    if (!GetSession() || !GetSession()->GetRoom())
        return false;

    if (balance < price) {
        // After the three values every package knows: the balance by the pay
        // mode and the price at the room's lowest bet, so that a package can
        // tell a bet that is about to be lowered from a player who cannot shoot.
        const int64_t lowestPrice = unit * CannonMultiple(minimum);
        if (FrameApp* app = FrameApp::Instance())
            ScriptHost::Instance().CallFunction(app->CallScriptFunction(app->GetGameKey(), kLackBullet),
                                                {double(int32_t(gameClient_->GetMyScore())), double(bullets),
                                                 double(price), double(balance), double(lowestPrice)});
        if (balance <= 0)
            return false;
        // The highest bet the balance pays. The shot leaves at it now: the
        // server applies the lowering before the shot that follows it.
        bool affordable = false;
        while (CannonMultiple(level) >= CannonMultiple(minimum)) {
            price = unit * CannonMultiple(level);
            if (balance >= price) {
                affordable = true;
                break;
            }
            const uint16_t lower = gameClient_->PrevMultipleIndex(level);
            if (lower == level)
                break;
            level = lower;
        }
        if (!affordable)
            return false;
        RequestBet(level);
        // The server's limits may make of it another bet.
        level = GetBetLevel();
        price = unit * CannonMultiple(level);
        if (balance < price)
            return false;
        ShowLackTip(price);
    }
    // Back up to the room's lowest bet. This shot still leaves at its own, so
    // the request follows its fire request: the server applies them in order.
    const bool raise = balance > unit * CannonMultiple(minimum) &&
                       CannonMultiple(GetBetLevel()) < CannonMultiple(minimum) && unlockPanel_ &&
                       unlockPanel_->IsHigher();

    if (!ownCannon_->Fire())
        return false;
    const int32_t kind = BulletKind(level, ownCannon_->GetType());
    loginInfoReceived_ = false;
    GetSceneResources().PlayEffect("fire");
    const uint32_t id = NextBulletId();
    if (!fishLayer_ || !fishLayer_->HasSeatTarget(seat)) {
        if (at)
            ownCannon_->SetAngle(CannonAngleToward(seat, *at));
        const clan::Point muzzle = LayerPoint(ownCannon_->GetMuzzlePoint());
        if (fishLayer_)
            fishLayer_->AddBullet(id, 1, level, kind, kBulletSpeed, ownCannon_->GetAngle(), clan::Pointf(muzzle),
                                  specialKind, true);
    } else {
        // A locked target aims the barrel itself.
        const clan::Point target = fishLayer_->GetSeatTargetPosition(seat) + fishLayer_->get_geometry().get_top_left();
        ownCannon_->SetAngle(CannonAngleToward(seat, target));
        const clan::Point muzzle = LayerPoint(ownCannon_->GetMuzzlePoint());
        fishLayer_->AddLockedBullet(id, 1, level, kind, kBulletSpeed, ownCannon_->GetAngle(), clan::Pointf(muzzle),
                                    true, fishLayer_->GetSeatTargetId(seat), specialKind, true);
    }
    gameClient_->SendFire(id, uint16_t(int16_t(ownCannon_->GetSpriteAngle())));
    ownBet_.Fired(id);
    // The request carries no bet: the log says what the shot showed.
    DebugLog("table: shot bullet=" + std::to_string(id) + " multiple=" + std::to_string(CannonMultiple(level)) +
             " barrel=" + std::to_string(CannonMultiple(uint32_t(ownCannon_->GetLevel()))));
    if (raise)
        RequestBet(minimum);

    if (payMode != kPayGold && bullets > 0) {
        if (bullets >= price) {
            bulletsLeft_[seat]->set_number(int32_t(bullets - price), false);
            price = 0;
        } else {
            price -= bullets;
            bulletsLeft_[seat]->set_number(0, false);
        }
    }
    if (price > 0)
        fishGold_[seat]->set_number(int32_t(gold - std::min(price, gold)), false);
    StartIdleTimer();
    if (exitWarnLayer_)
        exitWarnLayer_->set_visible(false);
    return true;
}

void GameView::SetCannonMultiple(uint16_t index) { RequestBet(index); }

int32_t GameView::RequestBet(uint16_t index, bool click, bool again)
{
    if (index >= kCannonLevelCount || !ownCannon_ || !GetOwnUser() || GetOwnViewSeat() >= kSeats || !gameClient_)
        return -1;
    const uint16_t usable = gameClient_->GetUsableMultipleIndex();
    const uint16_t minimum = gameClient_->GetMinMultipleIndex();
    // A bet asked again was priced at already: an unlock on its way may have
    // put it above the reach told so far.
    if (CannonMultiple(index) > CannonMultiple(usable) && !again)
        index = usable;
    if (CannonMultiple(index) < CannonMultiple(minimum))
        index = minimum;
    if (index == GetBetLevel() && ownCannon_->GetType() < 6 && !again)
        return -1;
    if (click)
        GetSceneResources().PlayEffect("click");
    if (exchangeLayer_)
        exchangeLayer_->RaiseExchangeAmount(uint32_t(gameClient_->GetShotPriceUnit() * CannonMultiple(index)));
    gameClient_->SendCannonMultiple(index);
    ownBet_.Asked(index);
    // The cannon shows what the next shot pays: the bet asked for, as the
    // server will make it, before its answer comes.
    ShowOwnBet();
    return index;
}

void GameView::RaiseMultiple()
{
    if (!ownCannon_ || !gameClient_)
        return;
    const uint16_t current = GetBetLevel();
    const uint16_t usable = gameClient_->GetUsableMultipleIndex();
    if (CannonMultiple(current) >= CannonMultiple(usable))
        return;
    uint16_t next = gameClient_->NextMultipleIndex(current);
    if (CannonMultiple(next) > CannonMultiple(usable))
        next = usable;
    if (next != current)
        SetCannonMultiple(next);
}

void GameView::LowerMultiple()
{
    if (!ownCannon_ || !gameClient_)
        return;
    const uint16_t current = GetBetLevel();
    const uint16_t minimum = gameClient_->GetMinMultipleIndex();
    if (CannonMultiple(current) <= CannonMultiple(minimum))
        return;
    uint16_t prev = gameClient_->PrevMultipleIndex(current);
    if (CannonMultiple(prev) < CannonMultiple(minimum))
        prev = minimum;
    SetCannonMultiple(prev);
}

// --- Input -----------------------------------------------------------------------

bool GameView::OnPointerMoved(const clan::InputEvent& e)
{
    FrameView::OnPointerMoved(e);
    const uint16_t seat = GetOwnViewSeat();
    GameUser* own = GetOwnUser();
    aim_ = e.mouse_pos;
    aimKnown_ = true;
    if (ownCannon_ && seat < kSeats && (!fishLayer_ || !fishLayer_->HasSeatTarget(seat)) && own && !own->InLookon())
        ownCannon_->SetAngle(CannonAngleToward(seat, e.mouse_pos));
    return true;
}

bool GameView::OnInputPressed(const clan::InputEvent& e)
{
    FrameView::OnInputPressed(e);
    if (e.id == clan::mouse_left && fishLayer_) {
        // A press on anything over the sea is that thing's, and so is its
        // holding down: held fire lasts only while a press begun on the sea does.
        leftButtonDown_ = input_.SeaTakesPress(e.mouse_pos);
        if (hereFlag_ && hereFlag_->is_visible())
            hereFlag_->set_visible(false);
        aim_ = e.mouse_pos;
        aimKnown_ = true;
        if (leftButtonDown_)
            FirePress(&e.mouse_pos);
        if (hereFlag_ && hereFlag_->is_visible())
            hereFlag_->set_visible(false);
        capture_mouse(true);
    }
    return true;
}

bool GameView::OnInputReleased(const clan::InputEvent& e)
{
    FrameView::OnInputReleased(e);
    if (e.id == clan::mouse_left) {
        leftButtonDown_ = false;
        capture_mouse(false);
    }
    return true;
}

bool GameView::OnKeyInput(clan::GUIMessage& msg)
{
    if (msg.type != clan::GUIMessage::input)
        return false;
    const clan::InputEvent& e = msg.input_event;
    GameUser* own = GetOwnUser();
    const bool inPlay = own && own->InPlay();
    if (e.id == clan::mouse_wheel_up || e.id == clan::mouse_wheel_down) {
        // The wheel only ever reports presses.
        if (inPlay && e.type == clan::InputEvent::pressed && e.id == clan::mouse_wheel_up)
            RaiseMultiple();
        else if (inPlay && e.type == clan::InputEvent::pressed)
            LowerMultiple();
        return false;
    }
    if (e.device != clan::InputEvent::keyboard)
        return false;
    // Every key event is sorted, in play or not: a release ends what its
    // press began whatever happened between.
    const TableInput::Key key = input_.TakeKey(e);
    if (!key.table)
        return false;
    // The table's key types nothing: not its text, and not its repeats or
    // release in a field that took the focus after it went down.
    if (e.id == clan::keycode_unknown || TableInput::IsTextField(msg.target))
        msg.consumed = true;
    if (e.id == clan::keycode_unknown)
        return false;
    if (e.id == clan::keycode_space)
        spaceDown_ = input_.HoldsKey(clan::keycode_space);
    if (!inPlay)
        return false;
    if (e.type == clan::InputEvent::pressed) {
        if (e.id == clan::keycode_space) {
            // A key held down repeats: that is held fire, not more presses.
            if (e.repeat_count > 0)
                Fire();
            else
                FirePress(aimKnown_ ? &aim_ : nullptr);
        }
        return false;
    }
    // Alt as the digit went down: the order the two come up in does not matter.
    if (key.alt && e.id >= '1' && e.id <= '8') {
        if (chatWindow_)
            chatWindow_->SendEmoticon(e.id - '1');
        return false;
    }
    switch (e.id) {
    case clan::keycode_enter:
        if (chatWindow_ && chatWindow_->IsVisible())
            chatWindow_->OnSend();
        break;
    case 'A':
        OnAutoFireToggle();
        break;
    default:
        for (RuneItem* rune : runes_)
            if (rune && rune->GetHotKey() == e.id) {
                clan::GUIMessage own_msg = msg;
                own_msg.target = rune;
                rune->on_input(own_msg);
            }
        break;
    }
    return false;
}

// --- Automatic fire and idling ------------------------------------------------------

void GameView::SetAutoFireButton(const char* image)
{
    if (autoFireButton_)
        autoFireButton_->set_image_4s(GetSceneResources().GetImage(image));
}

void GameView::OnAutoFireToggle()
{
    GameUser* own = GetOwnUser();
    const bool allowed = (GetOwnViewSeat() < kTableSeats && IsMember(own)) || autoFireTime_ > 0;
    if (allowed) {
        autoFire_ = !autoFire_;
        if (autoFire_) {
            if (autoFireEffect_)
                autoFireEffect_->set_visible(true);
            Fire();
            SetAutoFireButton("btn_cancel_auto_fire");
            if (autoFireCountDown_ && autoFireTime_ > 0 &&
                autoFireCountDown_->GetState() != TimeCountDown::kRunning) {
                autoFireCountDown_->SetTime(autoFireTime_);
                autoFireCountDown_->Start();
            }
        } else {
            if (autoFireEffect_)
                autoFireEffect_->set_visible(false);
            SetAutoFireButton("btn_auto_fire");
        }
        return;
    }
    if (autoFire_) {
        autoFire_ = false;
        if (autoFireEffect_)
            autoFireEffect_->set_visible(false);
        SetAutoFireButton("btn_auto_fire");
        if (autoFireCountDown_)
            autoFireCountDown_->Stop();
        return;
    }
    OnBuyVipShow();
}

void GameView::OnBuyVipShow()
{
    if (buyVipDlg_)
        buyVipDlg_->set_visible(true);
    if (buyVipTip_) {
        buyVipTipShown_ = 0;
        clan::Image image = buyVipTip_->get_image();
        if (!image.is_null()) {
            image.set_alpha(1);
            const clan::Rect g = buyVipTip_->get_geometry();
            buyVipTip_->set_image(image);
            buyVipTip_->set_geometry(g);
        }
        buyVipTip_->set_visible(true);
    }
}

void GameView::OnAutoFireTimer()
{
    if (IsMember(GetOwnUser()) || GetOwnViewSeat() >= kTableSeats)
        return;
    autoFireTime_ = 0;
    OnAutoFireToggle();
    if (autoFireCountDown_)
        autoFireCountDown_->set_visible(false);
    if (clan::GUIComponent* tip = get_named_item(GetOwnViewSeat() == 0 ? "auto_fire_tip_0" : "auto_fire_tip_1"))
        tip->set_visible(true);
}

void GameView::OnIdleTimer()
{
    if (exitWarnLayer_)
        exitWarnLayer_->Start(kExitWarnSeconds);
    idleTimer_.stop();
}

void GameView::OnExitConfirmed() { OnCloseClicked(); }

void GameView::OnCannonReady(uint16_t seat)
{
    if (seat >= kSeats || !cannons_[seat] || seat != GetOwnViewSeat() || !ownCannon_)
        return;
    if (autoFire_ || leftButtonDown_ || spaceDown_)
        Fire();
}
