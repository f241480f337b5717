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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSea.h"
#include "bench/support/BenchTable.h"
#include "clan/CrtRand.h"
#include "clan/DisplayWindow.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Texture2D.h"
#include "clan/TextureImpl.h"
#include "scene/CoinGroup.h"
#include "scene/FishLayer.h"

using Clock = std::chrono::steady_clock;

namespace {

using benchtable::kHeight;
using benchtable::kPaths;
using benchtable::kWidth;
using benchtable::NewTableLayer;
using benchtable::Textures;
constexpr int kFish = 300, kBullets = 120, kCoinGroups = 20, kExplosions = 5;
constexpr int kScaleSteps[] = {300, 600, 1200};
constexpr int kFrameMs = 16;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    benchtable::SetUpSea();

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
