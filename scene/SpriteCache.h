#pragma once
#include <functional>
#include <map>
#include <string>

#include "clan/Sprite.h"

namespace clan {
class GUIComponent;
class ResourceManager;
}

// Master sprites of the scene, loaded once; every caller gets its own clone.
class SpriteCache {
public:
    // Makes one sprite by resource name; an empty sprite when there is none.
    using Loader = std::function<clan::Sprite(const std::string& name)>;

    SpriteCache();

    // Loads the preloaded sets through the view's canvas and the resource manager.
    void Preload(clan::GUIComponent* view, const clan::ResourceManager& resources);
    // The same steps with any loader (the preload's own, or a test's).
    void Preload(const Loader& load);
    // Where requests for sprites not preloaded go; the program's resource manager unless replaced.
    void SetFetcher(Loader fetch) { fetch_ = std::move(fetch); }
    // One sprite straight from the program's resource manager, not cached here.
    clan::Sprite FetchSprite(const std::string& name);

    clan::Sprite& GetFishSprite(clan::Sprite& out, int kind, int state);
    clan::Sprite& GetShadeSprite(clan::Sprite& out, int kind, int state);
    clan::Sprite& GetCannonSprite(clan::Sprite& out, int type);
    clan::Sprite& GetBulletSprite(clan::Sprite& out, int number);
    clan::Sprite& GetBulletStyleSprite(clan::Sprite& out, int number);
    clan::Sprite& GetFishnetSprite(clan::Sprite& out, int type);
    clan::Sprite& GetCoinSprite(clan::Sprite& out, int type);
    clan::Sprite& GetEffectSprite(clan::Sprite& out, int number);

    clan::Sprite& GetLockFishBig(clan::Sprite& out);
    clan::Sprite& GetLockFishBigOther(clan::Sprite& out);
    clan::Sprite& GetLockFishSmall(clan::Sprite& out);
    clan::Sprite& GetFixed(clan::Sprite& out);
    clan::Sprite& GetFreezeScreen(clan::Sprite& out);

private:
    struct SpriteMap {
        const char* pattern;
        bool loop;  // fish and shade masters play in a loop
        std::map<int, clan::Sprite> sprites;
    };

    clan::Sprite& FromMap(clan::Sprite& out, SpriteMap& map, int number);
    clan::Sprite& FromSlot(clan::Sprite& out, const clan::Sprite& slot, const char* name);
    void PreloadMap(const Loader& load, SpriteMap& map, int first, int last);

    SpriteMap fish_, shade_, cannon_, bullet_, bulletStyle_, fishnet_, coin_, effect_;
    clan::Sprite lockFishBig_, lockFishBigOther_, lockFishSmall_, fixed_, freezeScreen_;
    clan::GUIComponent* view_ = nullptr;
    const clan::ResourceManager* resources_ = nullptr;
    Loader fetch_;
};

SpriteCache& GetSpriteCache();
