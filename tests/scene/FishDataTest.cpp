/*
 * Checks FishData's stores of paths and kinds: loading paths written with PathArchive, depth-first
 * lookup by id, cached mirrored copies, building the kinds only once, and refusing missing or
 * invalid files. Store saves the given paths to a temporary file, frees them and loads that file
 * into its own FishData, so every lookup goes through the archive format.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include "scene/Fish.h"
#include "scene/FishData.h"
#include "scene/FishPath.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"
#include "support/TempDir.h"

namespace {

// Returns a new path with one node at speed 100 for each point, by default one node at (100, 50),
// and the caller must free it or hand it on.
FishPath* MakePath(int id, std::vector<clan::Point> points = {{100, 50}})
{
    auto* path = new FishPath;
    path->SetId(id);
    for (const clan::Point& p : points) {
        auto* node = new PathNode;
        node->SetPosition(p);
        node->SetSpeed(100);
        path->AddNode(node);
    }
    return path;
}

// A store with its own paths: a private FishData, not the process-wide one.
struct Store {
    FishData data;
    explicit Store(std::vector<FishPath*> paths)
    {
        TempDir dir;
        std::ofstream out(dir / "p.path", std::ios::binary);
        PathArchive::Save(out, paths);
        out.close();
        // The in-memory paths are freed before loading, so later lookups can only succeed on what
        // was read back from the file.
        for (FishPath* p : paths) delete p;
        data.LoadPaths(dir / "p.path");
    }
};

} // namespace

TEST(FishData, FindPathIsDepthFirstParentsBeforeChildren)
{
    FishPath* a = MakePath(1);
    FishPath* a1 = MakePath(10, {{1, 1}});
    FishPath* a11 = MakePath(20, {{2, 2}});
    a1->AddChild(a11);
    a->AddChild(a1);
    FishPath* b = MakePath(20, {{3, 3}});
    FishPath* b1 = MakePath(10, {{4, 4}});
    b->AddChild(b1);
    Store store({a, b});

    struct Case { int id; clan::Point first; };
    // 20 sits deep under the first path and at the top of the second: depth first finds the deep one.
    for (const Case& c : {Case{1, {100, 50}}, Case{10, {1, 1}}, Case{20, {2, 2}}}) {
        const FishPath* found = store.data.FindPath(c.id);
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(found->GetNodes().front()->GetPosition(), c.first) << c.id;
    }
    EXPECT_EQ(store.data.FindPath(99), nullptr);
}

TEST(FishData, MirroredCopiesFollowTheTransform)
{
    Store store({MakePath(7), MakePath(8, {{0, 0}, {10, 0}})});
    store.data.SetSceneSize(1280, 720);
    struct Case { int transform; clan::Point expected; };
    // With a 1280 × 720 scene, (100, 50) becomes (100, 670) under transform 0, (1180, 670) under 1
    // and (1180, 50) under 2, while 3 and 5 leave it unchanged.
    const Case cases[] = {{0, {100, 670}}, {1, {1180, 670}}, {2, {1180, 50}}, {3, {100, 50}}, {5, {100, 50}}};
    for (const Case& c : cases) {
        FishPath* mirrored = store.data.GetMirroredPath(7, c.transform);
        ASSERT_NE(mirrored, nullptr);
        EXPECT_NE(mirrored, store.data.FindPath(7)) << "a copy, never the loaded path";
        EXPECT_EQ(mirrored->GetNodes().front()->GetPosition(), c.expected) << c.transform;
        // The copy's nodes belong to the copy, not to the loaded path.
        EXPECT_EQ(mirrored->GetNodes().front()->GetOwner(), mirrored);
        EXPECT_EQ(store.data.GetMirroredPath(7, c.transform), mirrored) << "cached";
    }
    EXPECT_EQ(store.data.FindPath(7)->GetNodes().front()->GetPosition(), clan::Point(100, 50));
    // A later scene size leaves copies already made alone.
    store.data.SetSceneSize(100, 100);
    // The copy made before the size change keeps 1180, while path 8, first mirrored now, uses the
    // new width: 100 - 10 = 90.
    EXPECT_EQ(store.data.GetMirroredPath(7, 2)->GetNodes().front()->GetPosition(), clan::Point(1180, 50));
    EXPECT_EQ(store.data.GetMirroredPath(8, 2)->GetNodes().back()->GetPosition(), clan::Point(90, 0));
    // Mirroring keeps the 10 px length.
    EXPECT_FLOAT_EQ(store.data.GetMirroredPath(8, 2)->GetLength(), 10.0f);
    EXPECT_EQ(store.data.GetMirroredPath(42, 2), nullptr);
}

TEST(FishData, KindsAreBuiltOnce)
{
    FishData data;
    data.BuildKinds();
    // A second BuildKinds call leaves the list at 40 kinds, with ids 0 to 39.
    data.BuildKinds();
    ASSERT_EQ(data.GetKinds().size(), 40u);
    EXPECT_EQ(data.FindFish(26)->GetMultiplier(), 400);
    EXPECT_EQ(data.FindFish(39)->GetMultiplier(), 0);
    EXPECT_EQ(data.FindFish(40), nullptr);
    EXPECT_EQ(data.FindFish(-1), nullptr);
}

TEST(FishData, RefusedOrMissingFilesLeaveNoPaths)
{
    FishData data;
    testing::internal::CaptureStderr();
    // A missing file yields no paths and writes nothing to stderr.
    data.LoadPaths("/nonexistent/default_path.path");
    EXPECT_TRUE(data.GetPaths().empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    TempDir dir;
    FishPath* bad = MakePath(3, {{0, 0}, {5, 5}});
    // A node speed of 0 makes the whole file be refused with a single log line.
    bad->GetNodes()[1]->SetSpeed(0);
    {
        std::ofstream out(dir / "bad.path", std::ios::binary);
        PathArchive::Save(out, {bad});
    }
    delete bad;
    testing::internal::CaptureStderr();
    data.LoadPaths(dir / "bad.path");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(data.GetPaths().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("refused: node speed 0 is not positive"), std::string::npos);
}
