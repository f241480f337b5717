#pragma once
// The sea the table benches draw: stand-in pictures (plain shapes, one
// texture each), fish and bullet outlines and wavy paths, and the table's
// fish layer on it. Every run builds the same sea.
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchTable.h"
#include "clan/CollisionOutline.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "scene/FishData.h"
#include "scene/FishLayer.h"
#include "scene/OutlineCache.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"

namespace benchtable {

constexpr int kWidth = 1280, kHeight = 734;
constexpr int kPaths = 20;

// Every texture the sea uses, by name (a bench may replay a frame with them).
inline std::map<std::string, clan::Texture2D>& Textures()
{
    static std::map<std::string, clan::Texture2D> textures;
    return textures;
}

inline clan::Texture2D MakeTexture(const std::string& name, int w, int h, clan::Color color)
{
    auto it = Textures().find(name);
    if (it != Textures().end()) return it->second;
    clan::PixelBuffer pixels(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
            pixels.set_pixel(x, y, dx * dx + dy * dy <= 1 ? color : clan::Color(0, 0, 0, 0));
        }
    clan::Texture2D texture(pixels, name);
    Textures()[name] = texture;
    return texture;
}

inline clan::Sprite MakeSprite(const std::string& name, int frames, int w, int h, clan::Color color)
{
    clan::Sprite s;
    s.add_gridclipped_frames(MakeTexture(name, w * frames, h, color), 0, 0, w, h, frames, 1, 0, 0, 100);
    s.set_alignment(clan::origin_center);
    s.set_play_loop(name.rfind("fishnet", 0) != 0);
    return s;
}

inline clan::Sprite SpriteByName(const std::string& name)
{
    if (name.rfind("fish_normal_", 0) == 0 || name.rfind("fish_shade_", 0) == 0) {
        const int kind = std::atoi(name.c_str() + name.find_last_of('_') + 1);
        const int len = 48 + kind * 3;
        return MakeSprite(name, 4, len, len / 2,
                          name[5] == 's' ? clan::Color(0, 0, 0, 90) : clan::Color(80 + kind * 4, 200, 120, 255));
    }
    if (name.rfind("bullet", 0) == 0) return MakeSprite(name, 2, 24, 24, clan::Color(255, 240, 160, 255));
    if (name.rfind("coin", 0) == 0) return MakeSprite(name, 8, 40, 40, clan::Color(255, 215, 0, 255));
    if (name.rfind("par_", 0) == 0) return MakeSprite(name, 1, 32, 32, clan::Color(255, 200, 120, 255));
    if (name.rfind("fishnet", 0) == 0) return MakeSprite(name, 6, 140, 140, clan::Color(180, 220, 255, 160));
    if (name.rfind("lockfish", 0) == 0 || name.rfind("effect", 0) == 0)
        return MakeSprite(name, 4, 40, 40, clan::Color(255, 80, 80, 255));
    return clan::Sprite();
}

inline clan::CollisionOutline Polygon(float rx, float ry, int points)
{
    clan::Contour c;
    for (int i = 0; i < points; ++i) {
        const float a = float(i) * 6.2831853f / float(points);
        c.points.push_back({rx + rx * std::cos(a), ry + ry * std::sin(a)});
    }
    clan::CollisionOutline o({c}, clan::Size(int(2 * rx), int(2 * ry)));
    o.set_alignment(clan::origin_center);
    return o;
}

inline void SetUpSea()
{
    SceneResources res;
    res.sprite = SpriteByName;
    res.image = [](const std::string& name) {
        if (name == "sceneback0") return clan::Image(MakeTexture(name, 1320, 764, clan::Color(30, 90, 150, 255)));
        if (name == "floatscore_fishgold_min") return clan::Image(MakeTexture(name, 288, 32, clan::Color(255, 240, 160, 255)));
        return clan::Image();
    };
    SetSceneResources(res);
    GetSpriteCache().Preload(SpriteByName);
    GetSpriteCache().SetFetcher(SpriteByName);
    for (int kind = 0; kind < 40; ++kind) {
        const float len = 48.f + kind * 3.f;
        std::vector<clan::CollisionOutline> frames;
        for (int f = 0; f < 4; ++f) frames.push_back(Polygon(len / 2 * 0.8f, len / 4 * 0.8f, 24));
        GetOutlineCache().Add("fish" + std::to_string(kind), frames, 4, 0, 0, 1, 1);
    }
    GetOutlineCache().Add("bullet", {Polygon(5, 8, 8), Polygon(8, 11, 8)}, 4, 0, 0, 1, 1);
    GetOutlineCache().Add("fishnet1", {Polygon(60, 60, 16)}, 4, 0, 0, 1, 1);

    GetFishData().BuildKinds();
    // Rows 60 to 550, 20 pixels a second.
    LoadWavyPaths({kPaths, -200, 60, 60, 24, 30, 150.0, [](int) { return 20; }}, kWidth, kHeight);
}

// The table's fish layer as the game view sets it up: scene 0, own seat 0,
// the four cannons along the bottom.
inline FishLayer* NewTableLayer(clan::GUIComponent& root)
{
    auto* layer = new FishLayer(&root);
    layer->set_geometry(clan::Rect(0, 0, kWidth, kHeight));
    layer->LoadScene();
    layer->SetScene(0);
    layer->SetSelfSeat(0);
    for (int s = 0; s < 4; ++s) layer->SetSeatPoint(s, {200 + s * 300, 720});
    return layer;
}

// The sea of a busy table (fish and bullets kept topped up), updated and
// drawn to a recording canvas a frame at a time, as the benches that put the
// browser beside the table run it. Its frame is lighter than the client's,
// which draws through SDL, so whatever the browser takes from a frame weighs
// more here.
class BusySea {
public:
    static constexpr int kFish = 300, kBullets = 120;

    BusySea() : manager_(canvas_), root_(&manager_, clan::Rect(0, 0, kWidth, kHeight)), layer_(NewTableLayer(root_)) {}
    void Frame(int ms)
    {
        TopUpCrowd(*layer_, kFish, kPaths, kBullets, [](int i) { return i % 4 == 0; });
        layer_->Update(ms);
        canvas_.clear_records();
        layer_->Render(canvas_, layer_->get_size_rect());
    }

private:
    clan::RecordingCanvas canvas_{clan::Size(kWidth, kHeight)};
    clan::GUIManager manager_;
    clan::GUIComponent root_;
    FishLayer* layer_;  // the root's child
};

} // namespace benchtable
