/*
 * Tests SpriteCache through two CountingLoader fakes: one is handed to Preload, the other is
 * installed with SetFetcher for on-demand loads. The tests read the fakes' call counts to tell
 * which names came from the preload, which were fetched, and which are asked for again. They cover
 * fish sprites handed out as independently animating, looping copies; the differing retry rules of
 * the separate sprite maps; and a preload that keeps going after a throw and, when run a second
 * time, replaces earlier entries.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SceneFakes.h"
#include "clan/Exception.h"
#include "scene/SpriteCache.h"

namespace {
// Loader and fetcher share one counting fake; the cache holds copies of the wrappers.
struct CacheWithFakes {
    fakes::CountingLoader preload, fetch;
    SpriteCache cache;
    CacheWithFakes()
    {
        // Both lambdas capture this, so the cache calls into this object's fakes; a copy of the
        // object would still call the original's.
        cache.SetFetcher([this](const std::string& n) { return fetch(n); });
    }
    void Preload()
    {
        cache.Preload([this](const std::string& n) { return preload(n); });
    }
};
} // namespace

TEST(SpriteCache, PreloadedSpritesAreClonedAndFishLoop)
{
    CacheWithFakes f;
    f.preload.frames = {{"fish_normal_5", 3}, {"fish_shade_normal_5", 3}, {"coin2", 2}, {"lockfish_small", 1}};
    f.Preload();
    clan::Sprite a, b;
    f.cache.GetFishSprite(a, 5, 0);
    f.cache.GetFishSprite(b, 5, 0);
    ASSERT_FALSE(a.is_null());
    // Two requests for the same kind give two distinct sprites, not one shared sprite.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.is_play_loop());
    a.update(150);
    // MakeSprite sets a frame delay of 100 ms, so 150 ms passes one delay and lands on frame 1.
    EXPECT_EQ(a.get_current_frame(), 1);
    EXPECT_EQ(b.get_current_frame(), 0) << "each fish animates on its own";

    // A dying fish gets no body, cached or not.
    EXPECT_TRUE(f.cache.GetFishSprite(a, 5, 1).is_null());
    EXPECT_TRUE(f.cache.GetShadeSprite(a, 5, 1).is_null());

    EXPECT_FALSE(f.cache.GetCoinSprite(a, 2).is_null());
    EXPECT_FALSE(f.cache.GetLockFishSmall(a).is_null());
    // Every sprite above came from the preload, so the fetcher was never called.
    EXPECT_EQ(f.fetch.calls.size(), 0u);
}

TEST(SpriteCache, RetryRulesDifferBetweenMaps)
{
    CacheWithFakes f;
    f.preload.frames = {{"fish_normal_1", 1}};
    f.preload.throwFor = "cannon3";
    // The preload loader throws for cannon3; the test expects Preload to carry on and leave an
    // empty entry for it.
    f.Preload();
    f.fetch.frames = {{"cannon3", 1}, {"fish_normal_7", 2}, {"effect2", 1}, {"fixed", 1}};

    struct Case {
        const char* what;
        std::function<clan::Sprite&(SpriteCache&, clan::Sprite&)> get;
        const char* name;
        bool empty;
        int fetchesAfterTwo;
    };
    // Each case is read twice and then the fetcher's count for its name is checked. For example,
    // fish 9 is in neither fake's map, so both reads are empty and both reach the fetcher, which
    // gives 2.
    const Case cases[] = {
        // A failed preload keeps an empty entry: no second try.
        {"failed cannon", [](SpriteCache& c, clan::Sprite& s) -> clan::Sprite& { return c.GetCannonSprite(s, 3); },
         "cannon3", true, 0},
        // Not preloaded: fetched once, then served from the map.
        {"effect 2", [](SpriteCache& c, clan::Sprite& s) -> clan::Sprite& { return c.GetEffectSprite(s, 2); },
         "effect2", false, 1},
        {"fish 7", [](SpriteCache& c, clan::Sprite& s) -> clan::Sprite& { return c.GetFishSprite(s, 7, 0); },
         "fish_normal_7", false, 1},
        // A fish kind that failed is asked for again every time.
        {"missing fish", [](SpriteCache& c, clan::Sprite& s) -> clan::Sprite& { return c.GetFishSprite(s, 9, 0); },
         "fish_normal_9", true, 2},
        // The freeze marker is never kept.
        {"fixed", [](SpriteCache& c, clan::Sprite& s) -> clan::Sprite& { return c.GetFixed(s); }, "fixed", false, 2},
    };
    for (const Case& c : cases) {
        clan::Sprite s;
        EXPECT_EQ(c.get(f.cache, s).is_null(), c.empty) << c.what;
        EXPECT_EQ(c.get(f.cache, s).is_null(), c.empty) << c.what;
        EXPECT_EQ(f.fetch.Calls(c.name), c.fetchesAfterTwo) << c.what;
    }
    clan::Sprite fetchedFish;
    // A fish sprite that came through the fetcher loops just as preloaded ones do.
    EXPECT_TRUE(f.cache.GetFishSprite(fetchedFish, 7, 0).is_play_loop());
}

TEST(SpriteCache, PreloadGoesOnAfterAFailureAndStartsAfresh)
{
    CacheWithFakes f;
    f.preload.frames = {{"fish_shade_normal_2", 1}, {"fish_normal_3", 1}, {"fish_shade_normal_3", 1}};
    f.preload.throwFor = "fish_normal_2";
    f.Preload();
    // The body of kind 2 throws, so its shade is never requested, even though the loader has
    // frames for it.
    EXPECT_EQ(f.preload.Calls("fish_shade_normal_2"), 0) << "a failed body skips its shade";
    EXPECT_EQ(f.preload.Calls("fish_normal_39"), 1);
    // The count of 2 is the loader's own calls for one name, made once for each of the two maps.
    EXPECT_EQ(f.preload.Calls("bullet6"), 2) << "the bullet and bullet style maps both load number 6";
    EXPECT_EQ(f.preload.Calls("fixed"), 0);
    clan::Sprite s;
    // Kind 3 comes after the failed kind 2 and still loads.
    EXPECT_FALSE(f.cache.GetShadeSprite(s, 3, 0).is_null());

    // With no frames left, the loader answers every name with an empty sprite.
    f.preload.frames.clear();
    f.Preload();
    // Kind 3's shade was non-empty after the first preload, so an empty result here shows the
    // second preload overwrote it.
    EXPECT_TRUE(f.cache.GetShadeSprite(s, 3, 0).is_null()) << "the second preload replaced the entries";
}
