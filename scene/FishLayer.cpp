/*
 * Runs the fish table on screen. Each Update walks a fixed sequence of steps: pop-ups, bullets,
 * nets, coin flights, the scene switch and tide, queued spawns, swimming and dying fish,
 * collisions, banners, shake, explosions and item flights. Render then paints them in layers under
 * one shake offset. Hits, coin arrivals, item arrivals and idle seats are reported to the game
 * view through callbacks invoked from inside those steps. Clear and LoadScene bump clears_, and
 * every loop that invokes a callback compares that counter and stops walking when it changes.
 * Spawn messages wait in a queue aged by the frame or by clock_, become FishRun objects on
 * mirrored paths, and are hit-tested through FishGrid.
 */
#include "scene/FishLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/IntClamp.h"
#include "clan/Canvas.h"
#include "clan/StringFormat.h"
#include "scene/ActionSprite.h"
#include "scene/Bullet.h"
#include "scene/CoinGroup.h"
#include "scene/Fish.h"
#include "scene/FishData.h"
#include "scene/FishRun.h"
#include "scene/Fishnet.h"
#include "scene/ScaleScore.h"
#include "base/DebugLog.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"
#include "ui/DrawHelpers.h"
#include "clan/ImageView.h"
#include "ui/ActionInterval.h"
#include "ui/ActionManager.h"
#include "ui/Action_JumpBy.h"
#include "ui/Action_MoveTo.h"
#include "ui/Action_Scale.h"
#include "ui/Action_Sequence.h"

namespace {
// Degrees per radian, 180 divided by pi.
constexpr float kRadToDeg = 57.29577951308232f;
const char kPopupDigits[] = "floatscore_fishgold_min";
constexpr int kCentred = 4;
// During a scene switch the fish are pushed one step further each time more than this many
// milliseconds have gathered.
constexpr int32_t kSwitchStep = 40;
// The longest time a fish swims in one step: a longer frame (the table stood
// still) is walked in steps of this, so the fish turns its path's corners
// about as it does at the frame rate and is where it would be now.
constexpr int32_t kLongestFishStep = 50;
// The most a fish is walked in one frame: a message's delay can read as
// overdue by weeks, and no path takes this long.
constexpr int32_t kLongestCatchUp = 10 * 60 * 1000;
// A new record whose age differs from the frame by more than this came
// while the table stood still: it counts down by its age.
constexpr int64_t kStandstill = 200;
// While the tide runs its line moves kTideMove pixels to the left whenever more than kTideStep
// milliseconds have gathered.
constexpr int32_t kTideStep = 30;
constexpr int32_t kTideMove = 20;
// How long a banner stays, in milliseconds.
constexpr int32_t kBannerLife = 2500;
// The freeze marker waits this long before it shows, then grows for kFreezeMarkerGrow
// milliseconds.
constexpr int32_t kFreezeMarkerDelay = 1500;
constexpr int32_t kFreezeMarkerGrow = 800;
// Catching a fish with at least this multiplier shakes the table, shows the huge banner to its own
// seat, and lets its death launch explosions.
constexpr int32_t kBigMultiplier = 100;
constexpr int32_t kBannerMultiplier = 50;
// Banner types handed to the sprite cache; the marked type is the one Update rotates and Render
// numbers with the medium digits.
constexpr uint32_t kBannerMarked = 6;
constexpr uint32_t kBannerHuge = 7;
const clan::Point kHugeBannerPoint(625, 350);
constexpr int kBannerShift = 150;
// Item codes that ReportItemArrival sends to their own callbacks.
constexpr uint32_t kItemFishGold = 0, kItemCannonPatch = 1, kItemAutoFire = 4, kItemBigCannonPatch = 40804,
                   kItemCrystal = 40805;
constexpr int32_t kFishGoldThingKind = 5;

// Offsets of the shake after each step, and each step's time.
const clan::Point kShakeOffsets[] = {
    {-15, 10}, {0, 0}, {15, -10}, {0, 0}, {-15, -10}, {0, 0}, {15, 10}, {0, 0}, {-10, -10}, {0, 0},
    {10, 10},  {0, 0}, {-10, 10}, {0, 0}, {10, -10},  {0, 0}, {-10, -10}, {0, 0}, {10, 10}, {0, 0},
    {-10, 10}, {0, 0}, {10, -10}, {0, 0}, {-10, -10}, {0, 0}, {10, 10}, {0, 0}, {-10, 10}, {0, 0},
    {10, -10}, {0, 0}, {-10, -10}, {0, 0}, {10, 10},  {0, 0}, {-5, 5},  {0, 0}, {5, -5},  {0, 0}};
// Steps 0-3 last 10 ms, 4-11 20 ms, 12-35 30 ms and 36-39 40 ms, so a full shake lasts 40 + 160 +
// 720 + 160 = 1080 ms when frames are shorter than every step.
constexpr int kShakeSteps = 40;
int32_t ShakeDuration(int step)
{
    if (step < 4) return 10;
    if (step < 12) return 20;
    if (step < 36) return 30;
    return 40;
}
// Returns the change from the previous entry, so after step n the summed offset equals
// kShakeOffsets[n].
clan::Point ShakeEntry(int step) { return step == 0 ? kShakeOffsets[0] : kShakeOffsets[step] - kShakeOffsets[step - 1]; }

// Floors instead of truncating: -0.5 becomes -1, so a point just left of or above the layer stays
// outside it.
clan::Point Floor(const clan::Pointf& p) { return {int(std::floor(p.x)), int(std::floor(p.y))}; }
// Bottom seats get their banner moved up, and the others get theirs moved down.
bool IsBottomSeat(int seat) { return seat == 0 || seat == 1 || seat == 4; }

int32_t MultiplierOf(int32_t kind)
{
    // An unknown kind counts as multiplier 0.
    const Fish* fish = GetFishData().FindFish(kind);
    return fish ? fish->GetMultiplier() : 0;
}
// The broad phase of the bullets' hit test: the boxes of the fish that can be
// hit, filed in a coarse grid over the layer, so that a bullet is tested only
// against the fish near it and a crowded table costs in proportion to its fish
// and bullets. A fish outside the layer is filed in the border cells. Pairs
// are skipped only where the boxes cannot overlap, which the outline test
// itself checks first, so the answers are the same as testing every fish.
class FishGrid {
public:
    void Build(const std::list<std::shared_ptr<FishRun>>& fish, const clan::Rect& area)
    {
        left_ = float(area.left);
        top_ = float(area.top);
        // With 128-pixel cells a 1280×720 area gives 10 columns and 6 rows (720 / 128 = 5.6,
        // rounded up); an empty area still has one cell.
        cols_ = std::max(1, int(std::ceil(float(area.get_width()) / kCell)));
        rows_ = std::max(1, int(std::ceil(float(area.get_height()) / kCell)));
        fish_.clear();
        boxes_.clear();
        ranges_.clear();
        for (const std::shared_ptr<FishRun>& f : fish) {
            // Dying fish and fish without an outline cannot be hit, so they are not filed.
            if (f->IsDying()) continue;
            const clan::CollisionOutline outline = f->GetOutline();
            if (outline.is_null()) continue;
            fish_.push_back(f.get());
            boxes_.push_back(outline.get_bounding_rect());
            ranges_.push_back(CellsOf(boxes_.back()));
        }
        // Every cell's fish in one array, in fish order (counting sort).
        starts_.assign(size_t(cols_ * rows_) + 1, 0);
        for (const Range& r : ranges_)
            for (int y = r.r0; y <= r.r1; ++y)
                for (int x = r.c0; x <= r.c1; ++x) ++starts_[size_t(y * cols_ + x) + 1];
        for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
        filed_.assign(starts_.back(), 0);
        // next holds each cell's write position, and it moves forward as fish indexes are placed.
        std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
        for (uint32_t i = 0; i < uint32_t(ranges_.size()); ++i) {
            const Range& r = ranges_[i];
            for (int y = r.r0; y <= r.r1; ++y)
                for (int x = r.c0; x <= r.c1; ++x) filed_[next[size_t(y * cols_ + x)]++] = i;
        }
        // seen_ marks a fish with the current query's stamp, so no clearing is needed between
        // queries; Build resets both the marks and the stamp.
        seen_.assign(fish_.size(), 0);
        stamp_ = 0;
    }

