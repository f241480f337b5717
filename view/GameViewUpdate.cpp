// The table screen's frame: everything that moves by time, and the window frame.
#include "view/GameView.h"

#include "app/HttpApiClient.h"
#include "clan/Canvas.h"
#include "clan/ImageView.h"
#include "dialogs/Alms.h"
#include "dialogs/LotteryExpandLayer.h"
#include "dialogs/LotteryLayer.h"
#include "dialogs/Lottery_ani.h"
#include "dialogs/MissionExpandLayer.h"
#include "dialogs/MissionLayer.h"
#include "model/GameUser.h"
#include "scene/ActionSprite.h"
#include "scene/CannonLayer.h"
#include "scene/FishLayer.h"
#include "scene/SceneResources.h"
#include "ui/ActionManager.h"
#include "ui/AniFrame.h"
#include "ui/NumberComponent.h"
#include "ui/TextComponent.h"
#include "view/GameChatWindow.h"
#include "view/hud/ComponentMover.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/SysmsgLayer.h"
#include "view/hud/TimeCountDown.h"
#include "view/hud/TreasureBox.h"
#include "view/hud/UnlockCannonLayer.h"

#include <algorithm>

namespace {

// Time in ms a chat bubble stays up: it is hidden on the first frame its shown time goes past
// this, so at 5000 exactly it still shows.
const int32_t kChatLifetime = 5000;
// The buy-VIP tip starts fading once it has shown this long. It is hidden at kBuyVipEnd, so the
// fade takes kBuyVipFade (5000 - 3000 = 2000).
const int32_t kBuyVipFadeStart = 3000;
const int32_t kBuyVipEnd = 5000;
const float kBuyVipFade = 2000;
// The boss banner and flag fade over their last kBossFade ms. With 400 left, their alpha is 400 /
// 1000 = 0.4.
const float kBossFade = 1000;
// Each ms moves the boss background's alpha by 1 / kBossPulse, so one rise from 0 to 1 takes about
// 666 ms.
const float kBossPulse = 666;
// Cool-down given to a seat's cannon when its rapid fire runs out.
const int32_t kRapidFireEnd = 200;
// How long a seat must stay broke before its marker shows, and before the own seat asks for
// relief.
const int32_t kBrokeDelay = 1000;
// Interval between the own seat's relief polls while it stays broke.
const int32_t kPollPeriod = 5000;

// Advances an image view's sprite and sets it back, keeping the geometry.
void Advance(clan::ImageView* view, int ms)
{
    // A null view or a view with no sprite is left untouched, so callers need not check either.
    if (!view)
        return;
    clan::Sprite sprite = view->get_sprite();
    if (sprite.is_null())
        return;
    sprite.update(ms);
    const clan::Rect g = view->get_geometry();
    // The geometry is read before the sprite is set back and restored after it, so the view keeps
    // its place and size.
    view->set_sprite(sprite);
    view->set_geometry(g);
}

void SetImageAlpha(clan::ImageView* view, float alpha)
{
    // Does nothing for a null view or a view without an image.
    if (!view || view->get_image().is_null())
        return;
    clan::Image image = view->get_image();
    image.set_alpha(alpha);
    const clan::Rect g = view->get_geometry();
    view->set_image(image);
    view->set_geometry(g);
}

float ImageAlpha(clan::ImageView* view)
{
    // Gives 0 for a null view or a missing image, so the boss pulse then starts from fully
    // transparent.
    return view && !view->get_image().is_null() ? view->get_image().get_alpha() : 0;
}

} // namespace

// Keeps the item with its lifetime handle; Update steps it only while that handle has not expired.
// A null item is not added.
void GameView::AddToUpdateList(RuneItem* item)
{
    if (item)
        updateList_.emplace_back(item, item->get_lifetime());
}

