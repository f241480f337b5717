// The fish-game client's table signals and the fish layer's callbacks: the
// scene, fish, shots, catches, scores, locks, cannons and skill items.
#include "view/GameView.h"

#include "app/FrameApp.h"
#include "base/DebugLog.h"
#include "base/IntClamp.h"
#include "clan/ImageView.h"
#include "dialogs/CannonmountLayer.h"
#include "dialogs/MissionExpandLayer.h"
#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "net/CannonMultipleTable.h"
#include "net/GameClient.h"
#include "net/GameIpcSession.h"
#include "scene/ActionSprite.h"
#include "scene/Bullet.h"
#include "scene/CannonLayer.h"
#include "scene/CoinGroup.h"
#include "scene/FishLayer.h"
#include "scene/FishRun.h"
#include "scene/Fishnet.h"
#include "scene/SceneResources.h"
#include "ui/NumberComponent.h"
#include "view/hud/CannonUnlockTable.h"
#include "view/hud/ComponentMover.h"
#include "view/hud/GetThingsShowTip.h"
#include "view/hud/GoldShowLayer.h"
#include "view/hud/RuneItem.h"
#include "view/hud/UnlockCannonLayer.h"

#include <algorithm>

namespace {

// Room type for which OnGameScene reports the own player's wealth to the game client.
const uint32_t kRoomTypeGold = 2;
// Lifetime and fade given to every seat tip in ShowSeatTip; the reward pair below goes to the
// centre tip that OnCoinsArrived shows over the own cannon.
const int32_t kSeatTipLifetime = 1500;
const int32_t kSeatTipFade = 1000;
const int32_t kRewardTipLifetime = 3500;
const int32_t kRewardTipFade = 500;
// Skill item ids. OnRuneCountAdd maps them to rune slots freeze 0, rapid 1, lock 2, summon 3, the
// same order in which OnGameScene reads the counts.
const uint32_t kItemRapid = 40809;
const uint32_t kItemFreeze = 40810;
const uint32_t kItemLock = 40811;
const uint32_t kItemSummon = 40812;
// One length for all three timed skills: rapid fire's per-seat counter, the freeze timer and the
// fish freeze, and the lock's remaining time.
const int32_t kSkillMs = 8000;
const int32_t kRapidCoolDown = 100;
const clan::Point kFreezePoint(630, 330);

// Keeps only the low 32 bits and reads them as signed, for the int32 number widgets: 4294967301
// (2^32 + 5) shows as 5, and 4294967295 shows as -1.
int32_t Low32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

} // namespace

// Does nothing for a seat out of range or one without a gold widget.
void GameView::SetGold(int seat, int64_t value)
{
    if (SeatOk(seat) && fishGold_[size_t(seat)])
        fishGold_[size_t(seat)]->set_number(Low32(value), false);
}

// Adds to the number the widget already shows, not to any stored total: the sum is taken in 64
// bits and only then cut down by Low32.
void GameView::AddGold(int seat, int64_t delta)
{
    if (SeatOk(seat) && fishGold_[size_t(seat)])
        fishGold_[size_t(seat)]->set_number(Low32(fishGold_[size_t(seat)]->get_number() + delta), false);
}

// Each lock is cleared before the type or level is written. Only the mount is locked again, to
// `locked`, and the cannon's type lock is left off.
void GameView::ApplyCannonType(int seat, int32_t type, bool locked)
{
    if (!SeatOk(seat))
        return;
    const size_t s = size_t(seat);
    if (cannons_[s]) {
        // A special cannon's look is fixed while it is one.
        cannons_[s]->SetTypeLocked(false);
        cannons_[s]->SetCannonType(type);
    }
    if (mounts_[s]) {
        mounts_[s]->SetLocked(false);
        mounts_[s]->SetCannonLevel(type);
        mounts_[s]->SetLocked(locked);
    }
}

// --- Scene, fish and shots ----------------------------------------------------------