    // Whether any of the filed fish collides with the outline.
    bool Hits(const clan::CollisionOutline& outline)
    {
        const clan::Rectf box = outline.get_bounding_rect();
        const Range r = CellsOf(box);
        ++stamp_;
        for (int y = r.r0; y <= r.r1; ++y)
            for (int x = r.c0; x <= r.c1; ++x) {
                const size_t cell = size_t(y * cols_ + x);
                for (uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                    const uint32_t i = filed_[k];
                    if (seen_[i] == stamp_) continue;  // a fish spanning several cells
                    seen_[i] = stamp_;
                    // The outline test's own first check, without its call.
                    const clan::Rectf& b = boxes_[i];
                    // Edges that touch count as overlapping, the same as the outline's own box
                    // test.
                    if (!(b.left <= box.right && box.left <= b.right && b.top <= box.bottom && box.top <= b.bottom))
                        continue;
                    if (fish_[i]->Collide(outline)) return true;
                }
            }
        return false;
    }

private:
    static constexpr float kCell = 128;
    struct Range {
        int c0, c1, r0, r1;
    };

    int Clamp(float v, float origin, int count) const
    {
        // For a value of -50 the floor is -1 and the cell becomes 0; for 1400 with 10 columns it
        // is 10, which becomes 9. A box past an edge is filed in the border cells.
        const float cell = std::floor((v - origin) / kCell);
        if (!(cell >= 0)) return 0;  // NaN lands in the first cell, as below the grid does
        return cell >= float(count - 1) ? count - 1 : int(cell);
    }

    Range CellsOf(const clan::Rectf& box) const
    {
        // A box with a NaN edge overlaps nothing and may lie anywhere: all cells.
        if (std::isnan(box.left) || std::isnan(box.right) || std::isnan(box.top) || std::isnan(box.bottom))
            return Range{0, cols_ - 1, 0, rows_ - 1};
        return Range{Clamp(box.left, left_, cols_), Clamp(box.right, left_, cols_), Clamp(box.top, top_, rows_),
                     Clamp(box.bottom, top_, rows_)};
    }

    float left_ = 0, top_ = 0;
    int cols_ = 1, rows_ = 1;
    std::vector<FishRun*> fish_;
    std::vector<clan::Rectf> boxes_;
    std::vector<Range> ranges_;
    std::vector<uint32_t> starts_, filed_, seen_;
    uint32_t stamp_ = 0;
};

} // namespace

FishLayer::FishLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "FishLayer")
{
    // The layer repaints every frame and sends its drawing and input to Render and OnInputMessage.
    set_constant_repaint(true);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
    func_process_message().set([this](clan::GUIMessage& message) { OnInputMessage(message); });
}

FishLayer* FindFishLayer(clan::GUIComponent* view, const std::string& name)
{
    return clan::get_named_item_as<FishLayer>(view, name, "FishLayer");
}

// ---------------------------------------------------------------- lookups

FishLayer::FishPtr FishLayer::GetFishById(uint32_t id) const
{
    // A linear search; null when no swimming fish has the id.
    for (const FishPtr& fish : fish_)
        if (uint32_t(fish->GetId()) == id) return fish;
    return nullptr;
}

bool FishLayer::InsideLayer(const clan::Pointf& p) const
{
    // Strict comparisons: a point on an edge counts as outside.
    return p.x > 0 && p.x < float(width_) && p.y > 0 && p.y < float(height_);
}

void FishLayer::SortFishForDrawing()
{
    std::vector<FishPtr> sorted(fish_.begin(), fish_.end());
    // Ascending multipliers, so dearer fish are drawn later, on top. The stable sort keeps the
    // spawn order among equal multipliers, and the result is copied back into the same list nodes.
    std::stable_sort(sorted.begin(), sorted.end(), [](const FishPtr& a, const FishPtr& b) {
        return MultiplierOf(a->GetKind()) < MultiplierOf(b->GetKind());
    });
    std::copy(sorted.begin(), sorted.end(), fish_.begin());
}

// ---------------------------------------------------------------- seats

void FishLayer::SetSelfSeat(int seat) { selfSeat_ = int16_t(seat >= 0 && seat < kViewSeats ? seat : -1); }

void FishLayer::SetSeatPoint(int seat, const clan::Point& point)
{
    if (IsTableSeat(seat)) seatPoint_[seat] = point;
}

// -1 for a seat that is not a table seat.
int32_t FishLayer::GetSeatBulletCount(int seat) const { return IsTableSeat(seat) ? ownBullets_[seat] : -1; }

int32_t FishLayer::GetSeatCoinCount(int seat) const { return IsTableSeat(seat) ? coinFlights_[seat] : -1; }

// ---------------------------------------------------------------- frame

void FishLayer::Update(int dt)
{
    // The game view's handlers run inside the steps below (hits, arrivals,
    // seats without bullets); one that clears or reloads the layer must not
    // pull the lists from under the loops walking them.
    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }
    };
    {
        // The guard clears updating_ even when a step leaves early.
        Updating guard(updating_);
        UpdateSteps(dt);
    }
    // A pending reload wins and drops a pending clear; both run only after every step has
    // finished.
    if (loadPending_) {
        loadPending_ = clearPending_ = false;
        LoadScene();
    } else if (clearPending_) {
        clearPending_ = false;
        Clear();
    }
}

void FishLayer::UpdateSteps(int dt)
{
    // 1. score pop-ups
    for (auto it = scorePopups_.begin(); it != scorePopups_.end();) {
        (*it)->Update(dt);
        // Hidden pop-ups are erased, and their deleter takes them out of the component tree.
        it = (*it)->is_visible() ? std::next(it) : scorePopups_.erase(it);
    }
    // 2. ripples
    for (clan::Sprite& tile : rippleTiles_) tile.update(dt);
    // 3. locked bullets
    for (auto it = lockedBullets_.begin(); it != lockedBullets_.end();) {
        BulletEx& bullet = **it;
        const FishPtr& target = bullet.GetTarget();
        // During a switch, or once the target is gone, a locked bullet is unlocked and from then
        // on flies free.
        if (switchCounter_ == 0 && target && !target->IsGone()) {
            const clan::Pointf t = target->GetPosition();
            if (InsideLayer(t)) {
                const clan::Pointf b = bullet.GetPosition();
                // A target straight to the right gives 0 + 90 = 90 degrees; one straight above
                // gives -90 + 90 = 0. Off-screen targets keep the last heading.
                bullet.SetAngle(std::atan2(t.y - b.y, t.x - b.x) * kRadToDeg + 90);
            }
            bullet.Update(dt);
            ++it;
        } else {
            bullet.Unlock();
            freeBullets_.push_back(*it);
            it = lockedBullets_.erase(it);
        }
    }
    // 4. free bullets
    for (const BulletPtr& bullet : freeBullets_) bullet->Update(dt);
    // 5. nets
    for (auto it = nets_.begin(); it != nets_.end();) {
        (*it)->Update(dt);
        const clan::Sprite sprite = (*it)->GetSprite();
        // A net goes once its sprite is null or finished.
        it = (sprite.is_null() || sprite.is_finished()) ? nets_.erase(it) : std::next(it);
    }
    // 6. coin flights (an arrival calls the game view, which may clear the layer)
    const uint32_t clearsBeforeCoins = clears_;
    for (auto it = coinGroups_.begin(); it != coinGroups_.end();) {
        // A group marked finished by its arrival is erased here on the next frame.
        if ((*it)->IsFinished()) {
            it = coinGroups_.erase(it);
            continue;
        }
        // The copy keeps the group alive if the arrival handler clears coinGroups_ while the group
        // is still updating.
        const CoinGroupPtr group = *it;
        group->Update(dt);
        // A clear made the iterator invalid; the remaining groups are gone anyway.
        if (clears_ != clearsBeforeCoins) break;
        ++it;
    }
    // 7. tide
    if (tideRunning_) UpdateTide(dt);
    // 8. spawn queue
    if (switchCounter_ == 0 && !tideRunning_) UpdateSpawnQueue(dt);
    else
        for (SpawnRecord& r : spawnQueue_) r.timed = false;  // a held record does not age
    // 9. fish
    UpdateFish(dt);
    // 10. switch acceleration
    if (switchCounter_ > 0) UpdateSwitch(dt);
    // 11. freeze overlays
    UpdateFreezeOverlays(dt);
    // 12. dying fish
    for (auto it = dyingFish_.begin(); it != dyingFish_.end();) {
        FishRun& fish = **it;
        fish.Update(dt);
        const clan::Sprite body = fish.GetSprite();
        // A dying fish goes once its sprite is missing or finished, or once it reports its death
        // done.
        const bool stays = !body.is_null() && !body.is_finished() && !fish.IsDeathDone();
        it = stays ? std::next(it) : dyingFish_.erase(it);
    }
    // 13. collisions
    if (switchCounter_ == 0 && !tideRunning_) TestCollisions();
    // 14. banners
    for (auto it = banners_.begin(); it != banners_.end();) {
        BannerEffect& banner = *it;
        // Type 6 turns 0.4 degrees per millisecond, 400 degrees per second.
        if (banner.type == 6) banner.effect.rotate(clan::Angle::from_degrees(0.4f * float(dt)));
        if (!banner.light.is_null()) banner.light.update(dt);
        banner.remaining -= dt;
        it = banner.remaining <= 0 ? banners_.erase(it) : std::next(it);
    }
    // 15. shake
    UpdateShake(dt);
    // 16. explosions
    for (auto& entry : presets_) entry.second.launcher->Run(dt, true);
    // 17. seats without bullets
    if (HasNoBullets()) {
        // No bullets at all: every view seat is reported, on every frame that stays so.
        for (uint16_t seat = 0; seat < kViewSeats; ++seat) funcSeatWithoutBullets_.invoke(seat);
    } else {
        // The top byte of a bullet id is its seat, so 256 flags cover every id.
        bool busy[256] = {};
        for (const auto* list : {&freeBullets_, &lockedBullets_})
            for (const BulletPtr& b : *list) busy[b->GetId() >> 24] = true;
        for (uint16_t seat = 0; seat < kViewSeats; ++seat)
            if (!busy[seat]) funcSeatWithoutBullets_.invoke(seat);
    }
    // 18. item flights
    UpdateItemFlights(dt);
    // 19. banners' animation
    for (BannerEffect& banner : banners_) banner.effect.update(dt);
    // 20. lock upkeep
    if (lockMode_) UpdateLockUpkeep();
    // 21. summons
    for (SummonEffect& summon : summons_) summon.Update(dt);
}

