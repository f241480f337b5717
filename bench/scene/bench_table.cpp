// One frame of a crowded table: 300 fish, 120 bullets, 20 coin groups and 5
// explosions drawing from the 15,000-particle pool. The update is timed alone;
// the draw through the SDL back end is compared with the same quads sent with
// raw SDL_RenderGeometry calls (read back from a recording of the frame).
// Then how the update grows: fish and bullets alone at 300, 600 and 1,200
// fish with bullets in proportion; linear growth gives a scaling ratio of 1.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchTable.h"
#include "clan/CollisionOutline.h"
#include "clan/CrtRand.h"
#include "clan/DisplayWindow.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "clan/TextureImpl.h"
#include "scene/CoinGroup.h"
#include "scene/FishData.h"
#include "scene/FishLayer.h"
#include "scene/OutlineCache.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 734;
constexpr int kFish = 300, kBullets = 120, kCoinGroups = 20, kExplosions = 5;
constexpr int kScaleSteps[] = {300, 600, 1200};
constexpr int kPaths = 20;
constexpr int kFrameMs = 16;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every texture the frame uses, by name, for the raw replay.
std::map<std::string, clan::Texture2D>& Textures()
{
    static std::map<std::string, clan::Texture2D> textures;
    return textures;
}

clan::Texture2D MakeTexture(const std::string& name, int w, int h, clan::Color color)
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

clan::Sprite MakeSprite(const std::string& name, int frames, int w, int h, clan::Color color)
{
    clan::Sprite s;
    s.add_gridclipped_frames(MakeTexture(name, w * frames, h, color), 0, 0, w, h, frames, 1, 0, 0, 100);
    s.set_alignment(clan::origin_center);
    s.set_play_loop(name.rfind("fishnet", 0) != 0);
    return s;
}

clan::Sprite SpriteByName(const std::string& name)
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

clan::CollisionOutline Polygon(float rx, float ry, int points)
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

void SetUpResources()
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
    benchtable::LoadWavyPaths({kPaths, -200, 60, 60, 24, 30, 150.0, [](int) { return 20; }}, kWidth, kHeight);
}

// Tops the table up to its crowd: fish, bullets (in the lanes below the fish,
// bouncing between the side walls), coin groups and explosions.
void Crowd(FishLayer& layer, bool fresh, int fishCount = kFish, int bulletCount = kBullets, bool effects = true)
{
    benchtable::TopUpCrowd(layer, fishCount, kPaths, bulletCount, [](int i) { return i % 4 == 0; });
    if (fresh && effects) {
        for (int i = int(layer.GetCoinGroups().size()); i < kCoinGroups; ++i) {
            auto group = std::make_shared<CoinGroup>(&layer);
            group->SetStartDelay(0);
            group->Start({100 + i * 50, 300}, {200 + (i % 4) * 300, 720}, 100, i % 3, 6 + i % 5, 2000, 150);
            layer.AddCoinGroup(group, uint16_t(i % 4));
        }
        // Five explosions on the table at any time.
        size_t running = 0;
        for (const auto& p : layer.GetExplosionPresets()) running += p.second.launcher->Running().size();
        static int nextType = 0;
        for (size_t i = running; i < size_t(kExplosions); ++i, ++nextType)
            layer.TriggerExplosion(uint32_t(nextType % 5), {200 + (nextType % 5) * 200, 200 + (nextType % 2) * 200});
    }
}

void FinishFrame(SDL_Renderer* r)
{
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_RenderPresent(r);
}

// The table's fish layer as the game view sets it up: scene 0, own seat 0,
// the four cannons along the bottom.
FishLayer* NewTableLayer(clan::GUIComponent& root)
{
    auto* layer = new FishLayer(&root);
    layer->set_geometry(clan::Rect(0, 0, kWidth, kHeight));
    layer->LoadScene();
    layer->SetScene(0);
    layer->SetSelfSeat(0);
    for (int s = 0; s < 4; ++s) layer->SetSeatPoint(s, {200 + s * 300, 720});
    return layer;
}

// A fresh table holding `fish` fish and bullets in proportion; the median
// milliseconds of its update.
double ScaledUpdate(clan::GUIComponent& root, int fish)
{
    const int bullets = fish * kBullets / kFish;
    auto* layer = NewTableLayer(root);
    for (int i = 0; i < 120; ++i) {
        Crowd(*layer, false, fish, bullets, false);
        layer->Update(kFrameMs);
    }
    std::vector<double> updates;
    for (int round = 0; round < 20; ++round) {
        Crowd(*layer, false, fish, bullets, false);
        for (int f = 0; f < 10; ++f) {
            const auto t0 = Clock::now();
            layer->Update(kFrameMs);
            updates.push_back(MsSince(t0));
        }
    }
    std::printf("scaling: %zu fish, %zu bullets: %.3f ms\n", layer->GetFish().size(), layer->GetFreeBullets().size(),
                Median(updates));
    delete layer;
    return Median(updates);
}

} // namespace