void GameView::OnGameScene(uint16_t scene, const int64_t* scores, const uint16_t* levels)
{
    // Stays -1 unless the own seat's bet is reset below; any other value is the bet asked for
    // again once the scene is set up.
    int32_t betAgain = -1;
    // scores and levels are indexed by chair and must hold kSeats entries; a chair whose view seat
    // is out of range is skipped.
    for (uint16_t chair = 0; chair < kSeats; ++chair) {
        const uint16_t seat = ChairToSeat(chair);
        if (seat >= kSeats)
            continue;
        SetGold(seat, scores[chair]);
        if (cannonPatches_[seat] && gameClient_)
            cannonPatches_[seat]->set_number(int32_t(gameClient_->GetSeatPatches(chair)), false);
        cannons_[seat]->SetLevel(levels[chair]);
        // The server sets the own bet itself here.
        if (seat == GetOwnViewSeat())
            betAgain = ownBet_.Reset(levels[chair]);
        mounts_[seat]->SetSeat(seat);
        // Special cannon state 1 to 4 gives cannon type 6 to 9 with the mount locked, so state 2
        // shows type 7. fixedCannon_ then keeps ShowSeatLevel from changing that look.
        const int16_t state = gameClient_ ? gameClient_->GetSeatCannonState(chair) : 0;
        if (state >= 1 && state <= 4) {
            ApplyCannonType(seat, state + 5, true);
            fixedCannon_[seat] = true;
        } else if (state == 0) {
            ApplyCannonType(seat, CannonTypeForLevel(levels[chair]), false);
            fixedCannon_[seat] = false;
        } else {
            // No special cannon at that chair (-1 and the rest): the level's look.
            ApplyCannonType(seat, CannonTypeForLevel(levels[chair]), false);
            fixedCannon_[seat] = false;
        }
    }
    GameUser* own = GetOwnUser();
    const uint16_t ownSeat = GetOwnViewSeat();
    // The bullets left come from game ext data slot 1, floored at 0, and only a seated player who
    // is not looking on gets them.
    if (own && !own->InLookon() && ownSeat < kSeats)
        bulletsLeft_[ownSeat]->set_number(std::max(0, own->GetGameExtData(1)), false);
    if (fishLayer_)
        fishLayer_->SetScene(scene);
    if (gameClient_) {
        // Freeze, rapid, lock, summon: the slot order that OnRuneCountAdd uses too.
        const uint32_t counts[4] = {gameClient_->GetRuneFreezeCount(), gameClient_->GetRuneRapidCount(),
                                    gameClient_->GetRuneLockCount(), gameClient_->GetRuneSummonCount()};
        for (size_t i = 0; i < 4; ++i)
            if (runes_[i])
                runes_[i]->SetCount(int32_t(counts[i]));
    }
    // Everything below concerns the own player's table and is skipped for an onlooker or when
    // there is no own user.
    if (!own || own->InLookon())
        return;
    // A bet request may still be on its way, and the bet it makes is not
    // the scene's: it was taken before the scene or is taken after it.
    // Asked again, the bet is known either way.
    if (betAgain >= 0)
        RequestBet(uint16_t(betAgain), false, true);
    // The cannon shows what the next shot pays, not the scene's bet.
    ShowOwnBet();
    GameRoom* room = GetSession() ? GetSession()->GetRoom() : nullptr;
    // A negative wealth is reported as 0.
    if (room && room->GetRoomType() == kRoomTypeGold && gameClient_)
        gameClient_->SendWealth(uint32_t(std::max(0, own->GetWealth())));
    ShowHereFlag();
    if (gameClient_ && gameClient_->GetIdleInterval() != 0)
        StartIdleTimer();
    // The panel offers the next multiple index. It stays visible only while the current index is
    // in range and its multiple is under 1000; at 1000 the panel and its buttons are hidden.
    if (gameClient_ && unlockPanel_) {
        const uint16_t index = gameClient_->GetMyMultipleIndex();
        unlockPanel_->SetLevel(gameClient_->NextMultipleIndex(index));
        unlockPanel_->SetProgress(int32_t(gameClient_->GetSeatPatches(OwnChair())));
        if (index < kCannonLevelCount && CannonMultiple(index) < 1000) {
            unlockPanel_->set_visible(true);
        } else {
            unlockPanel_->set_visible(false);
            unlockPanel_->SetButtonsVisible(false);
        }
    }
    autoFire_ = false;
    if (fishBook_) {
        // A fresh image view is made on each scene, and reset() drops the one made for the scene
        // before.
        fishBookBoss_.reset(new clan::ImageView(fishBook_));
        const std::vector<uint16_t> kinds = gameClient_ ? gameClient_->GetFishBookKinds() : std::vector<uint16_t>();
        clan::Image boss;
        // Only the first fish-book kind counts, and only kinds 26 to 28 have a boss picture: kind
        // 27 loads "fish_book_boss_1". Any other kind, or no picture, hides the view.
        if (!kinds.empty() && kinds[0] >= 26 && kinds[0] <= 28)
            boss = GetSceneResources().GetImage("fish_book_boss_" + std::to_string(kinds[0] - 26));
        if (!boss.is_null()) {
            fishBookBoss_->set_image(boss);
            fishBookBoss_->set_geometry(clan::Rect(clan::Point(42, 62), boss.get_size()));
        } else {
            fishBookBoss_->set_visible(false);
        }
    }
    if (missionPanel_) {
        // Ext data slot 3 plus one, added in 64 bits before ClampInt32, so the +1 cannot overflow
        // int32.
        missionPanel_->SetMission(ClampInt32(int64_t(own->GetGameExtData(3)) + 1));
        missionPanel_->RefreshState();
        missionPanel_->RefreshDisplay();
    }
}