void FishLayer::Render(clan::Canvas& canvas, const clan::Rect&)
{
    const clan::Rect area = get_size_rect();
    canvas.push_cliprect(area);
    // The background is drawn before the shake offset is applied, so it does not shake.
    if (!background_.is_null()) background_.draw(canvas, -20, -15);
    canvas.translate(float(shakeOffset_.x), float(shakeOffset_.y));
    // During the tide, the part right of tideLineX_ shows the next background, and the split image
    // sits 20 pixels left of the line.
    if (tideRunning_ && !nextBackground_.is_null() && !split_.is_null()) {
        clan::Rect right = area;
        right.translate(tideLineX_, 0);
        canvas.push_cliprect(right);
        nextBackground_.draw(canvas, -16, -15);
        canvas.pop_cliprect();
        split_.draw(canvas, tideLineX_ - 20, 0);
    }
    for (FreezeOverlay& overlay : freezeOverlays_)
        if (!overlay.screen.is_null()) overlay.screen.draw(canvas, -50, -50);
    // Sorting here keeps dearer fish on top in every frame.
    SortFishForDrawing();
    for (const FishPtr& fish : fish_) fish->DrawEffect(canvas);
    for (const FishPtr& fish : fish_) fish->Draw(canvas);
    for (const BulletPtr& bullet : freeBullets_) bullet->Draw(canvas);
    for (const BulletPtr& bullet : lockedBullets_) bullet->Draw(canvas);
    for (const auto& net : nets_) net->Draw(canvas);
    for (const FishPtr& fish : dyingFish_) fish->Draw(canvas);
    if (!rippleTiles_.empty()) {
        // With 1280-pixel width and 300-pixel tiles, the fifth tile brings x to 1500, so each row
        // holds 5 tiles; this matches the across count made in LoadScene.
        int x = 0, y = 0;
        for (clan::Sprite& tile : rippleTiles_) {
            tile.draw(canvas, x, y);
            x += tile.get_width();
            // A row ends once it reaches the edge; waiting until it passes the
            // edge would put a tile off screen and leave the last row short.
            if (x >= width_) {
                x = 0;
                y += tile.get_height();
            }
        }
    }
    DrawLockChains(canvas);
    if (!presets_.empty()) {
        // Explosion particles are added onto what lies beneath them, and the blend state is reset
        // for the layers above.
        canvas.set_blend_mode(clan::BlendMode::additive);
        for (const auto& entry : presets_) entry.second.launcher->Draw(canvas, 0, 0);
        canvas.reset_blend_state();
    }
    for (const CoinGroupPtr& group : coinGroups_) group->Draw(canvas);
    for (FreezeOverlay& overlay : freezeOverlays_)
        if (overlay.delay < 1 && overlay.marker) overlay.marker->Draw(canvas);
    for (BannerEffect& banner : banners_) {
        const float x = banner.rect.left, y = banner.rect.top;
        banner.effect.draw(canvas, x, y);
        if (!banner.light.is_null()) banner.light.draw(canvas, x, y);
        if (banner.number > 0) {
            if (banner.type == 6)
                DrawNumber(canvas, mediumDigits_, banner.number, banner.anchor.x, banner.anchor.y, kCentred, true);
            else DrawNumber(canvas, bigDigits_, banner.number, banner.anchor.x, banner.anchor.y + 80, kCentred, true);
        }
    }
    for (const auto& popup : scorePopups_) popup->Render(canvas);
    for (SummonEffect& summon : summons_) summon.Draw(canvas);
    // Undoes the shake offset, so the next frame starts from the layer's own origin.
    canvas.translate(float(-shakeOffset_.x), float(-shakeOffset_.y));
    canvas.pop_cliprect();
}

// ---------------------------------------------------------------- scene

FishLayer::~FishLayer()
{
    // Item views are children made with new, so they are taken out and deleted here; pop-ups leave
    // the tree through their deleter.
    for (auto& flight : itemFlights_) FinishItemFlight(*flight);
    itemFlights_.clear();
    scorePopups_.clear();
}

void FishLayer::LoadScene()
{
    // Bumping the counter stops any loop that is walking the old lists; coin groups, banners,
    // shake and switch state are left as they are.
    ++clears_;
    spawnQueue_.clear();
    fish_.clear();
    dyingFish_.clear();
    freeBullets_.clear();
    lockedBullets_.clear();
    nets_.clear();
    presets_.clear();
    freezeOverlays_.clear();

    width_ = get_width();
    height_ = get_height();
    // Mirrored paths are flipped within this size.
    GetFishData().SetSceneSize(width_, height_);

    const SceneResources& res = GetSceneResources();
    background_ = res.GetImage("sceneback0");
    split_ = res.GetImage("scenesplit");
    mediumDigits_ = res.GetImage("effect_medium_num");
    bigDigits_ = res.GetImage("effect_big_num");

    GetSpriteCache().GetLockFishBig(lockBig_);
    GetSpriteCache().GetLockFishBigOther(lockBigOther_);
    GetSpriteCache().GetLockFishSmall(lockSmall_);
    parBomb_ = res.GetSprite("par_bomb");
    parGoldIngot_ = res.GetSprite("par_goldingot");
    parRotate_ = res.GetSprite("par_rotate");
    parRays_ = res.GetSprite("par_rays");
    parFreeze_ = res.GetSprite("par_freeze");
    parTreasure1_ = res.GetSprite("par_treasure1");
    parTreasure2_ = res.GetSprite("par_treasure2");

    rippleTiles_.clear();
    clan::Sprite ripple = res.GetSprite("ripple");
    // Across and down round up so the tiles cover the layer: 1280×720 with 300-pixel tiles gives 5
    // × 3 = 15 tiles.
    if (!ripple.is_null() && ripple.get_width() > 0 && ripple.get_height() > 0) {
        ripple.set_play_loop(true);
        const int across = (width_ + ripple.get_width() - 1) / ripple.get_width();
        const int down = (height_ + ripple.get_height() - 1) / ripple.get_height();
        // Clones: copies of a sprite share one animation, which every tile would advance.
        for (int i = 0; i < across * down; ++i) rippleTiles_.push_back(ripple.clone());
    }

    L_InitParticlePool(kParticlePoolSize);
    // Type 5 gets no preset, so triggering it does nothing.
    for (uint16_t type : {0, 1, 2, 3, 4, 6, 7}) BuildExplosionPreset(type);

    for (SummonEffect& summon : summons_)
        summon.spawn = [this](uint32_t id, int32_t kind, int32_t path, int32_t transform, clan::Point offset,
                              uint32_t delay, int16_t group) {
            OnFishSpawn(id, kind, path, transform, offset, delay, group);
        };
}

