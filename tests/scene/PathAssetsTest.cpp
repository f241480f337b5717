/*
 * Checks the path file the build places under game/bin/Resources by loading it into a FishData and
 * looking up each id in 1 to 58, 60 to 64, 70 to 75 and 80 to 84. Each id must be found, have at
 * least two nodes and a positive length. The test is skipped when the file has not been built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scene/FishData.h"
#include "scene/FishPath.h"
#include "scene/PathArchive.h"

// The built path file has every id the game server may name (assets/paths/README.md).
TEST(PathAssets, EveryDocumentedIdIsThere)
{
    // The test program lives in <build>/tests/.
    const std::string build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    const std::string file = build + "/game/bin/Resources/default_path.path";
    // Skipping instead of failing lets the suite pass on builds that produce no path file.
    if (!std::ifstream(file)) GTEST_SKIP() << "no built path file at " << file;

    FishData data;
    data.LoadPaths(file);
    std::vector<int> ids;
    // The ranges leave gaps: 59, 65 to 69 and 76 to 79 are not asked for.
    for (int id = 1; id <= 58; ++id) ids.push_back(id);
    for (int id = 60; id <= 64; ++id) ids.push_back(id);
    for (int id = 70; id <= 75; ++id) ids.push_back(id);
    for (int id = 80; id <= 84; ++id) ids.push_back(id);
    for (int id : ids) {
        const FishPath* path = data.FindPath(id);
        // ASSERT ends the test at the first missing id, so the path is never dereferenced when
        // null.
        ASSERT_NE(path, nullptr) << id;
        EXPECT_GE(path->GetNodes().size(), 2u) << id;
        EXPECT_GT(path->GetLength(), 0.0f) << id;
    }
    // The loaded paths are deleted here through the store's own list before data goes out of
    // scope.
    for (FishPath* p : data.GetPaths()) delete p;
}