void GameView::ShowHereFlag()
{
    // Needs the own cannon recorded by OwnCannonInPlace; the flag sits 75 left of and 220 above
    // its centre.
    if (!hereFlag_ || !ownCannon_)
        return;
    hereFlag_->move_to(ownCannon_->get_geometry().get_center() + clan::Point(-75, -220), 0);
    hereFlag_->set_visible(true);
}

void GameView::OnFishAdded(uint32_t id, uint16_t kind, uint32_t path, uint16_t transform, uint16_t x, uint16_t y,
                           uint32_t delay, uint16_t group)
{
    if (!fishLayer_)
        return;
    // Kinds 26 to 28 swap the boss flag's picture (suffix 0 to 2). The saved geometry is then set
    // back, so the flag keeps its place.
    if (kind >= 26 && kind <= 28 && bossFlag_) {
        const clan::Rect g = bossFlag_->get_geometry();
        bossFlag_->set_image(GetSceneResources().GetImage("boss_flag_" + std::to_string(kind - 26)));
        bossFlag_->set_geometry(g);
    }
    // x and y are read as signed 16-bit values before mapping, so 65535 stands for -1.
    const clan::Point offset = MapPoint(clan::Point(int16_t(x), int16_t(y)));
    // A message that waited while the table stood still brings fish that
    // have been swimming since it came.
    const uint32_t waited = GetSession() ? GetSession()->GetMessageWait() : 0;
    fishLayer_->OnFishSpawn(id, kind, int32_t(path), MapTransform(transform), offset, delay, int16_t(group), waited);
}

void GameView::OnUserFire(uint16_t chair, uint16_t angle, uint32_t bulletId, int64_t score, uint32_t)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats)
        return;
    // The score shown is the server's score less the gold still in flight to this seat, never
    // below 0. With a score of 1000 and 300 pending, 700 shows.
    seatFired_[seat] = true;
    SetGold(seat, std::max<int64_t>(0, SaturatingSub64(score, pendingGold_[seat])));
    GameUser* own = GetOwnUser();
    // The own player's shots are drawn when fired, so the echo only settles the bet bookkeeping
    // and draws nothing.
    if (seat == GetOwnViewSeat() && own && !own->InLookon()) {
        // The echo shows the server took every bet request sent before the
        // shot: one still unanswered lost its answer.
        ownBet_.Echoed(bulletId);
        ShowOwnBet();
        return;
    }
    GetSceneResources().PlayEffect("fire");
    CannonLayer* cannon = cannons_[seat];
    // No bullet is drawn for a missing cannon or fish layer, or when Fire() returns false.
    if (!cannon || !fishLayer_ || !cannon->Fire())
        return;
    // The angle travels as the bits of an int16: 65506 turns the barrel to -30.
    cannon->SetAngle(float(int16_t(angle)));
    clan::Point muzzle = LayerPoint(cannon->GetMuzzlePoint());
    const int32_t level = std::max(0, cannon->GetLevel());
    const int32_t kind = BulletKind(level, cannon->GetType());
    // A fixed special cannon passes its type with the bullet; otherwise -1.
    const int32_t special = fixedCannon_[seat] ? cannon->GetType() : -1;
    // A seat that holds a lock target re-aims at that fish first. The target's position is moved
    // into view coordinates by the fish layer's top-left, and the muzzle is read again after the
    // turn.
    if (fishLayer_->HasSeatTarget(seat)) {
        const clan::Point target = fishLayer_->GetSeatTargetPosition(seat) + fishLayer_->get_geometry().get_top_left();
        cannon->SetAngle(CannonAngleToward(seat, target));
        muzzle = LayerPoint(cannon->GetMuzzlePoint());
        fishLayer_->AddLockedBullet(bulletId, 1, level, kind, kBulletSpeed, cannon->GetAngle(), clan::Pointf(muzzle),
                                    true, fishLayer_->GetSeatTargetId(seat), special, false);
    } else {
        fishLayer_->AddBullet(bulletId, 1, level, kind, kBulletSpeed, cannon->GetAngle(), clan::Pointf(muzzle),
                              special, false);
    }
}