void FishLayer::Clear()
{
    ++clears_;
    spawnQueue_.clear();
    fish_.clear();
    dyingFish_.clear();
    freeBullets_.clear();
    lockedBullets_.clear();
    nets_.clear();
    coinGroups_.clear();
    banners_.clear();
    presets_.clear();
    freezeOverlays_.clear();
    // Lifts any hold a switch or tide put on spawns and collisions; pop-ups, item flights, summons
    // and shake stay.
    switchCounter_ = 0;
    tideRunning_ = false;
    tideLineX_ = 0;
    stepTimer_ = 0;
}

void FishLayer::SetScene(uint32_t index)
{
    // Indexes above 2 are folded: 5 becomes 2. The background falls back to sceneback0 when one is
    // missing.
    sceneIndex_ = index > 2 ? index % 3 : index;
    background_ = GetSceneResources().GetImage(clan::string_format("sceneback%1", sceneIndex_));
    if (background_.is_null()) background_ = GetSceneResources().GetImage("sceneback0");
    PlaySceneMusic();
}

void FishLayer::BeginSceneSwitch(uint32_t index)
{
    sceneIndex_ = index > 2 ? index % 3 : index;
    // A non-zero counter holds spawns and hits and speeds up the remaining fish; the queued spawns
    // are dropped.
    switchCounter_ = 1;
    stepTimer_ = 0;
    spawnQueue_.clear();
    GetSceneResources().StopMusic();
}

void FishLayer::SetMusicVolume(float volume) { GetSceneResources().SetMusicVolume(volume); }

void FishLayer::PlaySceneMusic()
{
    // Scene 2 asks for back1; when PlayMusic returns 0, back1 is played instead.
    const int n = int(sceneIndex_ % 4) - 1;
    if (GetSceneResources().PlayMusic(clan::string_format("back%1", n)) == 0) GetSceneResources().PlayMusic("back1");
}

void FishLayer::BeginTide()
{
    tideRunning_ = true;
    switchCounter_ = 0;
    stepTimer_ = 0;
    // The line starts to the right of the layer by half the split's width: 1280 + 40 / 2 = 1300
    // for a 40-pixel split. The counter is zeroed, but spawns stay held while the tide runs.
    tideLineX_ = width_ + (split_.is_null() ? 0 : split_.get_width() / 2);
    nextBackground_ = GetSceneResources().GetImage(clan::string_format("sceneback%1", sceneIndex_));
    if (nextBackground_.is_null()) nextBackground_ = GetSceneResources().GetImage("sceneback0");
    GetSceneResources().PlayEffect("tide");
}

void FishLayer::EndTide()
{
    tideRunning_ = false;
    background_ = nextBackground_;
    PlaySceneMusic();
}

void FishLayer::UpdateTide(int dt)
{
    stepTimer_ += dt;
    // At most one move per frame, and only once the time is strictly past the step.
    if (stepTimer_ > kTideStep) {
        stepTimer_ -= kTideStep;
        tideLineX_ -= kTideMove;
    }
    // Once the line passes the left edge the next background becomes the current one.
    if (tideLineX_ < 0) EndTide();
}

void FishLayer::UpdateSwitch(int dt)
{
    // The tide begins only once every fish has left.
    if (fish_.empty()) {
        BeginTide();
        return;
    }
    stepTimer_ += dt;
    if (stepTimer_ > kSwitchStep) {
        stepTimer_ -= kSwitchStep;
        ++switchCounter_;
        for (auto it = fish_.begin(); it != fish_.end();) {
            (*it)->Update(dt * switchCounter_);
            it = (*it)->IsGone() ? fish_.erase(it) : std::next(it);
        }
    }
}

void FishLayer::StartShake()
{
    // A new shake restarts from step 0 with the offset zeroed.
    if (shakeStep_ >= 0) StopShake();
    ApplyShakeStep(0);
}

void FishLayer::StopShake()
{
    shakeStep_ = -1;
    shakeOffset_ = clan::Point();
}

void FishLayer::ApplyShakeStep(int n)
{
    shakeStep_ = n;
    // Past the last step the shake stops and the offset returns to zero.
    if (n >= 0 && n < kShakeSteps) shakeOffset_ += ShakeEntry(n);
    else StopShake();
}

void FishLayer::UpdateShake(int dt)
{
    if (shakeStep_ < 0) return;
    shakeTimer_ += dt;
    const int32_t duration = ShakeDuration(shakeStep_);
    // One step per frame at most, even when dt covers several.
    if (duration < shakeTimer_) {
        shakeTimer_ -= duration;
        ApplyShakeStep(shakeStep_ + 1);
    }
}

void FishLayer::ShakeForKind(int32_t kind)
{
    if (MultiplierOf(kind) >= kBigMultiplier) StartShake();
}

// ---------------------------------------------------------------- spawning

void FishLayer::OnFishSpawn(uint32_t id, int32_t kind, int32_t path, int32_t transform, clan::Point offset,
                            uint32_t delay, int16_t group, uint32_t waited)
{
    const int32_t d = int32_t(delay);
    // Without a clock, records are not timed and age only by frames.
    const bool timed = bool(clock_);
    // waited is time already spent before this call, so the record's age counts from when its
    // message came.
    const uint32_t arrival = timed ? clock_() - waited : 0;
    auto add = [&](int32_t k, int16_t mark, clan::Point at, int32_t wait) {
        SpawnRecord r;
        r.id = id;
        r.kind = k;
        r.path = path;
        r.transform = transform;
        r.offset = at;
        r.delay = wait;
        r.mark = mark;
        r.timed = timed;
        r.arrival = arrival;
        spawnQueue_.push_back(r);
    };
    const int x = offset.x, y = offset.y;
    // The group code picks the layout. -1 and 0 give one fish, with no mark or with mark 0. 1
    // gives a marked centre fish of a fixed kind with four fish of another fixed kind around it. 2
    // gives three fish 150 pixels above the offset. 3 gives four fish of a fixed kind, released
    // 1000 ms apart. Every record carries the one id.
    switch (group) {
    case -1: add(kind, -1, offset, d); break;
    case 0: add(kind, 0, offset, d); break;
    case 1:
        add(18, 3, offset, d);
        for (clan::Point at : {clan::Point(x - 65, y - 15), clan::Point(x + 65, y - 15), clan::Point(x - 40, y + 60),
                               clan::Point(x + 40, y + 60)})
            add(7, 1, at, d);
        break;
    case 2:
        for (int i = 0; i < 3; ++i) add(kind, 2, clan::Point(x, y - 150), d);
        break;
    case 3:
        for (int i = 0; i < 4; ++i) add(6, 2, offset, ClampInt32(int64_t(d) + 1000 * i));
        break;
    default: break;
    }
}

void FishLayer::UpdateSpawnQueue(int dt)
{
    // A frame longer than a fish step means the table stood still.
    const bool stood = dt > kLongestFishStep;
    const uint32_t now = clock_ ? clock_() : 0;
    for (auto it = spawnQueue_.begin(); it != spawnQueue_.end();) {
        SpawnRecord& r = *it;
        // A new record has waited since its message came: after a standstill
        // that may be much less or much more than this frame.
        const int64_t age = r.timed ? int64_t(uint32_t(now - r.arrival)) : int64_t(dt);
        const bool late = r.timed && std::llabs(age - dt) > kStandstill;
        r.timed = false;
        // With dt 16 and age 3016 the record is late and its delay drops by 3016. After a 5000 ms
        // frame, a record that came 10 ms ago drops by only 10. An untimed record drops by dt.
        r.delay = ClampInt32(int64_t(r.delay) - (late ? age : int64_t(dt)));
        // A delay at or below 0 is due; its negative remainder is how long the fish has been
        // overdue.
        if (r.delay > 0) {
            ++it;
            continue;
        }
        Fish* kind = GetFishData().FindFish(r.kind);
        FishPath* path = GetFishData().GetMirroredPath(r.path, r.transform);
        if (!path) DebugLog(clan::string_format("Error! Path not found ,pathid:%1", r.path));
        if (!kind) DebugLog(clan::string_format("Error! Fish not found ,fish:%1", r.kind));
        if (path && kind) {
            auto fish = std::make_shared<FishRun>(int(r.id), r.kind, path, r.offset);
            if (fish->Init(get_canvas())) {
                if (r.mark != -1) fish->SetEffectMark(r.mark);
                fish->SetStartDelay(r.delay);
                fish->deathCallback.set([this](clan::Point p, int k) { OnFishDeath(p, k); });
                fish_.push_back(fish);
                // After a standstill the fish swims only the time it has been
                // due, not the whole frame.
                if (stood || late) overdue_.emplace_back(fish.get(), ClampInt32(-int64_t(r.delay)));
            }
        }
        // Every due record leaves the queue, whether or not its fish was built.
        it = spawnQueue_.erase(it);
    }
}

