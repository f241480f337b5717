/*
 * Keeps master sprites in numbered maps, with names built from a pattern holding %1, and in five
 * named slots, and hands callers clones through their out parameter. Preload fills the maps over
 * fixed number ranges through a loader, storing empty entries for failures; a later request for a
 * number with no entry goes to the fetcher and, if that yields a sprite, it is stored. Slot
 * requests that find the slot empty fetch each time without storing. Load failures that throw
 * clan::Exception are logged and become empty sprites.
 */
#include "scene/SpriteCache.h"

#include "clan/Exception.h"
#include "clan/GUIComponent.h"
#include "clan/ResourceManager.h"
#include "clan/StringFormat.h"
#include "scene/FishTables.h"
#include "base/DebugLog.h"
#include "scene/SceneResources.h"

namespace {
constexpr int kDyingState = 1;
const char kLockFishBig[] = "lockfish_big";
const char kLockFishBigOther[] = "lockfish_big_other";
const char kLockFishSmall[] = "lockfish_small";
const char kFixed[] = "fixed";
const char kFreezeScreen[] = "freeze_screen";

std::string NameOf(const char* pattern, int number)
{
    // Replaces only the first %1: pattern cannon%1 with 3 gives cannon3, and a pattern without %1
    // comes back unchanged.
    std::string name(pattern);
    const auto at = name.find("%1");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(number));
    return name;
}

// Runs one preload step; a failure is logged and the preload goes on.
template <class Step>
void Guarded(Step step)
{
    // Exceptions other than clan::Exception pass through and end the preload.
    try {
        step();
    } catch (const clan::Exception& e) {
        DebugLog(e.get_message());
    }
}
} // namespace

SpriteCache::SpriteCache()
    : fish_{"fish_normal_%1", true, {}}, shade_{"fish_shade_normal_%1", true, {}}, cannon_{"cannon%1", false, {}},
      bullet_{"bullet%1", false, {}}, bulletStyle_{"bullet%1", false, {}}, fishnet_{"fishnet%1", false, {}},
      coin_{"coin%1", false, {}}, effect_{"effect%1", false, {}},
      fetch_([](const std::string& name) { return GetSceneResources().GetSprite(name); })
{
}

void SpriteCache::Preload(clan::GUIComponent* view, const clan::ResourceManager& resources)
{
    // A null view leaves the cache untouched; otherwise both pointers are stored and read by the
    // loader on each load it makes.
    if (!view) return;
    view_ = view;
    resources_ = &resources;
    Preload([this](const std::string& name) {
        return clan::Sprite::resource(view_->get_canvas(), name, *resources_);
    });
}

void SpriteCache::Preload(const Loader& load)
{
    fish_.sprites.clear();
    shade_.sprites.clear();
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        // One guard covers both maps for a kind, so a throw on the fish sprite also skips that
        // kind's shade; a null sprite leaves no entry, so that kind is fetched on request.
        Guarded([&] {
            for (SpriteMap* map : {&fish_, &shade_}) {
                clan::Sprite sprite = load(NameOf(map->pattern, kind));
                if (sprite.is_null()) continue;
                sprite.set_play_loop(true);
                map->sprites[kind] = sprite;
            }
        });
    }

    freezeScreen_ = clan::Sprite();
    Guarded([&] { freezeScreen_ = load(kFreezeScreen); });

    PreloadMap(load, cannon_, 0, 9);
    PreloadMap(load, bullet_, 0, 6);
    // bullet_ and bulletStyle_ share the pattern bullet%1, so number 6 is loaded into both.
    PreloadMap(load, bulletStyle_, 6, 9);
    PreloadMap(load, fishnet_, 0, 5);
    PreloadMap(load, coin_, 0, 3);
    PreloadMap(load, effect_, 6, 7);

    // Each slot is emptied first so a failed load leaves it empty rather than holding an earlier
    // sprite.
    for (auto slot : {std::make_pair(&lockFishBig_, kLockFishBig), std::make_pair(&lockFishBigOther_, kLockFishBigOther),
                      std::make_pair(&lockFishSmall_, kLockFishSmall)}) {
        *slot.first = clan::Sprite();
        Guarded([&] { *slot.first = load(slot.second); });
    }
}