void GameView::OnCatchFish(uint16_t chair, uint32_t, const std::vector<tagCatchFish>& fish, uint32_t total,
                           uint32_t divisor)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats)
        return;
    // The catch effects start from the seat's cannon centre.
    const clan::Point centre = LayerPoint(CannonCentre(seat));
    if (fishLayer_)
        fishLayer_->OnCatchFish(seat, centre, centre, fish, total, divisor);
    if (goldPiles_[seat])
        goldPiles_[seat]->AddPile(seat, divisor ? int32_t(total / divisor) : 0, int32_t(total));
    // Caught gold counts as pending until its coins arrive; OnUserFire subtracts it and
    // OnCoinsArrived releases it.
    pendingGold_[seat] += total;
}

void GameView::OnBulletHit(const std::shared_ptr<BulletEx>& bullet)
{
    if (!bullet || !fishLayer_)
        return;
    const clan::Pointf p = bullet->GetPosition();
    // Every bullet that hits leaves a net, whoever shot it. Only the own player's bullets go on to
    // report hits.
    std::shared_ptr<Fishnet> net = fishLayer_->AddFishnet(bullet->GetNetKind(), clan::Point(int(p.x), int(p.y)));
    if (!bullet->IsOwn() || !GetOwnUser() || !net || !gameClient_)
        return;
    GetSceneResources().PlayEffect("bomb");
    std::vector<uint32_t> hits;
    FishLayer::FishPtr marked;
    const FishLayer::FishPtr& target = bullet->GetTarget();
    // A live locked target is the only fish a bullet can hit; otherwise the fish inside the net
    // are collected.
    if (target && !target->IsGone() && !target->IsDying())
        fishLayer_->CollectFishById(uint32_t(target->GetId()), hits, marked);
    else
        fishLayer_->CollectFishInNet(net, hits, marked);
    uint32_t markedId = 0;
    std::vector<uint32_t> kinds;
    // A marked fish with effect mark 0 also fills kinds through CollectFishOfKind, and those are
    // sent with the hit.
    if (marked) {
        markedId = uint32_t(marked->GetId());
        if (marked->GetEffectMark() == 0)
            fishLayer_->CollectFishOfKind(marked, kinds);
    }
    // Nothing is sent when no fish was collected. The angle goes as the uint16 bits of an int16,
    // so -30 is sent as 65506.
    if (!hits.empty())
        gameClient_->SendHitFish(bullet->GetId(), uint16_t(bullet->GetLevel()), uint16_t(int16_t(bullet->GetAngle())),
                                 hits, markedId, {}, kinds);
}

// --- Arrivals -------------------------------------------------------------------------

void GameView::ShowSeatTip(uint16_t seat, int iconKind, int pictureKind, uint32_t amount)
{
    // The bound is kTableSeats. Seat 0 starts at its score panel's top-left, 1 at top-right, 2 at
    // bottom-right, and any other seat at bottom-left.
    if (seat >= kTableSeats || !tips_ || !scoreBacks_[seat])
        return;
    const clan::Rect panel = scoreBacks_[seat]->get_geometry();
    clan::Point start;
    int align = 3;
    switch (seat) {
    case 0: start = panel.get_top_left() + clan::Point(10, -5); align = 3; break;
    case 1: start = clan::Point(panel.right, panel.top) + clan::Point(-10, -5); align = 5; break;
    case 2: start = clan::Point(panel.right, panel.bottom) + clan::Point(-10, 5); align = 5; break;
    default: start = clan::Point(panel.left, panel.bottom) + clan::Point(10, 5); align = 3; break;
    }
    auto* thing = new GetThingsShowTip::Thing(this, iconKind, pictureKind, int32_t(amount));
    thing->SetLifetime(kSeatTipLifetime);
    thing->SetFadeTime(kSeatTipFade);
    // Static step lists, shared by every tip and passed by pointer: after a wait of 1000 the tips
    // of seats 0 and 1 fly 100 up and the rest fly 100 down.
    static const std::vector<GetThingsShowTip::Step> up{{GetThingsShowTip::Step::kWait, 1000, 0, 0, 0, 0},
                                                        {GetThingsShowTip::Step::kFly, 2000, 0, -100, 0, 0}};
    static const std::vector<GetThingsShowTip::Step> down{{GetThingsShowTip::Step::kWait, 1000, 0, 0, 0, 0},
                                                          {GetThingsShowTip::Step::kFly, 2000, 0, 100, 0, 0}};
    tips_->ShowThing({thing, start, seat < 2 ? &up : &down, align});
}