namespace {
// Swims `ms`, in steps no longer than a fish may swim at once.
void Swim(FishRun& fish, int32_t ms)
{
    ms = std::min(ms, kLongestCatchUp);
    // The loop runs at least once, so 0 ms still updates the fish once; 130 ms is walked as 50, 50
    // and 30.
    do {
        const int32_t step = std::min(ms, kLongestFishStep);
        fish.Update(step);
        ms -= step;
    } while (ms > 0 && !fish.IsGone());
}
} // namespace

void FishLayer::UpdateFish(int dt)
{
    for (auto it = fish_.begin(); it != fish_.end();) {
        FishRun& fish = **it;
        int32_t ms = dt;
        // Fish added this frame after a standstill swim their overdue time instead of the frame's.
        for (const auto& due : overdue_)
            if (due.first == &fish) {
                ms = due.second;
                break;
            }
        Swim(fish, ms);
        it = fish.IsGone() ? fish_.erase(it) : std::next(it);
    }
    // Overdue times hold only for the frame in which the fish was added.
    overdue_.clear();
}

// ---------------------------------------------------------------- bullets

int32_t FishLayer::TestEdges(const clan::Rectf& rect) const
{
    // Checked in this order, so a box over the left and top edges returns 3; -1 means the box is
    // inside.
    if (rect.left <= 0) return 3;
    if (rect.right >= float(width_)) return 1;
    if (rect.top <= 0) return 2;
    if (rect.bottom >= float(height_)) return 0;
    return -1;
}

FishLayer::BulletPtr FishLayer::AddBullet(uint32_t id, int32_t spriteNumber, int32_t level, int32_t netKind,
                                          float speed, float angle, const clan::Pointf& start, int32_t specialKind,
                                          bool own)
{
    auto bullet = std::make_shared<BulletEx>(id, spriteNumber, netKind, level, angle, speed, start, specialKind, own);
    bullet->FuncEdgeTest() = [this](const clan::Rectf& r) { return TestEdges(r); };
    freeBullets_.push_back(bullet);
    // Only free bullets of the self seat are counted; a hit takes one back off.
    if (own && IsTableSeat(selfSeat_)) ++ownBullets_[selfSeat_];
    return bullet;
}

FishLayer::BulletPtr FishLayer::AddLockedBullet(uint32_t id, int32_t spriteNumber, int32_t level, int32_t netKind,
                                                float speed, float angle, const clan::Pointf& start, bool,
                                                uint32_t targetId, int32_t specialKind, bool own)
{
    auto bullet = std::make_shared<BulletEx>(id, spriteNumber, netKind, level, angle, speed, start, specialKind, own);
    bullet->FuncEdgeTest() = [this](const clan::Rectf& r) { return TestEdges(r); };
    // The last fish with the id wins; with none, the bullet has no target and is freed on the next
    // update.
    for (const FishPtr& fish : fish_)
        if (uint32_t(fish->GetId()) == targetId) bullet->SetTarget(fish);
    lockedBullets_.push_back(bullet);
    return bullet;
}

int FishLayer::CountSeatBullets(int seat) const
{
    int n = 0;
    for (const auto* list : {&freeBullets_, &lockedBullets_})
        for (const BulletPtr& b : *list)
            if (int(b->GetId() >> 24) == seat) ++n;
    return n;
}

// ---------------------------------------------------------------- hits

void FishLayer::TestCollisions()
{
    // A hit calls the game view, which may clear the layer: stop walking then.
    const uint32_t clears = clears_;
    FishGrid grid;
    bool gridReady = false;
    for (auto it = freeBullets_.begin(); it != freeBullets_.end();) {
        // A copy, because the list entry is erased before the handler sees the bullet.
        const BulletPtr bullet = *it;
        const auto outline = bullet->GetOutline();
        bool hit = false;
        if (outline) {
            // Built on the first bullet and again after each hit: the game
            // view's handler may have changed the fish.
            if (!gridReady) {
                grid.Build(fish_, get_size_rect());
                gridReady = true;
            }
            hit = grid.Hits(*outline);
        }
        if (!hit) {
            ++it;
            continue;
        }
        gridReady = false;
        // The count never drops below 0.
        if (bullet->IsOwn() && IsTableSeat(selfSeat_) && ownBullets_[selfSeat_] > 0) --ownBullets_[selfSeat_];
        it = freeBullets_.erase(it);
        funcBulletHit_.invoke(bullet);
        if (clears_ != clears) return;
    }
    for (auto it = lockedBullets_.begin(); it != lockedBullets_.end();) {
        const BulletPtr bullet = *it;
        const FishPtr target = bullet->GetTarget();
        // A bullet whose target is lost joins the free list and is hit-tested as a free bullet
        // from the next frame.
        if (!target || target->IsDying() || target->IsGone()) {
            bullet->Unlock();
            freeBullets_.push_back(bullet);
            it = lockedBullets_.erase(it);
            continue;
        }
        const auto outline = bullet->GetOutline();
        // A locked bullet can hit only its own target, and that hit does not change the self
        // seat's count.
        if (outline && target->Collide(*outline)) {
            it = lockedBullets_.erase(it);
            funcBulletHit_.invoke(bullet);
            if (clears_ != clears) return;
        } else {
            ++it;
        }
    }
}

std::shared_ptr<Fishnet> FishLayer::AddFishnet(int32_t netKind, const clan::Point& point)
{
    auto net = std::make_shared<Fishnet>(netKind, point);
    nets_.push_back(net);
    return net;
}

void FishLayer::CollectFishInNet(const std::shared_ptr<Fishnet>& net, std::vector<uint32_t>& ids,
                                 FishPtr& firstMarked) const
{
    if (!net || !net->GetOutline()) return;
    const clan::CollisionOutline& outline = *net->GetOutline();
    for (const FishPtr& fish : fish_) {
        if (fish->IsDying() || !fish->Collide(outline)) continue;
        ids.push_back(uint32_t(fish->GetId()));
        // Only the first marked fish is kept, and one the caller has already set is not replaced.
        if (!firstMarked && fish->GetEffectMark() != -1) firstMarked = fish;
    }
}

void FishLayer::CollectFishById(uint32_t id, std::vector<uint32_t>& ids, FishPtr& firstMarked) const
{
    for (const FishPtr& fish : fish_) {
        if (fish->IsDying() || uint32_t(fish->GetId()) != id) continue;
        ids.push_back(id);
        if (!firstMarked && fish->GetEffectMark() != -1) firstMarked = fish;
        // Stops at the first live fish with the id, so the id goes in once.
        return;
    }
}

void FishLayer::CollectFishOfKind(const FishPtr& fish, std::vector<uint32_t>& ids) const
{
    if (!fish) return;
    // The fish passed in is itself included when it lies inside the layer.
    for (const FishPtr& other : fish_)
        if (other->GetKind() == fish->GetKind() && InsideLayer(other->GetPosition()))
            ids.push_back(uint32_t(other->GetId()));
}

// ---------------------------------------------------------------- locking

void FishLayer::SetSeatTarget(int seat, const FishPtr& fish)
{
    if (!IsTableSeat(seat)) return;
    seatTarget_[seat] = fish;
    // Only the self seat's listener hears the change; 0 means no target.
    if (seat == selfSeat_ && lockListener_) lockListener_(fish ? uint32_t(fish->GetId()) : 0);
}

