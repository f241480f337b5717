// Draw cost of the canvas against raw SDL_RenderGeometry, and outline collisions.
#include "clan/CollisionOutline.h"
#include "clan/CrtRand.h"
#include "clan/DisplayWindow.h"
#include "clan/SDLCanvas.h"
#include "clan/SetupDisplay.h"
#include "clan/Sprite.h"
#include "clan/TextureImpl.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace clan;
using Clock = std::chrono::steady_clock;

namespace {

// Every timed frame draws and rotates all 2000 sprites.
const int kSprites = 2000;
const int kRounds = 8;
const int kFramesPerRound = 10;
// The window size, also used as the range for the random sprite, fish and bullet positions.
const int kWidth = 1280, kHeight = 734;

// Position in pixels, angle in degrees, and alpha. The draw bench picks alpha from 0.30 to 0.99;
// the collision bench leaves it at 0.
struct Placement {
    float x, y, angle, alpha;
};

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Takes the vector by value and sorts the copy; it returns the upper middle element.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Waits for the renderer to finish the frame, so GPU work is counted.
void finish(SDL_Renderer* r) {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    // One RGBA32 pixel is 4 bytes, which is also the pitch passed here. Reading it back is the
    // smallest readback that makes the renderer finish.
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_RenderPresent(r);
}

void bench_draw() {
    // With neither variable set, the offscreen driver lets the bench run without a display.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetupDisplay setup;
    DisplayWindowDescription desc;
    desc.title = "bench";
    desc.size = Size(kWidth, kHeight);
    // A swap interval of 0 turns off vsync, so frame times are not held to the monitor's refresh
    // rate.
    desc.swap_interval = 0;
    DisplayWindow window(desc);
    SDLCanvas& canvas = window.get_sdl_canvas();
    SDL_Renderer* renderer = static_cast<SDL_Renderer*>(canvas.get_renderer());
    std::printf("renderer: %s\n", window.get_renderer_name().c_str());

    PixelBuffer pb(64, 64);
    // Pixels inside radius 30 around (32, 32) are opaque (900 is 30 squared) and the rest are
    // transparent, so blending has real work. The colour channels reach at most 63*4 = 252.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pb.set_pixel(x, y, Color(x * 4, y * 4, 128, (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 255 : 0));
    Texture2D texture(canvas, pb, "bench");
    Sprite master;
    master.add_frame(texture);
    master.set_alignment(origin_center);
    std::vector<Sprite> sprites;
    std::vector<Placement> places;
    // A fixed seed gives every run the same placements, and both draw paths use the same list.
    CrtSrand(7);
    for (int i = 0; i < kSprites; ++i) {
        sprites.push_back(master.clone());
        // x is 0..1279, y is 0..733, angle is 0..359, and alpha is 0.3 plus 0..69 hundredths.
        places.push_back({float(CrtRand() % kWidth), float(CrtRand() % kHeight), float(CrtRand() % 360),
                          0.3f + float(CrtRand() % 70) / 100.0f});
    }

    // Each frame turns every sprite a further degree per frame number, so the transforms change
    // from frame to frame.
    auto canvas_frame = [&](int frame) {
        canvas.clear(Colorf(0, 0, 0, 1));
        for (int i = 0; i < kSprites; ++i) {
            const Placement& p = places[size_t(i)];
            Sprite& s = sprites[size_t(i)];
            s.set_angle(Angle::from_degrees(p.angle + float(frame)));
            s.set_alpha(p.alpha);
            s.draw(canvas, p.x, p.y);
        }
        finish(renderer);
    };
    // Textures reach the GPU at their first draw: the baseline takes its
    // handle after an upload, or it would time untextured quads.
    canvas.upload(texture);
    SDL_Texture* raw = static_cast<SDL_Texture*>(texture.impl()->gpu);
    if (!raw) {
        std::fprintf(stderr, "bench_clan_draw: the raw SDL baseline has no texture: %s\n", SDL_GetError());
        std::exit(1);
    }
    // Alpha blending here matches the canvas's blended sprites, so both paths do the same GPU
    // work.
    SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
    auto raw_frame = [&](int frame) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < kSprites; ++i) {
            const Placement& p = places[size_t(i)];
            // The constant is pi/180 and turns degrees into radians.
            const float rad = (p.angle + float(frame)) * 0.017453292f;
            const float c = std::cos(rad), s = std::sin(rad);
            // Rounds alpha to a byte: 0.3 gives 76.5 + 0.5, which truncates to 77.
            const Uint8 a = Uint8(p.alpha * 255.0f + 0.5f);
            // Corners of a 64x64 quad centred on the origin, matching the centred alignment. They
            // are rotated by (c, s) and then moved to (x, y).
            const float lx[4] = {-32, 32, 32, -32}, ly[4] = {-32, -32, 32, 32};
            const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            SDL_Vertex vert[4];
            for (int k = 0; k < 4; ++k)
                vert[k] = SDL_Vertex{{p.x + c * lx[k] - s * ly[k], p.y + s * lx[k] + c * ly[k]}, {255, 255, 255, a}, {u[k], v[k]}};
            // The six indices split the quad into triangles 0-1-2 and 0-2-3.
            SDL_RenderGeometry(renderer, raw, vert, 4, indices, 6);
        }
        finish(renderer);
    };

    // One untimed frame of each path before measuring.
    canvas_frame(0);
    raw_frame(0);
    std::vector<double> ours, theirs;
    for (int round = 0; round < kRounds; ++round) {
        // Interleaved rounds, so both see the same machine load.
        auto t0 = Clock::now();
        for (int f = 0; f < kFramesPerRound; ++f) canvas_frame(f);
        // Each entry is the mean frame time over the round's 10 frames.
        ours.push_back(ms_since(t0) / kFramesPerRound);
        t0 = Clock::now();
        for (int f = 0; f < kFramesPerRound; ++f) raw_frame(f);
        theirs.push_back(ms_since(t0) / kFramesPerRound);
    }
    const double a = median(ours), b = median(theirs);
    std::printf("canvas_frame_2000: %.3f ms\n", a);
    std::printf("sdl_frame_2000: %.3f ms\n", b);
    // Above 1 means the canvas costs more per frame than the raw geometry calls.
    std::printf("canvas_vs_sdl ratio: %.3f\n", a / b);
}