void GameView::ShowCentreTip(int iconKind, int pictureKind, uint32_t amount, int32_t lifetime, int32_t fade,
                             const clan::Point& centre)
{
    if (!tips_)
        return;
    auto* thing = new GetThingsShowTip::Thing(this, iconKind, pictureKind, int32_t(amount));
    thing->SetLifetime(lifetime);
    thing->SetFadeTime(fade);
    // A single wait step with no flight, and alignment 4.
    static const std::vector<GetThingsShowTip::Step> stay{{GetThingsShowTip::Step::kWait, 3500, 0, 0, 0, 0}};
    tips_->ShowThing({thing, centre, &stay, 4});
}

void GameView::OnCoinsArrived(uint16_t seat, uint32_t amount, int32_t kind, bool flag)
{
    // A zero amount neither moves pending gold nor shows a tip.
    if (seat >= kSeats || amount == 0)
        return;
    // Arriving coins are settled against pending gold. With 500 pending and 200 arriving, pending
    // drops to 300 and 200 is added to the display. With only 100 pending, the 100 is shown and
    // pending goes to 0.
    if (pendingGold_[seat] < int64_t(amount)) {
        AddGold(seat, pendingGold_[seat]);
        pendingGold_[seat] = 0;
    } else {
        pendingGold_[seat] -= amount;
        // Kinds 1 and 3 (relief and treasure box, by FlyReward's note) take the amount off pending
        // without adding it to the display.
        if (kind != 1 && kind != 3)
            AddGold(seat, amount);
    }
    ShowSeatTip(seat, 6, 4, amount);
    // The centre tip is only for the own seat, only when the flag is set, and never for kind 5.
    if (flag && seat == GetOwnViewSeat() && ownCannon_ && kind != 5)
        ShowCentreTip(kind, 0, amount, kRewardTipLifetime, kRewardTipFade,
                      ownCannon_->get_geometry().get_center() + clan::Point(0, -130));
}

void GameView::OnPatchesArrived(uint16_t seat, uint32_t amount)
{
    if (seat >= kSeats || amount == 0)
        return;
    // The count shown is read back from the game client for the seat's chair; amount itself only
    // sizes the tip.
    if (gameClient_ && cannonPatches_[seat])
        cannonPatches_[seat]->set_number(int32_t(gameClient_->GetSeatPatches(SeatToChair(seat))), false);
    if (seat == GetOwnViewSeat() && gameClient_ && unlockPanel_) {
        const uint16_t index = gameClient_->GetMyMultipleIndex();
        // The unlock progress follows the patch widget only while the own multiple is under 1000.
        if (index < kCannonLevelCount && CannonMultiple(index) < 1000)
            unlockPanel_->SetProgress(cannonPatches_[seat]->get_number());
    }
    ShowSeatTip(seat, 6, 5, amount);
}

void GameView::OnCrystalArrived(uint16_t seat, uint32_t amount)
{
    if (seat >= kSeats || amount == 0)
        return;
    ShowSeatTip(seat, 6, 6, amount);
}

// --- Simple handlers --------------------------------------------------------------

void GameView::OnSeatScoreAdd(uint16_t chair, int64_t, uint32_t added)
{
    // The seat's total is ignored and only the added amount is shown.
    const uint16_t seat = ChairToSeat(chair);
    if (seat < kSeats)
        AddGold(seat, added);
}

void GameView::OnSeatScoreSet(uint16_t chair, int64_t score)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats)
        return;
    // A negative score shows as 0. The own seat also refreshes its bullets left from ext data slot
    // 1.
    SetGold(seat, score > 0 ? score : 0);
    if (seat == GetOwnViewSeat())
        if (GameUser* own = GetOwnUser())
            bulletsLeft_[seat]->set_number(std::max(0, own->GetGameExtData(1)), false);
}

