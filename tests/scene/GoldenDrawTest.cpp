// The draw calls of a small scene, in order, against a stored list. Set
// TC_UPDATE_GOLDEN=1 to rewrite the list after an intended change.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TableFixture.h"

using table::TableTest;

namespace {

// Turns one draw record into one text line: texture, source and destination rectangles, angle and
// alpha at fixed precision, then " add" for additive blending and the clip rectangle when clipped.
// snprintf cuts off anything past 255 characters.
std::string Describe(const clan::DrawRecord& r)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s src(%.0f,%.0f %.0fx%.0f) at(%.1f,%.1f %.1fx%.1f) angle %.1f alpha %.2f%s%s",
                  r.texture.c_str(), r.src.left, r.src.top, r.src.get_width(), r.src.get_height(), r.dest.left,
                  r.dest.top, r.dest.get_width(), r.dest.get_height(), r.angle, r.alpha,
                  r.blend == clan::BlendMode::additive ? " add" : "",
                  r.clipped ? (" clip(" + std::to_string(r.clip.left) + "," + std::to_string(r.clip.top) + "," +
                               std::to_string(r.clip.right) + "," + std::to_string(r.clip.bottom) + ")")
                                  .c_str()
                            : "");
    return line;
}

TEST_F(TableTest, SmallSceneDrawsInItsOrder)
{
    layer_->SetScene(0);
    layer_->SetSelfSeat(0);
    layer_->SetSeatPoint(0, {100, 290});
    layer_->OnFishSpawn(1, 4, table::kAcross, FishData::kNoMirror, {0, 0}, 0, 0);   // marked, multiplier 10
    layer_->OnFishSpawn(2, 2, table::kDown, FishData::kNoMirror, {-50, 0}, 0, -1);  // multiplier 3
    Run(10);
    layer_->AddBullet(0x00000001, 1, 12, 1, 300, 30, {100, 250}, -1, true);
    layer_->AddFishnet(1, {300, 200});
    layer_->SetSeatTarget(0, layer_->GetFishById(1));
    layer_->StartCoinFlight(0, 4, {250, 100}, {100, 290}, 40);
    layer_->ShowScorePopup(40, {250, 100});
    layer_->ShowBanner({200, 150}, 40, 6);
    layer_->TriggerExplosion(1, {300, 100});
    Run(70);  // past the coins' start delay
    // Records made before this point are dropped, so the text holds only the draws of the one
    // Render below.
    canvas_.clear_records();
    layer_->Render(canvas_, layer_->get_size_rect());

    std::ostringstream actual;
    // The whole text is compared at once, so a change to any field, to the number of draw calls or
    // to their order fails the test.
    for (const auto& r : canvas_.records()) actual << Describe(r) << '\n';

    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/tests/scene/golden/small_table.txt";
    // With the variable set, this run's output overwrites the stored file and the test is skipped
    // rather than compared.
    if (std::getenv("TC_UPDATE_GOLDEN")) {
        std::ofstream(path) << actual.str();
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual.str(), expected.str());
}

} // namespace
