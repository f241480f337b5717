#pragma once
// What the table benches share: fish paths waving across the screen in rows,
// and a crowd of fish and bullets kept topped up on a fish layer. Every run
// builds the same table, so figures from different runs compare.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/FishData.h"
#include "scene/FishLayer.h"
#include "scene/FishPath.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"

namespace benchtable {

// `count` paths; path p runs through 41 nodes at x = firstX + i * stepX,
// waving about y = topY + p * rowGap by `amplitude` pixels, one radian per
// `wavelength` pixels of x; node i swims at speed(i). Fields in that order.
struct WavyRows {
    int count = 0;
    int firstX = 0, stepX = 0;
    int topY = 0, rowGap = 0;
    int amplitude = 0;
    double wavelength = 1;
    std::function<int(int)> speed;
};

constexpr int kNodesPerPath = 41;

inline std::vector<std::unique_ptr<FishPath>> MakeWavyPaths(const WavyRows& rows)
{
    std::vector<std::unique_ptr<FishPath>> paths;
    for (int p = 0; p < rows.count; ++p) {
        auto path = std::make_unique<FishPath>();
        path->SetId(p);
        for (int i = 0; i < kNodesPerPath; ++i) {
            auto* node = new PathNode;
            const int x = rows.firstX + i * rows.stepX;
            node->SetPosition({x, int(rows.topY + p * rows.rowGap + rows.amplitude * std::sin(x / rows.wavelength + p))});
            node->SetSpeed(rows.speed(i));
            path->AddNode(node);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// The paths become the fish data's, through a path file as the program loads
// its own, on a scene of width x height.
inline void LoadWavyPaths(const WavyRows& rows, int width, int height)
{
    std::vector<FishPath*> paths;
    for (auto& path : MakeWavyPaths(rows)) {
        path->UpdateLength();
        paths.push_back(path.release());
    }
    char dir[] = "/tmp/tc-bench-XXXXXX";
    const std::string file = std::string(mkdtemp(dir)) + "/table.path";
    {
        std::ofstream out(file, std::ios::binary);
        PathArchive::Save(out, paths);
    }
    for (FishPath* p : paths) delete p;
    GetFishData().SetSceneSize(width, height);
    GetFishData().LoadPaths(file);
    std::remove(file.c_str());
    rmdir(dir);
}

// Tops the layer up to `fish` fish on the first `pathCount` paths and to
// `bullets` bullets in the lanes below the fish, bouncing between the side
// walls; lockedBullet(i) says which of them chase a locked fish.
inline void TopUpCrowd(FishLayer& layer, int fish, int pathCount, int bullets,
                       const std::function<bool(int)>& lockedBullet)
{
    static uint32_t nextFish = 1, nextBullet = 1;
    int missing = fish - int(layer.GetFish().size() + layer.GetSpawnQueue().size());
    while (missing-- > 0) {
        const int n = int(nextFish++);
        layer.OnFishSpawn(uint32_t(n), n % 29, n % pathCount, FishData::kNoMirror, {(n * 37) % 1200 - 100, 0}, 0, -1);
    }
    for (int i = int(layer.GetFreeBullets().size()); i < bullets; ++i) {
        const uint32_t id = (uint32_t(i % 4) << 24) | (nextBullet++ & 0xFFFFFF);
        layer.AddBullet(id, i % 2, i % 23, 1, 600, i % 2 ? 90.f : -90.f,
                        {40.f + float((i * 97) % 1200), 610.f + float(i % 10) * 11}, -1, lockedBullet(i));
    }
}

} // namespace benchtable