void GameView::OnOwnBalance(uint32_t, uint32_t bullets, int64_t gold)
{
    const uint16_t seat = GetOwnViewSeat();
    if (!GetOwnUser() || !ownCannon_ || seat >= kSeats)
        return;
    // A bullet count of 0 leaves the shown count as it is. In match type 4, a new count arms the
    // one out-of-bullets notice that OnSeatOutOfBullets sends.
    if (bullets != 0) {
        bulletsLeft_[seat]->set_number(int32_t(bullets), false);
        if (GetMatch() && GetMatch()->GetMatchType() == 4)
            outOfBulletsArmed_ = true;
    }
    // A negative gold value is ignored; otherwise pending gold is taken off before it is shown.
    if (gold >= 0)
        SetGold(seat, gold - pendingGold_[seat]);
}

void GameView::OnSeatPatches(uint16_t chair, uint32_t count)
{
    // The chair is range-checked before mapping, and the mapped seat is checked again.
    if (chair >= kSeats)
        return;
    const uint16_t seat = ChairToSeat(chair);
    if (seat < kSeats && cannonPatches_[seat])
        cannonPatches_[seat]->set_number(int32_t(count), false);
}

void GameView::OnSeatNumbersAdd(uint16_t chair, uint32_t which, uint32_t amount)
{
    // The own chair's numbers are never applied here. which 0 adds gold, 1 adds patches, and any
    // other value does nothing.
    if (chair == OwnChair())
        return;
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats)
        return;
    if (which == 0)
        AddGold(seat, amount);
    else if (which == 1 && cannonPatches_[seat])
        cannonPatches_[seat]->add_number(int32_t(amount));
}

void GameView::OnLockTarget(uint16_t chair, uint32_t fishId)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats || !fishLayer_)
        return;
    // The own seat takes this only while the own player looks on.
    if (seat == GetOwnViewSeat() && !OwnLooksOn())
        return;
    // The lock mark rotates only for a non-zero fish id.
    if (lockMarks_[seat])
        lockMarks_[seat]->SetRotating(fishId != 0);
    fishLayer_->SetSeatTarget(seat, fishLayer_->GetFishById(fishId));
}

void GameView::OnSceneSwitch(uint16_t scene)
{
    if (fishLayer_)
        fishLayer_->BeginSceneSwitch(scene);
}

void GameView::OnSummonFish(uint16_t chair, uint32_t id, uint16_t kind, uint32_t path, uint16_t transform,
                            uint16_t x, uint16_t y)
{
    if (fishLayer_)
        fishLayer_->StartSummon(ChairToSeat(chair), id, int16_t(kind), int32_t(path), int16_t(transform), int16_t(x),
                                int16_t(y), 0, -1, kScreenCentre);
}

// --- Seat widgets ----------------------------------------------------------------------

void GameView::OnCannonMoved(uint16_t seat)
{
    // A cannon is shown once its move ends. The own seat's cannon becomes ownCannon_, which
    // ShowHereFlag, FlyReward, OnCoinsArrived and OnCannonUnlocked need.
    if (seat >= kSeats || !cannons_[seat])
        return;
    cannons_[seat]->set_visible(true);
    if (seat == GetOwnViewSeat())
        OwnCannonInPlace(cannons_[seat]);
}

void GameView::OwnCannonInPlace(CannonLayer* cannon)
{
    ownCannon_ = cannon;
    // Said for whoever drives the table from outside (the run command, its tests).
    DebugLog("table: own cannon in place");
}

void GameView::OnMountMoved(uint16_t seat)
{
    if (seat < kSeats && mounts_[seat])
        mounts_[seat]->set_visible(true);
}

void GameView::OnCaptionMoved()
{
    // Visibility follows the last request to MoveCaption.
    if (caption_)
        caption_->set_visible(captionShown_);
}

void GameView::OnHereSpriteDone()
{
    if (hereSprite_)
        hereSprite_->set_visible(false);
    if (hereFlag_)
        hereFlag_->set_visible(true);
}

// --- Cannons and skill items --------------------------------------------------------

