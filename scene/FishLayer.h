#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Point.h"
#include "clan/Sprite.h"
#include "net/tagCatchFish.h"
#include "scene/ExplosionPreset.h"
#include "scene/SummonEffect.h"

namespace clan {
class ImageView;
}
class ActionSprite;
class BulletEx;
class CoinGroup;
class FishRun;
class Fishnet;
class ScaleScore;

// One queued fish of a spawn message.
struct SpawnRecord {
    uint32_t id = 0;
    int32_t kind = 0;
    int32_t path = 0;
    int32_t transform = 0;
    clan::Point offset;
    int32_t delay = 0;
    int16_t mark = -1;
    // When its message came, on the layer's clock (with `timed` set): after
    // the table has stood still, a new record counts down from then, not
    // from the start of the frame.
    bool timed = false;
    uint32_t arrival = 0;
};

// A big-catch banner.
struct BannerEffect {
    uint32_t type = 0;
    clan::Sprite effect;
    clan::Sprite light;
    clan::Rectf rect;
    int32_t number = 0;
    clan::Point anchor;
    int32_t remaining = 2500;
};

// Frost over the screen while fish are frozen, with a marker at the point of use.
struct FreezeOverlay {
    int32_t remaining = 0;
    int32_t delay = 1500;
    clan::Point point;
    std::shared_ptr<ActionSprite> marker;
    clan::Sprite screen;
};

// The sea of the table screen: fish, bullets, nets, coins, pop-ups, banners,
// explosions, freeze and summon effects, lock marks and the screen shake.
// The game view feeds it and calls Update once per frame before repainting.
class FishLayer : public clan::GUIComponent {
public:
    static constexpr int kSeatTables = 4;
    static constexpr int kViewSeats = 6;
    static constexpr int kParticlePoolSize = 15000;

    using FishPtr = std::shared_ptr<FishRun>;
    using BulletPtr = std::shared_ptr<BulletEx>;
    using CoinGroupPtr = std::shared_ptr<CoinGroup>;

    explicit FishLayer(clan::GUIComponent* parent);
    ~FishLayer() override;

    // --- Scene ---
    void LoadScene();
    void SetScene(uint32_t index);
    void BeginSceneSwitch(uint32_t index);
    void SetMusicVolume(float volume);
    void Clear();

    // --- Fish ---
    // `waited`: how long the message waited before it got here, in ms.
    void OnFishSpawn(uint32_t id, int32_t kind, int32_t path, int32_t transform, clan::Point offset, uint32_t delay,
                     int16_t group, uint32_t waited = 0);
    // The program's clock in ms, which spawn messages are timed on; without
    // one every record counts down by the frames alone.
    void SetClock(std::function<uint32_t()> now) { clock_ = std::move(now); }
    FishPtr GetFishById(uint32_t id) const;

    // --- Bullets ---
    BulletPtr AddBullet(uint32_t id, int32_t spriteNumber, int32_t level, int32_t netKind, float speed, float angle,
                        const clan::Pointf& start, int32_t specialKind, bool own);
    BulletPtr AddLockedBullet(uint32_t id, int32_t spriteNumber, int32_t level, int32_t netKind, float speed,
                              float angle, const clan::Pointf& start, bool locked, uint32_t targetId,
                              int32_t specialKind, bool own);
    int32_t TestEdges(const clan::Rectf& rect) const;
    int CountSeatBullets(int seat) const;
    bool HasNoBullets() const { return freeBullets_.empty() && lockedBullets_.empty(); }

    // --- Hits and catches ---
    std::shared_ptr<Fishnet> AddFishnet(int32_t netKind, const clan::Point& point);
    void CollectFishInNet(const std::shared_ptr<Fishnet>& net, std::vector<uint32_t>& ids, FishPtr& firstMarked) const;
    void CollectFishById(uint32_t id, std::vector<uint32_t>& ids, FishPtr& firstMarked) const;
    void CollectFishOfKind(const FishPtr& fish, std::vector<uint32_t>& ids) const;
    void OnCatchFish(uint16_t seat, const clan::Point& bannerPoint, const clan::Point& coinTarget,
                     const std::vector<tagCatchFish>& catches, uint32_t total, uint32_t unit);
    void OnFishDeath(clan::Point position, int32_t kind);
    void ShowBanner(const clan::Point& point, int32_t number, uint32_t type);
    void ShowItemFlight(uint16_t seat, const clan::Point& from, uint32_t item, uint32_t amount);
    void StartCoinFlight(uint16_t seat, int32_t kind, const clan::Point& from, const clan::Point& to, int32_t score);
    void AddCoinGroup(const CoinGroupPtr& group, uint16_t seat);
    void OnCoinsArrived(CoinGroup* group, uint16_t seat);
    void ShowScorePopup(int32_t score, const clan::Point& point);