void bench_collide() {
    auto ellipse = [](int w, int h) {
        PixelBuffer pb(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // dx and dy scale the pixel into -1..1 across the box, so the test fills the
                // inscribed ellipse, for example 120x60 for a fish.
                const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
                if (dx * dx + dy * dy < 1) pb.set_pixel(x, y, Color(0, 0, 0, 255));
            }
        return pb;
    };
    // Each fish and bullet below is a clone of one of these two masters.
    const CollisionOutline fish_master(ellipse(120, 60), 128, accuracy_low);
    const CollisionOutline bullet_master(ellipse(16, 16), 128, accuracy_low);
    std::vector<CollisionOutline> fish, bullets;
    CrtSrand(11);
    for (int i = 0; i < 300; ++i) {
        fish.push_back(fish_master.clone());
        fish.back().set_alignment(origin_center);
        fish.back().set_rotation_hotspot(origin_center);
    }
    for (int i = 0; i < 120; ++i) {
        bullets.push_back(bullet_master.clone());
        bullets.back().set_alignment(origin_center);
    }
    std::vector<Placement> fish_at(300), bullet_at(120);
    // Fish keep alpha 0; the collision code never reads it.
    for (auto& p : fish_at) p = {float(CrtRand() % kWidth), float(CrtRand() % kHeight), float(CrtRand() % 360), 0};
    for (auto& p : bullet_at) p = {float(CrtRand() % kWidth), float(CrtRand() % kHeight), 0, 0};

    long hits = 0, box_hits = 0;
    // Per frame, each fish moves 1 px right and turns 1 degree, and each bullet moves 1 px up, so
    // both variants see the same positions for the same frame number.
    auto place = [&](int frame) {
        for (size_t i = 0; i < fish.size(); ++i) {
            fish[i].set_angle(Angle::from_degrees(fish_at[i].angle + float(frame)));
            fish[i].set_translation(fish_at[i].x + float(frame), fish_at[i].y);
        }
        for (size_t i = 0; i < bullets.size(); ++i) bullets[i].set_translation(bullet_at[i].x, bullet_at[i].y - float(frame));
    };
    auto outline_frame = [&](int frame) {
        place(frame);
        // 120 bullets times 300 fish is 36000 outline tests per frame.
        for (auto& b : bullets)
            for (auto& f : fish) hits += f.collide(b);
    };
    auto bounds_frame = [&](int frame) {
        place(frame);
        for (auto& b : bullets) {
            const Rectf bb = b.get_bounding_rect();
            for (auto& f : fish) {
                const Rectf fb = f.get_bounding_rect();
                // Closed intervals, so boxes that only touch edges count as overlapping.
                box_hits += fb.left <= bb.right && bb.left <= fb.right && fb.top <= bb.bottom && bb.top <= fb.bottom;
            }
        }
    };
    std::vector<double> ours, boxes;
    for (int round = 0; round < 20; ++round) {
        auto t0 = Clock::now();
        // Frame numbers run on across rounds (round*20 + f), and both variants use the same
        // numbers.
        for (int f = 0; f < 20; ++f) outline_frame(round * 20 + f);
        ours.push_back(ms_since(t0) / 20);
        t0 = Clock::now();
        for (int f = 0; f < 20; ++f) bounds_frame(round * 20 + f);
        boxes.push_back(ms_since(t0) / 20);
    }
    // Printing both totals makes the loops' results observable, and it shows how many box overlaps
    // the outlines reject.
    std::printf("outline hits %ld within %ld bounding-box overlaps\n", hits, box_hits);
    const double a = median(ours), b = median(boxes);
    std::printf("collide_300x120: %.3f ms\n", a);
    std::printf("bounds_300x120: %.3f ms\n", b);
    std::printf("collide_vs_bounds ratio: %.3f\n", a / b);
}

} // namespace

int main() {
    // The collision bench runs first and needs no window.
    bench_collide();
    bench_draw();
    return 0;
}