int main()
{
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    clan::CrtSrand(7);
    SetUpResources();

    clan::RecordingCanvas recording(clan::Size(kWidth, kHeight));
    clan::GUIManager manager(recording);
    clan::GUIComponent root(&manager, clan::Rect(0, 0, kWidth, kHeight));
    auto* layer = NewTableLayer(root);

    // Let the fish swim in, then time frames; the crowd is topped up between
    // rounds, outside the timing.
    Crowd(*layer, true);
    for (int i = 0; i < 120; ++i) {
        layer->Update(kFrameMs);
        Crowd(*layer, false);
    }
    std::vector<double> updates;
    size_t particles = 0;
    for (int round = 0; round < 20; ++round) {
        Crowd(*layer, true);
        layer->Update(kFrameMs);  // the explosions' first bursts
        for (int f = 0; f < 10; ++f) {
            const auto t0 = Clock::now();
            layer->Update(kFrameMs);
            updates.push_back(MsSince(t0));
        }
        size_t live = 0;
        for (const auto& p : layer->GetExplosionPresets()) live += p.second.launcher->ParticleCount();
        particles = std::max(particles, live);
    }
    std::printf("crowd: %zu fish, %zu bullets, %zu coin groups, up to %zu live particles\n",
                layer->GetFish().size(), layer->GetFreeBullets().size(), layer->GetCoinGroups().size(), particles);

    // One frame drawn to the recording canvas.
    Crowd(*layer, true);
    layer->Update(kFrameMs);
    layer->Update(kFrameMs);
    std::vector<double> recordings;
    for (int i = 0; i < 20; ++i) {
        recording.clear_records();
        const auto t0 = Clock::now();
        layer->Render(recording, layer->get_size_rect());
        recordings.push_back(MsSince(t0));
    }
    const std::vector<clan::DrawRecord> frame = recording.records();

    clan::SetupDisplay setup;
    clan::DisplayWindowDescription desc;
    desc.title = "bench";
    desc.size = clan::Size(kWidth, kHeight);
    desc.swap_interval = 0;
    clan::DisplayWindow window(desc);
    clan::SDLCanvas& canvas = window.get_sdl_canvas();
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(canvas.get_renderer());
    std::printf("renderer: %s, %zu quads per frame\n", window.get_renderer_name().c_str(), frame.size());
    for (auto& t : Textures()) {
        canvas.upload(t.second);
        // A baseline that skipped a quad would draw less than our frame.
        if (!t.second.impl()->gpu) {
            std::fprintf(stderr, "bench_table: the raw SDL baseline has no texture for %s\n", t.first.c_str());
            return 1;
        }
    }

    SDL_BlendMode additive = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_SRC_ALPHA,
                                                        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    auto ours = [&] {
        canvas.clear(clan::Colorf(0, 0, 0, 1));
        layer->Render(canvas, layer->get_size_rect());
        FinishFrame(renderer);
    };
    auto raw = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_Rect lastClip{-1, -1, -1, -1};
        for (const clan::DrawRecord& r : frame) {
            if (r.kind != clan::DrawRecord::quad) continue;
            const clan::Texture2D& texture = Textures()[r.texture];
            SDL_Texture* tex = static_cast<SDL_Texture*>(texture.impl()->gpu);
            if (!tex) continue;
            const SDL_Rect clip{r.clip.left, r.clip.top, r.clip.get_width(), r.clip.get_height()};
            if (clip.x != lastClip.x || clip.y != lastClip.y || clip.w != lastClip.w || clip.h != lastClip.h) {
                SDL_RenderSetClipRect(renderer, &clip);
                lastClip = clip;
            }
            SDL_SetTextureBlendMode(tex, r.blend == clan::BlendMode::additive ? additive : SDL_BLENDMODE_BLEND);
            const float iw = 1.f / float(texture.impl()->width), ih = 1.f / float(texture.impl()->height);
            const SDL_Color c{Uint8(r.color.r * 255), Uint8(r.color.g * 255), Uint8(r.color.b * 255),
                              Uint8(r.color.a * 255)};
            const float u0 = r.src.left * iw, u1 = r.src.right * iw, v0 = r.src.top * ih, v1 = r.src.bottom * ih;
            const SDL_Vertex v[4] = {{{r.corners[0].x, r.corners[0].y}, c, {u0, v0}},
                                     {{r.corners[1].x, r.corners[1].y}, c, {u1, v0}},
                                     {{r.corners[2].x, r.corners[2].y}, c, {u1, v1}},
                                     {{r.corners[3].x, r.corners[3].y}, c, {u0, v1}}};
            SDL_RenderGeometry(renderer, tex, v, 4, indices, 6);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        FinishFrame(renderer);
    };
    ours();
    raw();
    std::vector<double> ourTimes, rawTimes;
    for (int round = 0; round < 10; ++round) {
        // Interleaved, so both see the same machine load.
        auto t0 = Clock::now();
        for (int f = 0; f < 5; ++f) ours();
        ourTimes.push_back(MsSince(t0) / 5);
        t0 = Clock::now();
        for (int f = 0; f < 5; ++f) raw();
        rawTimes.push_back(MsSince(t0) / 5);
    }
    // Growth: the smallest and largest tables alternate over three rounds, so
    // both see the same machine load; the best round counts.
    std::map<int, std::vector<double>> scaled;
    for (int round = 0; round < 3; ++round)
        for (int fish : kScaleSteps) scaled[fish].push_back(ScaledUpdate(root, fish));
    double scaling = 0;
    for (int round = 0; round < 3; ++round) {
        const double r = scaled[kScaleSteps[2]][size_t(round)] /
                         (double(kScaleSteps[2]) / kScaleSteps[0] * scaled[kScaleSteps[0]][size_t(round)]);
        scaling = round == 0 ? r : std::min(scaling, r);
    }

    const double u = Median(updates), rec = Median(recordings), a = Median(ourTimes), b = Median(rawTimes);
    std::printf("table_draw_recording: %.3f ms\n", rec);
    std::printf("table_draw_sdl: %.3f ms\n", a);
    std::printf("table_draw_raw_sdl: %.3f ms\n", b);
    std::printf("table_update: %.3f ms\n", u);
    for (int fish : kScaleSteps)
        std::printf("table_update_%d: %.3f ms\n", fish, *std::min_element(scaled[fish].begin(), scaled[fish].end()));
    std::printf("table_draw_vs_sdl ratio: %.3f\n", a / b);
    std::printf("table_update_scaling ratio: %.3f\n", scaling);
    return 0;
}
