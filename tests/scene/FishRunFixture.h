#pragma once
// Fish on hand-made paths, with every kind's sprites faked and outlines for
// all kinds but two.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFakes.h"
#include "clan/RecordingCanvas.h"
#include "scene/FishPath.h"
#include "scene/FishRun.h"
#include "scene/OutlineCache.h"
#include "scene/PathNode.h"
#include "scene/SpriteCache.h"

// Kinds 3 and 35 have no outline in the pack; 35 may build one from its picture.
constexpr int kNoOutlineKind = 3;
constexpr int kBuildsOutlineKind = 35;
constexpr int kFrames = 8;

class FishRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static fakes::CountingLoader loader;
        for (int kind = 0; kind < 40; ++kind) {
            loader.frames["fish_normal_" + std::to_string(kind)] = kFrames;
            loader.frames["fish_shade_normal_" + std::to_string(kind)] = kFrames;
        }
        loader.frames["effect3"] = 1;
        loader.frames["fish_outline_" + std::to_string(kBuildsOutlineKind)] = 1;
        GetSpriteCache().Preload([](const std::string& n) { return loader(n); });
        GetSpriteCache().SetFetcher([](const std::string& n) { return loader(n); });
        for (int kind = 0; kind < 40; ++kind) {
            if (kind == kNoOutlineKind || kind == kBuildsOutlineKind) continue;
            // Four outlines told apart by width.
            GetOutlineCache().Add("fish" + std::to_string(kind),
                                  {fakes::MakeOutline(10), fakes::MakeOutline(11), fakes::MakeOutline(12),
                                   fakes::MakeOutline(13)},
                                  4, 0, 0, 1, 1);
        }
    }

    FishPath* Path(std::vector<std::pair<clan::Point, int>> nodes)
    {
        paths_.push_back(std::make_unique<FishPath>());
        for (const auto& n : nodes) {
            auto* node = new PathNode;
            node->SetPosition(n.first);
            node->SetSpeed(n.second);
            paths_.back()->AddNode(node);
        }
        return paths_.back().get();
    }

    std::unique_ptr<FishRun> Swimming(int kind, FishPath* path, clan::Point offset = {})
    {
        auto fish = std::make_unique<FishRun>(1, kind, path, offset);
        EXPECT_TRUE(fish->Init(canvas_));
        return fish;
    }

    // Waits out the start and the speed ramp in one update.
    static void FullSpeed(FishRun& fish) { fish.Update(3000); }

    clan::RecordingCanvas canvas_;
    std::vector<std::unique_ptr<FishPath>> paths_;
};