void GameView::OnCannonChanged(uint16_t chair, uint16_t level)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats || !SeatUser(seat))
        return;
    // An onlooker's own seat ignores level changes; OnLockTarget and OnSeatCannonState keep the
    // opposite test.
    if (seat == GetOwnViewSeat() && OwnLooksOn())
        return;
    // The own seat's new level answers a bet request, or repeats an answer:
    // the own cannon shows the bet its next shot pays either way.
    if (seat == GetOwnViewSeat()) {
        ownBet_.Answered(level);
        ShowOwnBet();
        return;
    }
    ShowSeatLevel(seat, level);
}

// The level is always set, but the look follows the level only for a cannon not fixed to a special
// type.
void GameView::ShowSeatLevel(uint16_t seat, uint16_t level)
{
    cannons_[seat]->SetLevel(level);
    if (!fixedCannon_[seat])
        ApplyCannonType(seat, CannonTypeForLevel(level), false);
}

void GameView::ShowOwnBet()
{
    const uint16_t seat = GetOwnViewSeat();
    if (seat < kSeats && cannons_[seat])
        ShowSeatLevel(seat, ownBet_.Current());
}

void GameView::OnSeatCannonState(uint16_t chair, uint16_t state)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats || !SeatUser(seat))
        return;
    if (seat == GetOwnViewSeat() && !OwnLooksOn())
        return;
    // Both branches show the look of the current level; only fixedCannon_ differs.
    const int32_t type = CannonTypeForLevel(cannons_[seat]->GetLevel());
    // The state is read signed. 65535 (-1) or 5 and up frees the look, so later level changes
    // reshape it; any other state, 3 for example, fixes it.
    const int16_t signedState = int16_t(state);
    if (signedState == -1 || signedState >= 5) {
        ApplyCannonType(seat, type, false);
        fixedCannon_[seat] = false;
    } else {
        ApplyCannonType(seat, type, false);
        fixedCannon_[seat] = true;
    }
}

void GameView::OnSeatCannonReset(uint16_t chair, uint16_t state)
{
    const uint16_t seat = ChairToSeat(chair);
    if (seat >= kSeats)
        return;
    // State 0 returns to type 0 with both locks cleared. 1 to 4 apply special type 6 to 9 locked,
    // and any other state changes nothing.
    if (state == 0) {
        fixedCannon_[seat] = false;
        cannons_[seat]->SetTypeLocked(false);
        cannons_[seat]->SetCannonType(0);
        mounts_[seat]->SetLocked(false);
    } else if (state >= 1 && state <= 4) {
        fixedCannon_[seat] = true;
        ApplyCannonType(seat, state + 5, true);
    }
}

void GameView::OnCannonUnlocked(uint16_t chair, uint16_t level)
{
    if (!GetOwnUser())
        return;
    // The told unlock answers the panel's request for it, repeat or not.
    if (chair == OwnChair() && unlockPanel_)
        unlockPanel_->Unlocked(level);
    // The own branch needs the recorded own cannon and a level inside the cannon level table.
    const bool own = chair == OwnChair() && ownCannon_ && level < kCannonLevelCount;
    // The same unlock heard again pays nothing; it may still answer a request.
    if (own && !ownBet_.Unlocked(level)) {
        ShowOwnBet();
        return;
    }
    const uint16_t seat = ChairToSeat(chair);
    // The bound here is kTableSeats, the one ShowSeatTip uses.
    if (seat < kTableSeats) {
        // The own cannon shows the bet: a step asked for since the unlock
        // follows it at the server.
        ShowSeatLevel(seat, own ? ownBet_.Current() : level);
        if (gameClient_)
            cannonPatches_[seat]->set_number(int32_t(gameClient_->GetSeatPatches(chair)), false);
    }
    if (!own)
        return;
    // From multiple 30 up the panel's click hint is cleared.
    if (CannonMultiple(level) >= 30 && unlockPanel_)
        unlockPanel_->SetClickHint(nullptr);
    // The unlock reward comes from CannonUnlockRewardTable by level and flies as arrival kind 2,
    // so FlyReward also counts it as pending.
    FlyReward(uint32_t(CannonUnlockRewardTable[level]), 2);
    // Reaching multiple 1000 finishes the panel and hides it with its buttons and the unlock
    // click; below that the panel moves on to the next index.
    if (CannonMultiple(level) >= 1000) {
        if (unlockPanel_) {
            unlockPanel_->SetFinished(true);
            unlockPanel_->set_visible(false);
            unlockPanel_->SetButtonsVisible(false);
        }
        if (clickUnlock_)
            clickUnlock_->set_visible(false);
    } else if (unlockPanel_ && gameClient_) {
        unlockPanel_->SetLevel(gameClient_->NextMultipleIndex(level));
        const uint16_t own = GetOwnViewSeat();
        // Progress is never shown below 0.
        unlockPanel_->SetProgress(own < kSeats ? std::max(0, cannonPatches_[own]->get_number()) : 0);
    }
}