void FishLayer::SetLockMode(bool on)
{
    if (on == lockMode_) return;
    lockMode_ = on;
    // Turning lock mode off drops only the self seat's target.
    if (!on && IsTableSeat(selfSeat_)) seatTarget_[selfSeat_].reset();
}

bool FishLayer::HasSeatTarget(int seat) const { return IsTableSeat(seat) && seatTarget_[seat] != nullptr; }

uint32_t FishLayer::GetSeatTargetId(int seat) const
{
    return HasSeatTarget(seat) ? uint32_t(seatTarget_[seat]->GetId()) : 0;
}

clan::Point FishLayer::GetSeatTargetPosition(int seat) const
{
    return HasSeatTarget(seat) ? clan::Point(seatTarget_[seat]->GetPosition()) : clan::Point();
}

FishLayer::FishPtr FishLayer::PickLockTarget()
{
    if (fish_.empty()) return nullptr;
    // After sorting, walking backwards visits the dearest fish first, so the pick is the dearest
    // one whose floored position lies in the layer.
    SortFishForDrawing();
    const clan::Rect area(0, 0, width_, height_);
    for (auto it = fish_.rbegin(); it != fish_.rend(); ++it)
        if (area.contains(Floor((*it)->GetPosition()))) return *it;
    return nullptr;
}

void FishLayer::UpdateLockUpkeep()
{
    if (!IsTableSeat(selfSeat_)) return;
    const FishPtr& target = seatTarget_[selfSeat_];
    const clan::Rect area(0, 0, width_, height_);
    // A target is kept while it is inside, not dying and not gone.
    if (target && area.contains(Floor(target->GetPosition())) && !target->IsDying() && !target->IsGone()) return;
    FishPtr pick = PickLockTarget();
    // With nothing to lock the server has heard "none" once already: a new
    // request every frame would only flood it.
    if (!target && !pick) return;
    SetSeatTarget(selfSeat_, pick);
}

void FishLayer::OnInputMessage(clan::GUIMessage& message)
{
    if (!lockMode_ || message.type != clan::GUIMessage::input) return;
    const clan::InputEvent& e = message.input_event;
    if (e.type != clan::InputEvent::pressed || e.id != clan::mouse_left) return;
    const clan::Pointf p(e.mouse_pos);
    // Walks a copy, since the listener may change fish_. Every fish under the click is set in
    // turn, so the last in drawing order, the one on top, stays.
    for (const FishPtr& fish : std::list<FishPtr>(fish_))
        if (fish->GetOutline().point_inside(p)) SetSeatTarget(selfSeat_, fish);
}

void FishLayer::DrawLockChains(clan::Canvas& canvas)
{
    for (int seat = 0; seat < kSeatTables; ++seat) {
        if (!seatTarget_[seat]) continue;
        const clan::Pointf target = seatTarget_[seat]->GetPosition();
        if (!lockSmall_.is_null()) {
            // The small chain sprite's frame is the seat number.
            lockSmall_.set_frame(seat);
            const clan::Pointf from(seatPoint_[seat]);
            const float dx = target.x - from.x, dy = target.y - from.y;
            float distance = std::sqrt(dx * dx + dy * dy);
            if (distance > 0) {
                const float ux = dx / distance * float(chainSpacing_), uy = dy / distance * float(chainSpacing_);
                clan::Pointf at = from;
                // Links are placed every chainSpacing_ pixels and stop once no more than one
                // spacing is left: at a distance of 100 with spacing 30 there are links at 30, 60
                // and 90, and the last 10 pixels stay empty.
                while (distance > float(chainSpacing_)) {
                    at.x += ux;
                    at.y += uy;
                    lockSmall_.draw(canvas, at.x, at.y);
                    distance -= float(chainSpacing_);
                }
            }
        }
        if (!lockBig_.is_null()) lockBig_.draw(canvas, target.x, target.y);
    }
}

// ---------------------------------------------------------------- catches

void FishLayer::OnCatchFish(uint16_t seat, const clan::Point& bannerPoint, const clan::Point& coinTarget,
                            const std::vector<tagCatchFish>& catches, uint32_t total, uint32_t)
{
    int32_t bestKind = -1;
    bool big = false;
    int64_t remaining = total;
    int highestMark = -1;
    clan::Point last;
    bool found = false;
    // Seats without flights are paid at once through the game view, which
    // may clear the layer: no iterator is held across those calls.
    const uint32_t clears = clears_;
    for (const tagCatchFish& record : catches) {
        auto it = std::find_if(fish_.begin(), fish_.end(),
                               [&](const FishPtr& f) { return uint32_t(f->GetId()) == record.fishId; });
        if (it == fish_.end()) continue;
        found = true;
        const FishPtr fish = *it;
        // The caught fish leaves fish_ at once, so it can no longer be hit or locked.
        fish_.erase(it);
        const int32_t k = fish->GetKind();
        last = Floor(fish->GetPosition());
        if (bestKind < 0 || MultiplierOf(k) > MultiplierOf(bestKind)) bestKind = k;
        const uint32_t v = record.score;
        // A record worth more than what is left of the total only empties it.
        remaining = std::max<int64_t>(remaining - int64_t(v), 0);
        if (v > 0) ShowScorePopup(int32_t(v), last);
        StartCoinFlight(seat, k, last, coinTarget, int32_t(v));
        for (const auto& item : record.items) ShowItemFlight(seat, last, item.first, item.second);
        if (clears_ != clears) return;
        fish->Die();
        const int32_t m = MultiplierOf(k);
        // A multiplier above 100 plays the huge sound, and 50 to 100 plays the middle one.
        if (m > kBigMultiplier) GetSceneResources().PlayEffect("dead_huge");
        else if (m >= 50) GetSceneResources().PlayEffect("dead_mid");
        if (!fish->GetSprite().is_null()) dyingFish_.push_back(fish);
        highestMark = std::max(highestMark, fish->GetEffectMark());
        // big is set by a fish with mark 0, or by an unmarked fish worth kBannerMultiplier or more
        // while no mark above 0 has been seen; once set it stays.
        if (highestMark == 0) big = true;
        else if (highestMark == -1 && m >= kBannerMultiplier) big = true;
    }
    if (remaining > 0) StartCoinFlight(seat, 0, last, coinTarget, int32_t(remaining));
    if (clears_ != clears) return;
    if (found) {
        // Shake and the huge banner follow the dearest fish caught in this message.
        ShakeForKind(bestKind);
        if (MultiplierOf(bestKind) >= kBigMultiplier && int(seat) == selfSeat_)
            ShowBanner(kHugeBannerPoint, int32_t(total), kBannerHuge);
    }
    if (big) {
        clan::Point at = bannerPoint;
        // kBannerShift moves the marked banner away from the seat's edge.
        at.y += IsBottomSeat(seat) ? -kBannerShift : kBannerShift;
        ShowBanner(at, int32_t(total), kBannerMarked);
    }
}

void FishLayer::OnFishDeath(clan::Point position, int32_t kind)
{
    // Set as every spawned fish's death callback; only fish with a multiplier of kBigMultiplier or
    // more explode.
    if (effectsDisabled_ || MultiplierOf(kind) < kBigMultiplier) return;
    TriggerExplosion(1, position);
    TriggerExplosion(2, position);
}

void FishLayer::ShowBanner(const clan::Point& point, int32_t number, uint32_t type)
{
    BannerEffect banner;
    GetSpriteCache().GetEffectSprite(banner.effect, int(type));
    if (banner.effect.is_null()) return;
    banner.type = type;
    if (type == kBannerMarked) banner.light = GetSceneResources().GetSprite("light");
    const int w = banner.effect.get_width(), h = banner.effect.get_height();
    // Centred on the point using integer halves: a 301-pixel sprite at x 600 spans from 450 to
    // 751.
    banner.rect = clan::Rectf(float(point.x - w / 2), float(point.y - h / 2), float(point.x - w / 2 + w),
                              float(point.y - h / 2 + h));
    banner.number = number;
    banner.anchor = point;
    banner.remaining = kBannerLife;
    banners_.push_back(banner);
}

// ---------------------------------------------------------------- coins

