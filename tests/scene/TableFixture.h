/*
 * Provides TableTest, a fixture that drives a FishLayer with no art or sound on disk. Once per
 * suite it empties the process-wide sprite and outline caches, preloads and fetches sprites from
 * the SpriteSpecs table, and adds centred outlines. It loads the four test paths into the
 * process-wide fish store, but only once per process. Before each test it seeds both random
 * sources, installs SceneResources callbacks that build pictures in memory and record sounds into
 * sounds_, and then builds a GUI root with a fish layer on it. Spawn and Run drive that layer.
 */
#pragma once
// A fish layer on a recording canvas with every picture it names made in
// memory (textures carry their resource names), outlines for fish, bullets
// and nets, and four hand-made paths in the process-wide fish store.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFakes.h"
#include "clan/CrtRand.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/RecordingCanvas.h"
#include "clan/Texture2D.h"
#include "scene/Fish.h"
#include "scene/FishData.h"
#include "scene/FishLayer.h"
#include "scene/FishPath.h"
#include "scene/FishRun.h"
#include "scene/L_Vec2.h"
#include "scene/OutlineCache.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"
#include "support/TempDir.h"

namespace table {

// Paths of the test store.
constexpr int kAcross = 901;  // left to right at y 150, from x 50
constexpr int kDown = 902;    // top to bottom at x 200, from y 20
constexpr int kShort = 903;   // ten pixels at y 100: over at once
constexpr int kCorners = 904; // round the scene's edge, three corners, 1100 pixels
// Scene size in pixels; the GUI root, the layer and the fish store all use it.
constexpr int kWidth = 400, kHeight = 300;

// The texture is one strip of frames cells, each w wide; add_gridclipped_frames cuts it into
// frames of w x h, each shown for delay ms.
inline clan::Sprite NamedSprite(const std::string& name, int frames = 1, int w = 16, int h = 16, int delay = 100)
{
    clan::PixelBuffer pixels(w * frames, h);
    pixels.fill(clan::Color(255, 255, 255, 255));
    clan::Sprite sprite;
    sprite.add_gridclipped_frames(clan::Texture2D(pixels, name), 0, 0, w, h, frames, 1, 0, 0, delay);
    sprite.set_alignment(clan::origin_center);
    // Cannons fire and nets open once; everything else plays on.
    sprite.set_play_loop(name.rfind("cannon", 0) != 0 && name.rfind("fishnet", 0) != 0);
    return sprite;
}

inline clan::Image NamedImage(const std::string& name, int w, int h)
{
    clan::PixelBuffer pixels(w, h);
    pixels.fill(clan::Color(40, 80, 160, 255));
    // TableScreenshotTest checks the drawn background against this colour, 40, 80, 160.
    return clan::Image(clan::Texture2D(pixels, name));
}

// Outlines placed like the pack places them: centred, as the sprites are.
inline clan::CollisionOutline Centred(int w, int h)
{
    clan::CollisionOutline outline = fakes::MakeOutline(w, h);
    outline.set_alignment(clan::origin_center);
    return outline;
}

// Sprites the scene asks for, by name: frame count and size.
struct SpriteSpec {
    int frames, w, h;
};
// The function-local static is built by the lambda on the first call and shared from then on. Any
// name missing from the table gets an empty sprite from the loaders below.
inline const std::map<std::string, SpriteSpec>& SpriteSpecs()
{
    static const std::map<std::string, SpriteSpec> specs = [] {
        std::map<std::string, SpriteSpec> m;
        for (int k = 0; k < 40; ++k) {
            m["fish_normal_" + std::to_string(k)] = {2, 40, 20};
            m["fish_shade_normal_" + std::to_string(k)] = {2, 40, 20};
        }
        for (int i = 0; i < 10; ++i) m["cannon" + std::to_string(i)] = {3, 60, 90};
        for (int i = 0; i < 10; ++i) m["bullet" + std::to_string(i)] = {2, 16, 16};
        for (int i = 0; i < 6; ++i) m["fishnet" + std::to_string(i)] = {5, 60, 60};
        for (int i = 0; i < 4; ++i) m["coin" + std::to_string(i)] = {4, 20, 20};
        m["effect6"] = {2, 200, 100};
        m["effect7"] = {2, 300, 120};
        m["effect3"] = {1, 60, 60};
        m["lockfish_big"] = {1, 50, 50};
        m["lockfish_big_other"] = {1, 50, 50};
        m["lockfish_small"] = {4, 12, 12};
        m["fixed"] = {1, 64, 64};
        m["freeze_screen"] = {1, 64, 64};
        for (const char* p : {"par_bomb", "par_goldingot", "par_rotate", "par_rays", "par_freeze", "par_treasure1",
                              "par_treasure2"})
            m[p] = {1, 8, 8};
        m["light"] = {2, 100, 100};
        m["ripple"] = {2, 200, 200};
        for (const char* p : {"summon_star", "summon_magic_circle", "summon_back_light", "summon_aura",
                              "ani_crystal_light", "ani_cannon_patch_light"})
            m[p] = {1, 100, 100};
        return m;
    }();
    return specs;
}

// Records the names of the effects and music that were asked for and counts stop requests. Setting
// musicWorks to false makes playMusic return 0.
struct Sounds {
    std::vector<std::string> effects, music;
    int stops = 0;
    bool musicWorks = true;
};

class TableTest : public ::testing::Test {
protected:
    // The caches are process-wide: start from empty ones and leave empty ones
    // behind, so the suites of this program do not see each other's fakes.
    static void ResetCaches()
    {
        // The caches are replaced with default-constructed ones, which drops everything the
        // previous suite added.
        GetOutlineCache() = OutlineCache();
        GetSpriteCache() = SpriteCache();
    }
    static void TearDownTestSuite() { ResetCaches(); }