void SpriteCache::PreloadMap(const Loader& load, SpriteMap& map, int first, int last)
{
    map.sprites.clear();
    for (int number = first; number <= last; ++number) {
        // A failed number keeps its empty entry: later requests do not retry it.
        map.sprites[number] = clan::Sprite();
        Guarded([&] {
            clan::Sprite sprite = load(NameOf(map.pattern, number));
            if (!sprite.is_null()) map.sprites[number] = sprite;
        });
    }
}

clan::Sprite SpriteCache::FetchSprite(const std::string& name)
{
    return fetch_ ? fetch_(name) : clan::Sprite();
}

clan::Sprite& SpriteCache::FromMap(clan::Sprite& out, SpriteMap& map, int number)
{
    out = clan::Sprite();
    auto it = map.sprites.find(number);
    if (it != map.sprites.end()) {
        // A stored empty entry from a failed preload answers empty without fetching.
        if (!it->second.is_null()) out = it->second.clone();
        return out;
    }
    try {
        clan::Sprite sprite = FetchSprite(NameOf(map.pattern, number));
        if (!sprite.is_null()) {
            // Only a non-null result is stored, so a name that yields nothing is fetched again on
            // every request.
            if (map.loop) sprite.set_play_loop(true);
            map.sprites[number] = sprite;
            out = sprite.clone();
        }
    } catch (const clan::Exception& e) {
        DebugLog(e.get_message());
    }
    return out;
}

clan::Sprite& SpriteCache::FromSlot(clan::Sprite& out, const clan::Sprite& slot, const char* name)
{
    // No preload step fills fixed_, so GetFixed takes the fetch path on each call.
    out = clan::Sprite();
    if (!slot.is_null()) {
        out = slot.clone();
        return out;
    }
    try {
        clan::Sprite sprite = FetchSprite(name);
        if (!sprite.is_null()) out = sprite.clone();
    } catch (const clan::Exception& e) {
        DebugLog(e.get_message());
    }
    return out;
}

clan::Sprite& SpriteCache::GetFishSprite(clan::Sprite& out, int kind, int state)
{
    // State 1 (kDyingState) answers an empty sprite whatever the kind.
    if (state == kDyingState) return out = clan::Sprite();
    return FromMap(out, fish_, kind);
}

clan::Sprite& SpriteCache::GetShadeSprite(clan::Sprite& out, int kind, int state)
{
    if (state == kDyingState) return out = clan::Sprite();
    return FromMap(out, shade_, kind);
}

clan::Sprite& SpriteCache::GetCannonSprite(clan::Sprite& out, int type) { return FromMap(out, cannon_, type); }
clan::Sprite& SpriteCache::GetBulletSprite(clan::Sprite& out, int number) { return FromMap(out, bullet_, number); }
clan::Sprite& SpriteCache::GetBulletStyleSprite(clan::Sprite& out, int number)
{
    return FromMap(out, bulletStyle_, number);
}
clan::Sprite& SpriteCache::GetFishnetSprite(clan::Sprite& out, int type) { return FromMap(out, fishnet_, type); }
clan::Sprite& SpriteCache::GetCoinSprite(clan::Sprite& out, int type) { return FromMap(out, coin_, type); }
clan::Sprite& SpriteCache::GetEffectSprite(clan::Sprite& out, int number) { return FromMap(out, effect_, number); }

clan::Sprite& SpriteCache::GetLockFishBig(clan::Sprite& out) { return FromSlot(out, lockFishBig_, kLockFishBig); }
clan::Sprite& SpriteCache::GetLockFishBigOther(clan::Sprite& out)
{
    return FromSlot(out, lockFishBigOther_, kLockFishBigOther);
}
clan::Sprite& SpriteCache::GetLockFishSmall(clan::Sprite& out) { return FromSlot(out, lockFishSmall_, kLockFishSmall); }
clan::Sprite& SpriteCache::GetFixed(clan::Sprite& out) { return FromSlot(out, fixed_, kFixed); }
clan::Sprite& SpriteCache::GetFreezeScreen(clan::Sprite& out) { return FromSlot(out, freezeScreen_, kFreezeScreen); }

SpriteCache& GetSpriteCache()
{
    // Allocated once and never deleted, so no destructor runs at exit.
    static SpriteCache* cache = new SpriteCache;  // lives to the end of the process
    return *cache;
}