void FishLayer::StartCoinFlight(uint16_t seat, int32_t kind, const clan::Point& from, const clan::Point& to,
                                int32_t score)
{
    // Seats 4 and 5 have no flight to show, but their coins must still reach the player.
    if (!IsTableSeat(seat)) {
        funcCoinsArrived_.invoke(seat, uint32_t(score), 0, false);
        return;
    }
    // Negative coordinates are clamped to 0.
    const clan::Point start(std::max(from.x, 0), std::max(from.y, 0));
    const int32_t m = MultiplierOf(kind);
    int32_t coinKind, count;
    // Multipliers up to 20 use coin kind 2 and (m + 1) / 2 coins, so 5 gives 3. From 21 to 49,
    // kind 1 and (2m + 5) / 10 coins, so 30 gives 6. From 50 up, kind 0 and (m + 5) / 10 coins, so
    // 100 gives 10.
    if (m <= 20) {
        coinKind = 2;
        count = (m + 1) / 2;
    } else if (m < 50) {
        coinKind = 1;
        count = (m * 2 + 5) / 10;
    } else {
        coinKind = 0;
        count = (m + 5) / 10;
    }
    auto group = std::make_shared<CoinGroup>(this);
    if (group->Start(start, to, uint32_t(score), coinKind, count, 200, 150)) {
        group->arrivalSeat = seat;
        group->funcArrived.set([this](CoinGroup* g, uint16_t s) { OnCoinsArrived(g, s); });
        coinGroups_.push_back(group);
        // Counts flights in progress per seat; OnCoinsArrived takes one back off.
        ++coinFlights_[seat];
    } else {
        funcCoinsArrived_.invoke(seat, uint32_t(score), 0, false);
    }
}

void FishLayer::AddCoinGroup(const CoinGroupPtr& group, uint16_t seat)
{
    if (!group) return;
    if (!IsTableSeat(seat)) {
        // Marked finished, so the group is never updated or drawn here.
        group->SetFinished(true);
        funcCoinsArrived_.invoke(seat, group->GetScore(), group->GetArrivalKind(), group->GetArrivalFlag());
        return;
    }
    group->arrivalSeat = seat;
    group->funcArrived.set([this](CoinGroup* g, uint16_t s) { OnCoinsArrived(g, s); });
    coinGroups_.push_back(group);
    ++coinFlights_[seat];
}

void FishLayer::OnCoinsArrived(CoinGroup* group, uint16_t seat)
{
    if (!IsTableSeat(seat)) return;
    --coinFlights_[seat];
    // Finished groups are erased on the next update.
    group->SetFinished(true);
    funcCoinsArrived_.invoke(seat, group->GetScore(), group->GetArrivalKind(), group->GetArrivalFlag());
}

void FishLayer::ShowScorePopup(int32_t score, const clan::Point& point)
{
    if (score == 0) return;
    // The layer owns its pop-ups as children: the last handle takes it out of the tree.
    std::shared_ptr<ScaleScore> popup(new ScaleScore(this), [](ScaleScore* p) {
        p->remove_from_parent();
        delete p;
    });
    popup->SetDigitImage(GetSceneResources().GetImage(kPopupDigits).clone());
    popup->Show(score, clan::Pointf(point));
    scorePopups_.push_back(popup);
}

// ---------------------------------------------------------------- effects

void FishLayer::TriggerExplosion(uint32_t type, const clan::Point& point)
{
    // Types without a preset, such as 5 or one whose texture was missing, do nothing.
    if (type > 7 || effectsDisabled_) return;
    auto it = presets_.find(uint16_t(type));
    if (it == presets_.end()) return;
    it->second.launcher->Launch(float(point.x), float(point.y));
}

void FishLayer::BuildExplosionPreset(uint16_t type)
{
    // One set of particle and effect values per explosion type, passed in order to the particle,
    // the effect and its distortions below.
    struct Settings {
        clan::Sprite* texture;
        int32_t life;
        L_Rgba color1;
        float scaleStart, scaleEnd;
        int32_t period, minCount, maxCount;
        float speed;
        int32_t effectLife;
        float sizeDistortion, speedDistortion;
        float radial[2], tangential[2];
        bool rotateWithDirection;
    };
    Settings s{};
    switch (type) {
    case 0: s = {&parBomb_, 2000, {255, 255, 255, 100}, 1.5f, 3.5f, 16, 30, 50, 400, 100, 0.8f, 100, {}, {}, false}; break;
    case 1:
        s = {&parGoldIngot_, 2000, {205, 205, 205, 100}, 0.5f, 0.5f, 30, 3, 4, 200, 500, 0, 100, {-150, -100},
             {-500, -300}, false};
        break;
    case 2:
        s = {&parRotate_, 2000, {255, 255, 255, 100}, 1, 1, 15, 10, 12, 200, 500, 0, 100, {-150, -100}, {-300, -200},
             false};
        break;
    case 3: s = {&parRays_, 2000, {255, 255, 255, 100}, 1, 2.5f, 15, 30, 40, 250, 200, 0.8f, 100, {}, {}, true}; break;
    case 4: s = {&parFreeze_, 10000, {255, 255, 255, 100}, 0.3f, 0.3f, 500, 60, 70, 70, 1500, 0, 20, {20, 30}, {}, true}; break;
    case 6: s = {&parTreasure1_, 8000, {255, 255, 255, 100}, 0.5f, 1, 15, 10, 20, 250, 200, 0, 80, {}, {}, true}; break;
    case 7: s = {&parTreasure2_, 8000, {255, 255, 255, 100}, 0.5f, 1, 15, 10, 20, 250, 200, 0, 80, {}, {}, true}; break;
    default: return;
    }
    // A missing texture leaves the type without a preset.
    if (s.texture->is_null()) return;
    ExplosionPreset preset;
    // The texture sits on the heap, so the particle's pointer to it stays valid after the preset
    // moves into presets_.
    preset.texture = std::make_unique<clan::Sprite>(*s.texture);
    preset.texture->set_alignment(clan::origin_center);
    preset.particle = std::make_unique<L_ParticleItem>(preset.texture.get(), s.life);
    preset.particle->SetColor(L_Rgba(255, 110, 60, 255));
    preset.particle->SetColorChange(s.color1, L_Rgba(0, 255, 60, 60), 0);
    preset.particle->SetSizeInterpolation(s.scaleStart, s.scaleEnd, 0);
    preset.effect = std::make_unique<L_ExplosionEffect>(0, 0, s.period, s.minCount, s.maxCount, s.speed);
    preset.effect->AddTemplate(preset.particle.get(), -1);
    // A full circle, 2 pi, so particles leave in every direction.
    preset.effect->SetAngleDistortion(6.2831853f);
    preset.effect->SetLifeDistortion(200);
    preset.effect->SetLife(s.effectLife);
    if (s.sizeDistortion != 0) preset.effect->SetSizeDistortion(s.sizeDistortion);
    preset.effect->SetSpeedDistortion(s.speedDistortion);
    // Accelerations and the size distortion are set only when non-zero.
    if (s.radial[0] != 0 || s.radial[1] != 0) preset.effect->SetRadialAccel(s.radial[0], s.radial[1]);
    if (s.tangential[0] != 0 || s.tangential[1] != 0) preset.effect->SetTangentialAccel(s.tangential[0], s.tangential[1]);
    preset.effect->SetRotateWithDirection(s.rotateWithDirection);
    preset.effect->Initialise();
    preset.launcher = std::make_unique<L_EffectLauncher>(preset.effect.get());
    presets_[type] = std::move(preset);
}

void FishLayer::FreezeFish(const clan::Point& point, int32_t time)
{
    TriggerExplosion(4, point);
    // Only fish already swimming are frozen; later spawns are not.
    for (const FishPtr& fish : fish_) fish->SetFreezeTime(time);
    FreezeOverlay overlay;
    overlay.remaining = time;
    overlay.delay = kFreezeMarkerDelay;
    overlay.point = point;
    GetSpriteCache().GetFreezeScreen(overlay.screen);
    overlay.marker = std::make_shared<ActionSprite>();
    clan::Sprite fixed;
    GetSpriteCache().GetFixed(fixed);
    if (!fixed.is_null()) {
        overlay.marker->SetSprite(fixed);
        overlay.marker->SetScaling(true);
        // The marker grows from scale 0 to its sprite's own scale over kFreezeMarkerGrow
        // milliseconds.
        overlay.marker->ScaleTo(kFreezeMarkerGrow, clan::Pointf(0, 0),
                                clan::Pointf(fixed.get_scale_x(), fixed.get_scale_y()));
        overlay.marker->MoveTo(clan::Pointf(point), clan::Pointf(point));
    }
    freezeOverlays_.push_back(overlay);
}