void GameView::Update(int dt)
{
    // The frame view steps the actions, and the message strip while it shows;
    // both are stepped here again, so on the table screen they run at twice
    // the frame time: the pace their times are set for.
    FrameView::Update(dt);
    for (auto& entry : updateList_)
        if (!entry.second.expired())
            entry.first->update(dt);
    // Expired entries are dropped only after the stepping loop, so the vector is never changed
    // while it is being iterated.
    updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(),
                                     [](const auto& e) { return e.second.expired(); }),
                      updateList_.end());
    if (fishLayer_)
        fishLayer_->Update(dt);
    if (SysmsgLayer* messages = GetSysmsgLayer())
        messages->Update(dt);

    // A refused shot's cool-down starts again once the own bullets thin out.
    if (GetOwnUser() && ownCannon_ && tooManyBullets_ && fishLayer_ &&
        fishLayer_->CountSeatBullets(OwnChair()) <= kMaxOwnBullets) {
        // The flag is cleared first, so the cool-down is reset only once per refused shot and not
        // on every frame while the bullet count stays low.
        tooManyBullets_ = false;
        ownCannon_->ResetCoolDown();
    }
    for (CannonLayer* cannon : cannons_)
        if (cannon)
            cannon->Update(dt);
    Advance(hereSprite_, dt);
    for (GoldShowLayer* pile : goldPiles_)
        if (pile)
            pile->Update(dt);
    // Movers are stepped only while moving. A cannon mover also needs its cannon, and a mount
    // mover needs both the mount and its twin.
    for (size_t s = 0; s < size_t(kSeats); ++s) {
        if (cannons_[s] && cannonMovers_[s] && cannonMovers_[s]->IsMoving())
            cannonMovers_[s]->Update(dt);
        if (mounts_[s] && twinMounts_[s] && mountMovers_[s] && mountMovers_[s]->IsMoving())
            mountMovers_[s]->Update(dt);
    }
    for (uint16_t chair = 0; chair < kSeats; ++chair) {
        const uint16_t seat = ChairToSeat(chair);
        // Nothing is done until the own seat is known; a value of kSeats or more means it is not.
        if (GetOwnViewSeat() >= kSeats || seat >= kSeats || !lockMarks_[seat])
            continue;
        // The mark animates the sprite the fish layer draws at the targets.
        if (fishLayer_ && seat == GetOwnViewSeat())
            fishLayer_->SetOwnLockMark(lockMarks_[seat]->GetSprite());
        else if (fishLayer_)
            fishLayer_->SetOtherLockMark(lockMarks_[seat]->GetSprite());
        lockMarks_[seat]->Update(dt);
    }
    if (captionMover_ && captionMover_->IsMoving())
        captionMover_->Update(dt);
    // The click hint moves here and again in the panel's own update: on the
    // table it runs at the same doubled pace as the actions.
    if (clickUnlock_ && clickUnlock_->is_visible())
        Advance(clickUnlock_, dt);
    if (unlockPanel_ && unlockPanel_->is_visible())
        unlockPanel_->Update(dt);
    for (RuneItem* rune : runes_)
        if (rune)
            rune->update(dt);

    // Per-seat rapid-fire countdown. With 150 ms left and dt 200 it reaches -50, is clamped to 0,
    // and the cannon gets a 200 ms cool-down once.
    for (size_t s = 0; s < size_t(kSeats); ++s) {
        if (rapidFire_[s] <= 0)
            continue;
        rapidFire_[s] -= dt;
        if (rapidFire_[s] <= 0) {
            rapidFire_[s] = 0;
            if (cannons_[s])
                cannons_[s]->SetCoolDown(kRapidFireEnd);
        }
    }
    // When the lock time runs out, lock mode is switched off and the own seat's target is cleared,
    // so auto-aiming stops on that frame.
    if (lockRemaining_ > 0 && GetOwnViewSeat() < kTableSeats) {
        lockRemaining_ -= dt;
        if (lockRemaining_ <= 0) {
            lockRemaining_ = 0;
            if (fishLayer_) {
                fishLayer_->SetLockMode(false);
                fishLayer_->SetSeatTarget(GetOwnViewSeat(), nullptr);
            }
        }
    }
    if (alms_ && alms_->is_visible()) {
        alms_->Update(dt);
        // Once the own fish gold is above zero again, the relief flag is cleared and the alms
        // dialog reset, so relief can be offered again the next time the player goes broke.
        if (GetOwnViewSeat() < kTableSeats && fishGold_[GetOwnViewSeat()]->get_number() > 0) {
            reliefRequested_ = false;
            alms_->Reset();
        }
    }
    if (missionLayer_ && missionLayer_->is_visible())
        missionLayer_->Update(dt);
    if (treasureBox_ && treasureBox_->is_visible())
        treasureBox_->Update(dt);

    // PlayBossWarning runs once, on the frame the delay crosses zero; after that the delay stays
    // at 0.
    if (bossWarningDelay_ > 0) {
        bossWarningDelay_ -= dt;
        if (bossWarningDelay_ <= 0) {
            bossWarningDelay_ = 0;
            PlayBossWarning();
        }
    }
    if (bossBannerRemaining_ > 0) {
        bossBannerRemaining_ -= dt;
        // The fade covers only the last 1000 ms. At the end everything is hidden and the alpha set
        // back to 1, so the next boss starts opaque.
        if (bossBannerRemaining_ <= 1000) {
            const float a = std::max(0.0f, float(bossBannerRemaining_) / kBossFade);
            SetImageAlpha(bossFlag_, a);
            if (bossBanner_ && !bossBanner_->get_sprite().is_null())
                bossBanner_->get_sprite().set_alpha(a);
        }
        if (bossBannerRemaining_ <= 0) {
            bossBannerRemaining_ = 0;
            if (bossBanner_) {
                bossBanner_->set_visible(false);
                if (!bossBanner_->get_sprite().is_null())
                    bossBanner_->get_sprite().set_alpha(1);
            }
            if (bossFlag_) {
                bossFlag_->set_visible(false);
                SetImageAlpha(bossFlag_, 1);
            }
            if (bossBackground_)
                bossBackground_->set_visible(false);
        }
    }
    if (missionPromptRemaining_ > 0) {
        missionPromptRemaining_ -= dt;
        if (missionPromptRemaining_ <= 0) {
            missionPromptRemaining_ = 0;
            if (missionPrompt_)
                missionPrompt_->set_visible(false);
            if (missionPromptBack_)
                missionPromptBack_->set_visible(false);
        }
    }
    if (bossBanner_ && bossBanner_->is_visible())
        bossBanner_->update(dt);
    // Phase 0 raises the alpha and phase 1 lowers it; with dt 33 each step is about 0.05. The
    // background is hidden only once the banner is gone and the alpha has reached 0. The phase is
    // then reset so the next showing starts rising.
    if (bossBackground_ && bossBackground_->is_visible()) {
        float a = ImageAlpha(bossBackground_);
        if (bossPulsePhase_ == 0) {
            a += float(dt) / kBossPulse;
            if (a >= 1) {
                a = 1;
                bossPulsePhase_ = 1;
            }
        } else {
            a -= float(dt) / kBossPulse;
            if (a <= 0) {
                a = 0;
                bossPulsePhase_ = 0;
            }
        }
        if ((!bossBanner_ || !bossBanner_->is_visible()) && a <= 0) {
            bossBackground_->set_visible(false);
            bossPulsePhase_ = 0;
            SetImageAlpha(bossBackground_, 0);
        } else {
            SetImageAlpha(bossBackground_, a);
        }
    }
    if (missionPrompt_ && missionPrompt_->is_visible())
        missionPrompt_->update(dt);
    if (autoFire_ && autoFireCountDown_ && autoFireCountDown_->is_visible())
        autoFireCountDown_->Update(dt);
    const uint16_t own = GetOwnViewSeat();
    // Auto-fire and lock mode both shoot whenever the own cannon's cool-down has run out, so the
    // cool-down alone sets their rate of fire.
    if ((autoFire_ || (fishLayer_ && fishLayer_->GetLockMode())) && own < kTableSeats && cannons_[own] &&
        cannons_[own]->GetCoolDownRemaining() <= 0)
        Fire();
    if (autoFire_ && autoFireEffect_) {
        clan::Sprite sprite = autoFireEffect_->get_sprite();
        if (!sprite.is_null()) {
            // dt * 0.001 * 360 degrees is one full turn per 1000 ms; dt 50 turns it 18 degrees.
            sprite.rotate(clan::Angle::from_degrees(float(dt) * 0.001f * 360));
            Advance(autoFireEffect_, dt);
        }
    }
    if (buyVipTip_ && buyVipTip_->is_visible()) {
        buyVipTipShown_ += dt;
        if (buyVipTipShown_ >= kBuyVipFadeStart)
            SetImageAlpha(buyVipTip_, std::max(0.0f, float(kBuyVipEnd - buyVipTipShown_) / kBuyVipFade));
        if (buyVipTipShown_ >= kBuyVipEnd) {
            buyVipTip_->set_visible(false);
            buyVipTipShown_ = 0;
        }
    }
    if (lotteryLayer_)
        lotteryLayer_->Update(dt);
    if (lotteryPanel_ && lotteryPanel_->is_visible())
        lotteryPanel_->Update(dt);
    if (chatWindow_ && chatWindow_->IsVisible())
        chatWindow_->Update(dt);
    for (size_t s = 0; s < size_t(kTableSeats); ++s) {
        clan::ImageView* bubble = chatViews_[s];
        if (bubble && bubble->is_visible()) {
            chatShown_[s] += dt;
            // When a bubble times out, its text and the text flag are cleared with it, so the next
            // message starts from a fresh bubble.
            if (chatShown_[s] > kChatLifetime) {
                bubble->set_visible(false);
                chatShown_[s] = 0;
                chatIsText_[s] = false;
                if (chatTexts_[s])
                    chatTexts_[s]->set_visible(false);
            } else {
                Advance(bubble, dt);
            }
        }
        if (waitMarkers_[s] && waitMarkers_[s]->is_visible())
            Advance(waitMarkers_[s], dt);
    }
    if (lotteryAni_ && lotteryAni_->is_visible())
        lotteryAni_->Update(dt);
    UpdateBroke(dt);
    if (tips_)
        tips_->Update(dt);
    if (missionPanel_ && missionPanel_->is_visible())
        missionPanel_->Update(dt);
    ActionManager::update(dt);
}