    static void SetUpTestSuite()
    {
        ResetCaches();
        auto loader = [](const std::string& name) {
            auto it = SpriteSpecs().find(name);
            return it == SpriteSpecs().end() ? clan::Sprite()
                                             : NamedSprite(name, it->second.frames, it->second.w, it->second.h);
        };
        GetSpriteCache().Preload(loader);
        // One loader serves both the preload and later on-demand fetches, so every name in
        // SpriteSpecs resolves either way.
        GetSpriteCache().SetFetcher(loader);
        for (int kind = 0; kind < 40; ++kind)
            GetOutlineCache().Add("fish" + std::to_string(kind), {Centred(40, 20)}, 4, 0, 0, 1, 1);
        // The bullet entry has two outlines: 8 x 8, then 16 x 16.
        GetOutlineCache().Add("bullet", {Centred(8, 8), Centred(16, 16)}, 4, 0, 0, 1, 1);
        GetOutlineCache().Add("fishnet1", {Centred(60, 60)}, 4, 0, 0, 1, 1);

        // The fish store is not cleared by ResetCaches, so kinds and paths are built only on the
        // first suite set-up in the process.
        static bool pathsLoaded = false;
        if (!pathsLoaded) {
            pathsLoaded = true;
            GetFishData().BuildKinds();
            // Lengths: kAcross 2000 and kDown 5000. kCorners runs 360 + 220 + 360 + 160 = 1100
            // along its five points.
            std::vector<FishPath*> paths{Path(kAcross, {{50, 150}, {2050, 150}}, 10),
                                         Path(kDown, {{200, 20}, {200, 5020}}, 10),
                                         Path(kShort, {{100, 100}, {110, 100}}, 100),
                                         Path(kCorners, {{20, 40}, {380, 40}, {380, 260}, {20, 260}, {20, 100}}, 100)};
            // The paths are written with PathArchive::Save and read back with LoadPaths, the same
            // route the built path file takes.
            TempDir dir;
            {
                std::ofstream out(dir / "t.path", std::ios::binary);
                // The inner scope closes the stream, so the file is complete before LoadPaths
                // reads it.
                PathArchive::Save(out, paths);
            }
            // The hand-made paths are freed once written; the store works from the copies it
            // loads.
            for (FishPath* p : paths) delete p;
            GetFishData().SetSceneSize(kWidth, kHeight);
            GetFishData().LoadPaths(dir / "t.path");
        }
    }

