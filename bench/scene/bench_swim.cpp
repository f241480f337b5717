// 500 fish swimming along curved paths for 1,000 frames of 16 ms, against a
// baseline that moves 500 bare points along the same polylines.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchTable.h"
#include "clan/CollisionOutline.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "scene/FishPath.h"
#include "scene/FishRun.h"
#include "scene/OutlineCache.h"
#include "scene/PathNode.h"
#include "scene/SpriteCache.h"

namespace {

// The 40 paths and 29 kinds are handed out in turn by spawn order, so fish sharing a path differ
// in kind.
constexpr int kFish = 500;
constexpr int kFrames = 1000;
constexpr int kFrameMs = 16;
constexpr int kPaths = 40;
constexpr int kKinds = 29;

std::vector<std::unique_ptr<FishPath>> MakePaths()
{
    // All about the middle row, wide waves, each node its own speed.
    return benchtable::MakeWavyPaths(
        {kPaths, -160, 40, 367, 0, 200, 200.0, [](int i) { return 80 + (i % 5) * 10; }});
}

// Fills the sprite and outline caches before any fish is made, since FishRun::Init draws on them.
void FakeResources()
{
    clan::PixelBuffer pixels(64 * 4, 32);
    pixels.fill(clan::Color(200, 100, 50, 255));
    const clan::Texture2D texture(pixels, "fish");
    GetSpriteCache().Preload([&](const std::string&) {
        clan::Sprite s;
        // Cuts the 256x32 buffer into four 64x32 frames in one row, each shown for 100.
        s.add_gridclipped_frames(texture, 0, 0, 64, 32, 4, 1, 0, 0, 100);
        s.set_alignment(clan::origin_center);
        return s;
    });
    // Registers outlines for kinds 0 to 39, more than the 29 kinds spawned, each of the four
    // frames with the same five-point contour.
    for (int kind = 0; kind < 40; ++kind) {
        std::vector<clan::CollisionOutline> frames;
        for (int f = 0; f < 4; ++f) {
            clan::Contour c;
            c.points = {{4, 4}, {60, 8}, {60, 24}, {4, 28}, {0, 16}};
            frames.emplace_back(std::vector<clan::Contour>{c}, clan::Size(64, 32));
        }
        GetOutlineCache().Add("fish" + std::to_string(kind), frames, clan::origin_center, 0, 0, 1, 1);
    }
}

// Returns mean milliseconds per frame; setting up the first 500 fish is outside the timed span,
// but replacements made during the frames are inside it. `moved` gets every fish created: 500 plus
// each replacement.
double SwimMs(const std::vector<std::unique_ptr<FishPath>>& paths, clan::Canvas& canvas, long& moved)
{
    std::vector<std::unique_ptr<FishRun>> fish;
    int next = 0;
    // A slot of -1 appends; any other slot replaces a gone fish in place, so the crowd stays at
    // kFish.
    auto spawn = [&](int slot) {
        // Fish 57, for example, gets kind 57 % 29 = 28 and path 57 % 40 = 17.
        auto f = std::make_unique<FishRun>(next, next % kKinds, paths[size_t(next % kPaths)].get(), clan::Point());
        f->Init(canvas);
        f->SetStartDelay(-1);
        f->Update(3000);  // full speed from the start
        ++next;
        if (slot < 0) fish.push_back(std::move(f));
        else fish[size_t(slot)] = std::move(f);
    };
    for (int i = 0; i < kFish; ++i) spawn(-1);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        for (size_t i = 0; i < fish.size(); ++i) {
            fish[i]->Update(kFrameMs);
            // The newcomer is not updated again this frame, as the loop moves on to the next
            // index.
            if (fish[i]->IsGone()) spawn(int(i));
        }
    }
    const auto end = std::chrono::steady_clock::now();
    moved = next;
    return std::chrono::duration<double, std::milli>(end - start).count() / kFrames;
}

// The same walk with nothing but the arithmetic: points along the polylines.
double BaselineMs(const std::vector<std::unique_ptr<FishPath>>& paths, double& sink)
{
    // `t` is the fraction of the way along the segment from `node` to `node + 1`.
    struct Walker { const FishPath* path; size_t node; double t; float x, y; };
    std::vector<Walker> walkers;
    for (int i = 0; i < kFish; ++i) walkers.push_back({paths[size_t(i % kPaths)].get(), 0, 0, 0, 0});
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        for (Walker& w : walkers) {
            const auto& nodes = w.path->GetNodes();
            const clan::Point a = nodes[w.node]->GetPosition(), b = nodes[w.node + 1]->GetPosition();
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
            // 100 units a second: 1.6 units a frame, so on a 160-long segment `t` grows by 0.01
            // each frame.
            w.t += kFrameMs * 100.0 / 1000.0 / len;
            if (w.t > 1) {
                w.t = 0;
                // After the last segment the walker starts the path over, which needs every path
                // to have at least two nodes.
                if (++w.node + 1 >= nodes.size()) w.node = 0;
            }
            w.x = float(a.x + w.t * dx);
            w.y = float(a.y + w.t * dy);
        }
    }
    const auto end = std::chrono::steady_clock::now();
    // The positions are read after timing and printed as the checksum.
    for (const Walker& w : walkers) sink += w.x + w.y;
    return std::chrono::duration<double, std::milli>(end - start).count() / kFrames;
}

} // namespace

int main()
{
    const auto paths = MakePaths();
    FakeResources();
    clan::RecordingCanvas canvas;
    double sink = 0;
    long spawned = 0;
    // Only the second run's time is kept.
    BaselineMs(paths, sink);  // warm-up
    const double base = BaselineMs(paths, sink);
    const double swim = SwimMs(paths, canvas, spawned);
    std::printf("fish spawned: %ld (checksum %.0f)\n", spawned, sink);
    std::printf("swim_500_baseline: %.4f ms\n", base);
    std::printf("swim_500_frame: %.4f ms\n", swim);
    // A zero baseline prints a ratio of 0 rather than dividing by it.
    std::printf("swim_500_frame ratio: %.2f\n", base > 0 ? swim / base : 0.0);
    return 0;
}