void GameView::UpdateBroke(int dt)
{
    const uint16_t own = GetOwnViewSeat();
    GameUser* user = GetOwnUser();
    // While brokeHold_ is positive the relief check is suspended, and the own delay and poll time
    // keep their values.
    if (brokeHold_ > 0) {
        brokeHold_ -= dt;
    } else if (user && own < kTableSeats && fishGold_[own]->get_number() == 0 && seatScores_[own] == 0 &&
               user->GetWealth() == 0 && !reliefRequested_ && fishLayer_ &&
               fishLayer_->GetSeatBulletCount(own) == 0 && fishLayer_->GetSeatCoinCount(own) == 0) {
        if (brokeDelay_[own] > 0)
            brokeDelay_[own] -= dt;
        // After the delay, auto-fire is switched off through its toggle. Login info is requested
        // only while it has not been received, and relief time is requested whenever pollTime_ is
        // 0.
        if (brokeDelay_[own] <= 0) {
            if (autoFire_)
                OnAutoFireToggle();
            if (!loginInfoReceived_ && pollTime_ == 0)
                HttpApiClient::Instance().RequestUserLoginInfo();
            if (pollTime_ == 0)
                HttpApiClient::Instance().RequestReliefTime();
            // pollTime_ grows by dt until it reaches kPollPeriod, then goes back to 0, so the next
            // frame sends the requests again: about every 5000 ms plus one frame.
            if (pollTime_ >= kPollPeriod)
                pollTime_ = 0;
            else
                pollTime_ += dt;
        }
    } else {
        // Any break in the broke state makes the own seat wait the full delay again and starts the
        // polling over.
        if (own < kTableSeats)
            brokeDelay_[own] = kBrokeDelay;
        pollTime_ = 0;
    }

    for (size_t s = 0; s < size_t(kTableSeats); ++s) {
        // A seat counts as broke only if it has a user, no gold, no score, no bullets or coins in
        // flight, and has fired at least once.
        const bool broke = s < GetSeatUsers().size() && GetSeatUsers()[s] && fishGold_[s]->get_number() == 0 &&
                           seatScores_[s] == 0 && fishLayer_ && fishLayer_->GetSeatBulletCount(int(s)) == 0 &&
                           fishLayer_->GetSeatCoinCount(int(s)) == 0 && seatFired_[s];
        if (!broke) {
            // The own delay belongs to the relief check above: a player who sat
            // down broke and never fired must still be offered relief.
            if (s != own)
                brokeDelay_[s] = kBrokeDelay;
            if (brokeMarkers_[s])
                brokeMarkers_[s]->set_visible(false);
            continue;
        }
        // Other seats count their delay down here; the own seat's delay is counted only in the
        // relief check above.
        if (s != own && brokeDelay_[s] > 0)
            brokeDelay_[s] -= dt;
        if (brokeDelay_[s] <= 0 && brokeMarkers_[s])
            brokeMarkers_[s]->set_visible(true);
    }
}