    // Every node gets the same speed. UpdateLength runs after the last node is added, so the
    // length covers the whole path.
    static FishPath* Path(int id, std::vector<clan::Point> points, int speed)
    {
        auto* path = new FishPath;
        path->SetId(id);
        for (const clan::Point& p : points) {
            auto* node = new PathNode;
            node->SetPosition(p);
            node->SetSpeed(speed);
            path->AddNode(node);
        }
        path->UpdateLength();
        return path;
    }

    void SetUp() override
    {
        clan::CrtSrand(1);
        // Both random sources are seeded before each test, so spawns and effects repeat from run
        // to run.
        L_SeedRandomRange(0);
        SceneResources res;
        res.image = [](const std::string& name) -> clan::Image {
            // Backgrounds other than sceneback3 are 440 x 330, larger than the 400 x 300 scene;
            // sceneback3 falls through to an empty image.
            if (name.rfind("sceneback", 0) == 0 && name != "sceneback3") return NamedImage(name, 440, 330);
            if (name == "scenesplit") return NamedImage(name, 40, 300);
            if (name == "effect_medium_num" || name == "effect_big_num" || name == "floatscore_fishgold_min" ||
                name == "cannontimesnumber")
                return NamedImage(name, 120, 16);
            if (name.rfind("rune_", 0) == 0 || name.rfind("big_", 0) == 0 || name.rfind("mission_", 0) == 0)
                return NamedImage(name, 60, 60);
            // Any name not matched above gets an empty image.
            return clan::Image();
        };
        res.sprite = [](const std::string& name) {
            auto it = SpriteSpecs().find(name);
            return it == SpriteSpecs().end() ? clan::Sprite()
                                             : NamedSprite(name, it->second.frames, it->second.w, it->second.h);
        };
        // The callbacks hold a pointer to this test's sounds_, so tests can read what was played.
        Sounds* s = &sounds_;
        res.playEffect = [s](const std::string& n) { s->effects.push_back(n); return 1u; };
        res.playMusic = [s](const std::string& n) {
            s->music.push_back(n);
            return s->musicWorks ? 1u : 0u;
        };
        res.stopMusic = [s] { ++s->stops; };
        // The resources are installed before the layer is built and LoadScene runs.
        SetSceneResources(res);

        manager_ = std::make_unique<clan::GUIManager>(canvas_);
        root_ = std::make_unique<clan::GUIComponent>(manager_.get(), clan::Rect(0, 0, kWidth, kHeight));
        layer_ = new FishLayer(root_.get());
        layer_->set_id("fishlayer");
        layer_->set_geometry(clan::Rect(0, 0, kWidth, kHeight));
        layer_->LoadScene();
        GetFishData().SetSceneSize(kWidth, kHeight);
    }

    void TearDown() override
    {
        // The root is dropped first and the scene resources are cleared afterwards.
        root_.reset();
        SetSceneResources(SceneResources());
    }

    // Spawns one fish now (delay 0) and lets its first update pass.
    FishLayer::FishPtr Spawn(uint32_t id, int kind, int path = kAcross, clan::Point offset = {})
    {
        // Delay 0 and group -1, with no mirroring.
        layer_->OnFishSpawn(id, kind, path, FishData::kNoMirror, offset, 0, -1);
        layer_->Update(1);
        return layer_->GetFishById(id);
    }

    void Run(int frames, int dt = 16)
    {
        // Each frame advances the layer by dt ms; Run(63) with the default comes to 1008 ms.
        for (int i = 0; i < frames; ++i) layer_->Update(dt);
    }

    clan::RecordingCanvas canvas_{clan::Size(kWidth, kHeight)};
    std::unique_ptr<clan::GUIManager> manager_;
    std::unique_ptr<clan::GUIComponent> root_;
    FishLayer* layer_ = nullptr;
    Sounds sounds_;
};

} // namespace table