// A coin flight from above the own cannon down to it; its arrival kind says
// what the amount is (2 unlock reward, 1 relief, 3 treasure box).
void GameView::FlyReward(uint32_t amount, int32_t arrivalKind)
{
    const uint16_t own = GetOwnViewSeat();
    if (!ownCannon_ || !fishLayer_ || own >= kSeats)
        return;
    const clan::Point c = LayerPoint(ownCannon_->get_geometry().get_center());
    auto coins = std::make_shared<CoinGroup>(fishLayer_);
    coins->SetStartDelay(100);
    coins->SetCoinsPerRow(4);
    // Coins start 60 right of and 125 above the own cannon's centre and land on it.
    coins->Start(c + clan::Point(60, -125), c, 0, 0, 8, 1000, 150);
    coins->SetScore(amount);
    coins->SetArrivalFlag(true);
    coins->SetArrivalKind(arrivalKind);
    fishLayer_->AddCoinGroup(coins, own);
    // Only unlock rewards are added to pending here. Relief and treasure box amounts are kept from
    // the display by OnCoinsArrived's kind test.
    if (arrivalKind == 2)
        pendingGold_[own] += amount;
}

void GameView::OnRuneUsed(uint16_t chair, uint32_t itemId)
{
    const uint16_t seat = ChairToSeat(chair);
    switch (itemId) {
    // Rapid fire applies to any seat in range with a cannon; the lock skill only to the own seat;
    // any other id, summon among them, does nothing here.
    case kItemRapid:
        if (seat < kSeats && cannons_[seat]) {
            cannons_[seat]->SetCoolDown(kRapidCoolDown);
            rapidFire_[seat] = kSkillMs;
        }
        break;
    case kItemFreeze:
        // Every freeze counts, from whoever: a second one within the first's
        // time freezes the fish afresh and starts the time over.
        freezeTimer_.start(kSkillMs, false);
        if (fishLayer_)
            fishLayer_->FreezeFish(kFreezePoint, kSkillMs);
        break;
    case kItemLock:
        if (seat == GetOwnViewSeat() && seat < kSeats && fishLayer_) {
            fishLayer_->SetLockMode(true);
            lockRemaining_ = kSkillMs;
        }
        break;
    default:
        break;
    }
}

void GameView::OnRuneCountAdd(uint16_t seat, uint32_t itemId, uint32_t count)
{
    // Counts are kept only for the own seat, and a zero count changes nothing.
    if (seat >= kSeats || count == 0 || seat != GetOwnViewSeat())
        return;
    size_t slot;
    switch (itemId) {
    case kItemFreeze: slot = 0; break;
    case kItemRapid: slot = 1; break;
    case kItemLock: slot = 2; break;
    case kItemSummon: slot = 3; break;
    default: return;  // patches and cannons are counted on the seat
    }
    if (runes_[slot])
        runes_[slot]->SetCount(ClampInt32(int64_t(runes_[slot]->GetCount()) + count));
}

void GameView::OnUnlockCannon(uint16_t level)
{
    if (!gameClient_)
        return;
    // The request is sent for any level. The bet bookkeeping only runs for a level inside the
    // cannon level table.
    gameClient_->SendUnlockCannon(level);
    if (level >= kCannonLevelCount)
        return;
    // The server makes it the bet as it takes the request: the next shot
    // pays it, so the barrel shows it before the answer comes.
    ownBet_.Unlocking(level);
    ShowOwnBet();
}

void GameView::OnRuneClicked(uint32_t itemId)
{
    if (gameClient_)
        gameClient_->SendUseItem(itemId);
}

void GameView::OnVersionCheck(bool tooOld)
{
    // The warning shows only when the report turns to too old; repeated too-old reports stay quiet
    // until a report says otherwise.
    const bool wasTooOld = versionTooLow_;
    versionTooLow_ = tooOld;
    if (tooOld && !wasTooOld)
        WarnVersion();
}
