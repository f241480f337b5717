/*
 * Checks that a FishRun's collision outline follows its body sprite, matching its turn, left-right
 * mirroring, position and animation frame. It also checks that Init fails for a kind with no
 * outline and builds and caches one for the kind that has only a picture.
 */
#include <gtest/gtest.h>

#include "FishRunFixture.h"

TEST_F(FishRunTest, OutlinesTurnAndMirrorWithTheBody)
{
    FishPath* path = Path({{{900, 300}, 100}, {{100, 300}, 100}});
    for (int kind : {0, 26, 5, 31}) {
        auto fish = Swimming(kind, path);
        // Of these four kinds, only 26 mirrors its outline left to right.
        EXPECT_EQ(fish->GetOutline().get_scale_x(), kind == 26 ? -1.0f : 1.0f) << kind;
        EXPECT_FLOAT_EQ(fish->GetOutline().get_angle().to_degrees(), fish->GetSprite().get_angle().to_degrees());
        EXPECT_FLOAT_EQ(fish->GetOutline().get_translation().x, 900) << kind;
    }
}

TEST_F(FishRunTest, OutlinesFollowTheBodysFrame)
{
    auto fish = Swimming(0, Path({{{0, 0}, 100}, {{10, 0}, 100}}));
    // The four cached outlines have widths 10 to 13, so the width shows which outline matches the
    // current frame.
    EXPECT_EQ(fish->GetOutline().get_width(), 10);
    fish->GetSprite().set_frame(2);
    EXPECT_EQ(fish->GetOutline().get_width(), 12);
    // Frame 7 has no outline of its own and maps to the first, width 10.
    fish->GetSprite().set_frame(7);  // more frames than outlines: the first one
    EXPECT_EQ(fish->GetOutline().get_width(), 10);
    EXPECT_TRUE(fish->Collide(fish->GetOutline().clone()));

    auto refused = std::make_unique<FishRun>(2, kNoOutlineKind, Path({{{0, 0}, 100}, {{10, 0}, 100}}), clan::Point());
    // A kind with no outline and no picture to build one from fails Init.
    EXPECT_FALSE(refused->Init(canvas_));

    auto built = Swimming(kBuildsOutlineKind, Path({{{0, 0}, 100}, {{10, 0}, 100}}));
    EXPECT_FALSE(built->GetOutline().is_null());
    ASSERT_NE(GetOutlineCache().FindEntry("fish" + std::to_string(kBuildsOutlineKind)), nullptr);
}