    // --- Locking ---
    void SetLockMode(bool on);
    bool GetLockMode() const { return lockMode_; }
    void SetSeatTarget(int seat, const FishPtr& fish);
    bool HasSeatTarget(int seat) const;
    uint32_t GetSeatTargetId(int seat) const;
    clan::Point GetSeatTargetPosition(int seat) const;
    // Told the own seat's target id (0 for none) on every change; the view
    // binds the fish-game client's lock request here.
    void SetLockListener(std::function<void(uint32_t)> listener) { lockListener_ = std::move(listener); }
    FishPtr PickLockTarget();
    clan::Sprite GetOwnLockMark() const { return lockBig_; }
    clan::Sprite GetOtherLockMark() const { return lockBigOther_; }
    void SetOwnLockMark(const clan::Sprite& sprite) { lockBig_ = sprite; }
    void SetOtherLockMark(const clan::Sprite& sprite) { lockBigOther_ = sprite; }

    // --- Effects ---
    void SetEffectsDisabled(bool disabled) { effectsDisabled_ = disabled; }
    void FreezeFish(const clan::Point& point, int32_t time);
    void StartSummon(uint16_t seat, uint32_t id, int16_t kind, int32_t path, int16_t transform, int16_t offsetX,
                     int16_t offsetY, int32_t delay, int16_t group, const clan::Point& position);
    void TriggerExplosion(uint32_t type, const clan::Point& point);

    // --- Seats ---
    void SetSelfSeat(int seat);
    int GetSelfSeat() const { return selfSeat_; }
    void SetSeatPoint(int seat, const clan::Point& point);
    int32_t GetSeatBulletCount(int seat) const;
    int32_t GetSeatCoinCount(int seat) const;

    // --- Frame ---
    void Update(int dt);
    void Render(clan::Canvas& canvas, const clan::Rect& clip);

    // --- Callbacks to the game view ---
    clan::Callback<void(BulletPtr)>& FuncBulletHit() { return funcBulletHit_; }
    clan::Callback<void(uint16_t, uint32_t, int32_t, bool)>& FuncCoinsArrived() { return funcCoinsArrived_; }
    clan::Callback<void(uint16_t, uint32_t)>& FuncPatchArrived() { return funcPatchArrived_; }
    clan::Callback<void(uint16_t, uint32_t)>& FuncCrystalArrived() { return funcCrystalArrived_; }
    clan::Callback<void(uint16_t, uint32_t, uint32_t)>& FuncItemArrived() { return funcItemArrived_; }
    clan::Callback<void(uint16_t)>& FuncSeatWithoutBullets() { return funcSeatWithoutBullets_; }

    // --- State, for the view's frame update and for tests ---
    const std::list<FishPtr>& GetFish() const { return fish_; }
    const std::list<FishPtr>& GetDyingFish() const { return dyingFish_; }
    const std::list<BulletPtr>& GetFreeBullets() const { return freeBullets_; }
    const std::list<BulletPtr>& GetLockedBullets() const { return lockedBullets_; }
    const std::list<std::shared_ptr<Fishnet>>& GetNets() const { return nets_; }
    const std::list<CoinGroupPtr>& GetCoinGroups() const { return coinGroups_; }
    const std::list<SpawnRecord>& GetSpawnQueue() const { return spawnQueue_; }
    const std::list<BannerEffect>& GetBanners() const { return banners_; }
    const std::list<FreezeOverlay>& GetFreezeOverlays() const { return freezeOverlays_; }
    const std::list<std::shared_ptr<ScaleScore>>& GetScorePopups() const { return scorePopups_; }
    const std::map<uint16_t, ExplosionPreset>& GetExplosionPresets() const { return presets_; }
    const SummonEffect& GetSummon(int seat) const { return summons_[seat]; }
    size_t GetItemFlightCount() const { return itemFlights_.size(); }
    int32_t GetSwitchCounter() const { return switchCounter_; }
    bool IsTideRunning() const { return tideRunning_; }
    int32_t GetTideLineX() const { return tideLineX_; }
    uint32_t GetSceneIndex() const { return sceneIndex_; }
    int32_t GetShakeStep() const { return shakeStep_; }
    clan::Point GetShakeOffset() const { return shakeOffset_; }