void FishLayer::UpdateFreezeOverlays(int dt)
{
    for (auto it = freezeOverlays_.begin(); it != freezeOverlays_.end();) {
        FreezeOverlay& o = *it;
        o.remaining -= dt;
        // The delay counts down to the marker's first appearance; the marker is updated and drawn
        // only once it is below 1.
        if (o.delay > 0) o.delay -= dt;
        if (o.remaining > 0) {
            if (o.delay < 1 && o.marker) o.marker->Update(dt);
            if (!o.screen.is_null()) o.screen.update(dt);
            ++it;
        } else {
            it = freezeOverlays_.erase(it);
        }
    }
}

void FishLayer::StartSummon(uint16_t seat, uint32_t id, int16_t kind, int32_t path, int16_t transform,
                            int16_t offsetX, int16_t offsetY, int32_t delay, int16_t group,
                            const clan::Point& position)
{
    // Seats 4 and 5 have no summon effect; their fish still comes, when the effect would have ended.
    if (!IsTableSeat(seat)) {
        // A negative delay counts as 0, and the effect's duration is added, so 500 becomes 500 +
        // kDuration.
        OnFishSpawn(id, kind, path, transform, clan::Point(offsetX, offsetY),
                    uint32_t(ClampInt32(int64_t(std::max(delay, 0)) + SummonEffect::kDuration)), group);
        return;
    }
    SummonEffect& summon = summons_[seat];
    // A new summon on the seat replaces any that is still running.
    summon.Reset();
    summon.Init(id, kind, path, transform, offsetX, offsetY, delay, group, position);
    summon.SetActive(true);
}

// ---------------------------------------------------------------- item flights

// One item on its way to a seat: the light behind it and the item itself.
struct FishLayer::ItemFlight {
    uint16_t seat = 0;
    uint32_t item = 0;
    uint32_t amount = 0;
    // Children of the layer made with new; FinishItemFlight deletes them.
    clan::ImageView* light = nullptr;
    clan::ImageView* view = nullptr;
};

namespace {
const char* ItemImageName(uint32_t item)
{
    switch (item) {
    case 0: return "mission_expand_layer_item_fishgold";
    case 1: return "mission_expand_layer_item_cannon_patch";
    case 4: return "mission_expand_layer_item_auto_fire";
    case 40804: return "big_cannon_patch";
    case 40805: return "big_crystal";
    case 40809: return "rune_rapid";
    case 40810: return "rune_frozen";
    case 40811: return "rune_lock";
    case 40812: return "rune_summon";
    // Unknown items give null, and their view shows no image.
    default: return nullptr;
    }
}
constexpr int kLightSize = 250, kItemSize = 134;
constexpr uint32_t kGrowMs = 500, kRestMs = 1800, kHopsMs = 2000, kGlideMs = 1000;
constexpr uint16_t kHops = 3;
constexpr int kHopRise = 50, kMaxHopAcross = 200;
} // namespace

void FishLayer::ShowItemFlight(uint16_t seat, const clan::Point& from, uint32_t item, uint32_t amount)
{
    // Seats 4 and 5 have no anchor to fly to: the item is handed over at once.
    if (!IsTableSeat(seat)) {
        ReportItemArrival(seat, item, amount);
        return;
    }
    auto flight = std::make_unique<ItemFlight>();
    flight->seat = seat;
    flight->item = item;
    flight->amount = amount;
    const clan::Point target = seatPoint_[seat];

    clan::ImageView* light = flight->light = new clan::ImageView(this);
    light->set_sprite(
        GetSceneResources().GetSprite(item == kItemCrystal ? "ani_crystal_light" : "ani_cannon_patch_light"));
    light->set_accept_input_msg(false);
    light->set_scale_to_fit(false);
    light->set_geometry(clan::Rect(0, 0, kLightSize, kLightSize));
    light->move_to(from, kCentred);
    light->set_visible(false);

    clan::ImageView* view = flight->view = new clan::ImageView(this);
    view->set_scale_to_fit(false);
    view->set_geometry(clan::Rect(0, 0, kItemSize, kItemSize));
    if (const char* name = ItemImageName(item)) view->set_image(GetSceneResources().GetImage(name));
    view->set_accept_input_msg(false);
    view->set_scale(1, 1);
    view->move_to(from, kCentred);
    view->set_visible(true);

    // The hops cover the horizontal gap toward the seat, at most 200 pixels: from x 900 toward 300
    // the gap is 600, so dx is -200.
    const int gap = std::min(std::abs(from.x - target.x), kMaxHopAcross);
    const int dx = from.x > target.x ? -gap : gap;
    // Seats 0 and 1 hop upward, and the others downward.
    const int dy = (seat == 0 || seat == 1) ? -kHopRise : kHopRise;

    auto grow = std::make_shared<Action_Scale<clan::ImageView*>>();
    grow->init(kGrowMs, view, clan::Pointf(0.2f, 0.2f), clan::Pointf(1.0f, 1.0f));
    // The light shows after the 500 ms growth and hides after the 1800 ms rest; then come 2000 ms
    // of three hops and a 1000 ms glide, 5300 ms in all.
    grow->func_done.set([light] { light->set_visible(true); });
    auto rest = std::make_shared<ActionInterval>();
    rest->init_with_duration(kRestMs);
    rest->func_done.set([light] { light->set_visible(false); });
    auto hop = std::make_shared<Action_JumpBy>();
    hop->init(kHopsMs, clan::Pointf(float(dx), float(dy)), dy, kHops);
    auto glide = std::make_shared<Action_MoveTo>();
    // The glide ends with the item's top-left 67 pixels up and left of the seat point, so the item
    // is centred on it.
    glide->init(kGlideMs, clan::Pointf(float(target.x - kItemSize / 2), float(target.y - kItemSize / 2)));
    auto sequence = std::make_shared<Action_Sequence>();
    sequence->init(std::vector<std::shared_ptr<Action>>{grow, rest, hop, glide});
    ItemFlight* key = flight.get();
    sequence->func_done.set([this, key] {
        auto it = std::find_if(itemFlights_.begin(), itemFlights_.end(),
                               [key](const std::unique_ptr<ItemFlight>& f) { return f.get() == key; });
        // A flight already finished by the destructor is no longer listed, so nothing is reported
        // twice.
        if (it == itemFlights_.end()) return;
        // Taken out of the list before finishing, so the report runs with the flight removed.
        std::unique_ptr<ItemFlight> done = std::move(*it);
        itemFlights_.erase(it);
        FinishItemFlight(*done);
        ReportItemArrival(done->seat, done->item, done->amount);
    });
    itemFlights_.push_back(std::move(flight));
    ActionManager::add_action(view, sequence);
}

void FishLayer::UpdateItemFlights(int dt)
{
    for (auto& flight : itemFlights_) {
        clan::Sprite sprite = flight->light->get_sprite();
        // The copy shares the light's animation, so updating it advances the light; it moves only
        // while visible.
        if (flight->light->is_visible() && !sprite.is_null()) sprite.update(dt);
    }
}

void FishLayer::ReportItemArrival(uint16_t seat, uint32_t item, uint32_t amount)
{
    // Cannon patches, crystals and fish gold have their own callbacks. Fish gold is paid as coins
    // with kind kFishGoldThingKind and the flag set, auto fire is reported nowhere, and every
    // other item goes to funcItemArrived_.
    if (item == kItemCannonPatch || item == kItemBigCannonPatch) funcPatchArrived_.invoke(seat, amount);
    else if (item == kItemCrystal) funcCrystalArrived_.invoke(seat, amount);
    else if (item == kItemFishGold) funcCoinsArrived_.invoke(seat, amount, kFishGoldThingKind, true);
    else if (item != kItemAutoFire) funcItemArrived_.invoke(seat, item, amount);
}

void FishLayer::FinishItemFlight(ItemFlight& flight)
{
    for (clan::ImageView** view : {&flight.light, &flight.view}) {
        if (!*view) continue;
        (*view)->remove_from_parent();
        // The pointer is nulled, so finishing the same flight again does nothing.
        delete *view;
        *view = nullptr;
    }
}