// Draws the window frame as eight images. Each edge is stretched to fill the space between its
// corners, and the corners are drawn last on top. Example: H 600, top-left and bottom-left corners
// 40 high, left edge 20 high gives a vertical scale of (600 - 40 - 40) / 20 = 26.
void GameView::Render(clan::Canvas& canvas)
{
    const FrameImages& im = frameImages_;
    const float W = float(get_width()), H = float(get_height());
    auto w = [](const clan::Image& i) { return float(i.get_width()); };
    auto h = [](const clan::Image& i) { return float(i.get_height()); };
    // Applies the scale to the image it is given and draws it at (x, y); a null image is skipped.
    auto stretch = [&](clan::Image image, float sx, float sy, float x, float y) {
        if (image.is_null())
            return;
        image.set_scale(sx, sy);
        image.draw(canvas, x, y);
    };
    if (!im.left.is_null())
        stretch(im.left, 1, (H - h(im.topLeft) - h(im.bottomLeft)) / h(im.left), 0, h(im.topLeft));
    if (!im.right.is_null())
        stretch(im.right, 1, (H - h(im.topRight) - h(im.bottomRight)) / h(im.right), W - w(im.right), h(im.topRight));
    if (!im.top.is_null())
        stretch(im.top, (W - w(im.topLeft) - w(im.topRight)) / w(im.top), 1, w(im.topLeft), 0);
    if (!im.bottom.is_null())
        stretch(im.bottom, (W - w(im.bottomLeft) - w(im.bottomRight)) / w(im.bottom), 1, w(im.bottomLeft),
                H - h(im.bottom));
    if (!im.topLeft.is_null())
        im.topLeft.draw(canvas, 0.0f, 0.0f);
    if (!im.topRight.is_null())
        im.topRight.draw(canvas, W - w(im.topRight), 0.0f);
    if (!im.bottomLeft.is_null())
        im.bottomLeft.draw(canvas, 0.0f, H - h(im.bottomLeft));
    if (!im.bottomRight.is_null())
        im.bottomRight.draw(canvas, W - w(im.bottomRight), H - h(im.bottomRight));
}