    // Scene steps (public for the view's handlers and for tests).
    void BeginTide();
    void EndTide();
    void PlaySceneMusic();
    void StartShake();
    void StopShake();
    void ApplyShakeStep(int n);
    void ShakeForKind(int32_t kind);
    void BuildExplosionPreset(uint16_t type);
    void TestCollisions();

private:
    struct ItemFlight;

    void OnInputMessage(clan::GUIMessage& message);
    void UpdateSteps(int dt);
    void UpdateSpawnQueue(int dt);
    void UpdateFish(int dt);
    void UpdateSwitch(int dt);
    void UpdateTide(int dt);
    void UpdateShake(int dt);
    void UpdateFreezeOverlays(int dt);
    void UpdateLockUpkeep();
    void UpdateItemFlights(int dt);
    void FinishItemFlight(ItemFlight& flight);
    void ReportItemArrival(uint16_t seat, uint32_t item, uint32_t amount);
    void DrawLockChains(clan::Canvas& canvas);
    void SortFishForDrawing();
    bool InsideLayer(const clan::Pointf& p) const;
    static bool IsTableSeat(int seat) { return seat >= 0 && seat < kSeatTables; }

    std::list<SpawnRecord> spawnQueue_;
    std::function<uint32_t()> clock_;
    // Fish spawned by this frame's spawn step after the table stood still,
    // with the time each has been due: what they swim in their first frame.
    std::vector<std::pair<const FishRun*, int32_t>> overdue_;
    std::list<FishPtr> fish_;
    std::list<FishPtr> dyingFish_;
    std::list<BulletPtr> freeBullets_;
    std::list<std::shared_ptr<Fishnet>> nets_;
    std::list<CoinGroupPtr> coinGroups_;
    std::list<BannerEffect> banners_;
    std::list<BulletPtr> lockedBullets_;
    std::map<uint16_t, ExplosionPreset> presets_;
    std::list<FreezeOverlay> freezeOverlays_;

    clan::Callback<void(BulletPtr)> funcBulletHit_;
    clan::Callback<void(uint16_t, uint32_t, int32_t, bool)> funcCoinsArrived_;
    clan::Callback<void(uint16_t, uint32_t)> funcPatchArrived_;
    clan::Callback<void(uint16_t, uint32_t)> funcCrystalArrived_;
    clan::Callback<void(uint16_t, uint32_t, uint32_t)> funcItemArrived_;
    clan::Callback<void(uint16_t)> funcSeatWithoutBullets_;

    int32_t switchCounter_ = 0;
    bool tideRunning_ = false;
    uint32_t sceneIndex_ = 0;
    int32_t tideLineX_ = 0;
    int32_t stepTimer_ = 0;
    // Bumped whenever the lists are emptied: a walk that called out to the
    // game view checks it before it takes another step.
    uint32_t clears_ = 0;
    clan::Image background_, nextBackground_, split_, mediumDigits_, bigDigits_;
    std::vector<clan::Sprite> rippleTiles_;
    int32_t shakeStep_ = -1;
    int32_t shakeTimer_ = 0;
    clan::Point shakeOffset_;
    int32_t width_ = 0, height_ = 0;
    int32_t chainSpacing_ = 100;
    clan::Sprite lockBig_, lockBigOther_, lockSmall_;
    clan::Sprite parBomb_, parGoldIngot_, parRotate_, parRays_, parFreeze_, parTreasure1_, parTreasure2_;
    std::list<std::shared_ptr<ScaleScore>> scorePopups_;
    std::list<std::unique_ptr<ItemFlight>> itemFlights_;
    std::function<void(uint32_t)> lockListener_;
    int16_t selfSeat_ = -1;
    // A clear or reload asked for by a callback while Update walks the lists
    // waits for the end of that Update.
    bool updating_ = false;
    bool clearPending_ = false;
    bool loadPending_ = false;
    bool effectsDisabled_ = false;
    bool lockMode_ = false;

    FishPtr seatTarget_[kSeatTables];
    clan::Point seatPoint_[kSeatTables];
    int32_t ownBullets_[kSeatTables] = {};
    int32_t coinFlights_[kSeatTables] = {};
    SummonEffect summons_[kSeatTables];
};

// The named descendant as the fish layer; throws "Cannot find FishLayer named item: %1".
FishLayer* FindFishLayer(clan::GUIComponent* view, const std::string& name);
