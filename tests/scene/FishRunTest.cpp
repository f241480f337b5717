/*
 * Moves single FishRun objects along the fixture's paths and checks per-segment speed, the kind
 * speed bonus, empty, one-node and zero-speed paths, the start delay and speed ramp, freezing,
 * rotation and mirroring modes, the dying sequence and effect marks. Most tests first call
 * FullSpeed, so later updates move the fish at full speed, and positions include the offset passed
 * to Swimming.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FishRunFixture.h"
#include "clan/CrtRand.h"


TEST_F(FishRunTest, WalksItsSegmentsAtTheNodesSpeeds)
{
    // Kind 29 swims at the path's own speed (no bonus).
    FishPath* path = Path({{{0, 0}, 100}, {{1000, 0}, 300}, {{1000, 500}, 100}});
    auto fish = Swimming(29, path, {10, 20});
    EXPECT_EQ(fish->GetPosition(), clan::Pointf(10, 20));
    FullSpeed(*fish);
    EXPECT_EQ(fish->GetPosition(), clan::Pointf(10, 20)) << "the first update only waits";

    // The segment's speed blends from 100 to 300 px/s along its 1000 px, and 10 + 100 gives 110.
    fish->Update(1000);  // 100 px/s at the start of the segment
    EXPECT_FLOAT_EQ(fish->GetPosition().x, 110);
    fish->Update(1000);  // a tenth of the way: 120 px/s
    // At 100 px, one tenth of the way along, the speed is 120 px/s, so the fish reaches 230.
    EXPECT_FLOAT_EQ(fish->GetPosition().x, 230);
    EXPECT_EQ(fish->GetNodeIndex(), 0);

    for (int i = 0; i < 10 && fish->GetNodeIndex() == 0; ++i) fish->Update(1000);
    EXPECT_EQ(fish->GetNodeIndex(), 1);
    // On reaching node 1, the fish snaps to that node's position plus the offset.
    EXPECT_EQ(fish->GetPosition(), clan::Pointf(1010, 20)) << "a new segment starts on its node";

    for (int i = 0; i < 20 && !fish->IsGone(); ++i) fish->Update(1000);
    EXPECT_TRUE(fish->IsGone());
    // At the end, the node index becomes -1 and the fish counts as gone.
    EXPECT_EQ(fish->GetNodeIndex(), -1);
    const clan::Pointf last = fish->GetPosition();
    fish->Update(1000);
    EXPECT_EQ(fish->GetPosition(), last) << "a fish past its end stays put";
}

TEST_F(FishRunTest, KindBonusAddsToThePathSpeed)
{
    auto fish = Swimming(0, Path({{{0, 0}, 100}, {{10000, 0}, 100}}));
    FullSpeed(*fish);
    fish->Update(100);
    EXPECT_FLOAT_EQ(fish->GetPosition().x, 17.5f);  // (100 + 75) px/s for 100 ms
}

TEST_F(FishRunTest, ShortAndOddPaths)
{
    auto single = Swimming(0, Path({{{50, 60}, 100}}));
    // A path with one node is gone at once.
    EXPECT_TRUE(single->IsGone());

    auto repeated = Swimming(0, Path({{{0, 0}, 100}, {{0, 0}, 100}, {{100, 0}, 100}}));
    EXPECT_EQ(repeated->GetNodeIndex(), 1) << "a segment of no length is stepped over";
    EXPECT_FALSE(repeated->IsGone());

    clan::CrtSrand(7);
    // An empty path is replaced by a random two-node path from x 0 to x 1024 that is slower than
    // 100, and the seed is fixed so the choice repeats from run to run.
    auto lost = Swimming(0, Path({}));
    ASSERT_NE(lost->GetFollowedPath(), nullptr);
    const auto& nodes = lost->GetFollowedPath()->GetNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->GetPosition().x, 0);
    EXPECT_EQ(nodes[1]->GetPosition().x, 1024);
    EXPECT_LT(nodes[1]->GetSpeed(), 100);

    // Speeds that add up to nothing still move the fish along.
    auto still = Swimming(30, Path({{{0, 0}, 0}, {{100, 0}, 0}}));
    FullSpeed(*still);
    still->Update(1000);
    EXPECT_GT(still->GetPosition().x, 0);
}

TEST_F(FishRunTest, SpeedRampAndStartDelay)
{
    FishPath* path = Path({{{0, 0}, 1000}, {{100000, 0}, 1000}});
    auto fish = Swimming(29, path);
    fish->Update(16);  // waits: a start delay of 0 counts
    fish->Update(16);  // 16 * 0.0107 truncates to 0 ms
    EXPECT_EQ(fish->GetPosition().x, 0);
    EXPECT_EQ(fish->GetSprite().get_current_frame(), 0);
    for (int i = 0; i < 10; ++i) fish->Update(16);
    EXPECT_GT(fish->GetPosition().x, 0);
    // The speed factor is still below 1 after twelve updates, and reaches exactly 1 by the end of
    // 200 more.
    EXPECT_LT(fish->GetSpeedFactor(), 1);
    for (int i = 0; i < 200; ++i) fish->Update(16);
    EXPECT_EQ(fish->GetSpeedFactor(), 1.0f);

    auto late = Swimming(29, path);
    late->SetStartDelay(100);
    late->Update(60);   // 100 -> 40
    late->Update(60);   // 40 -> -20, still waiting
    EXPECT_EQ(late->GetPosition().x, 0);
    late->Update(3000);
    EXPECT_GT(late->GetPosition().x, 0);
}

TEST_F(FishRunTest, FreezeStopsMovementButNotAnimation)
{
    auto fish = Swimming(29, Path({{{0, 0}, 100}, {{10000, 0}, 100}}));
    FullSpeed(*fish);
    fish->SetFreezeTime(250);
    fish->Update(100);
    fish->Update(100);
    EXPECT_EQ(fish->GetPosition().x, 0);
    EXPECT_EQ(fish->GetSprite().get_current_frame(), 2);
    // 10 px is the whole 100 ms at 100 px/s, not just the 50 ms left after the freeze ends.
    fish->Update(100);  // the freeze ends during this update: it moves again
    EXPECT_FLOAT_EQ(fish->GetPosition().x, 10);
}

TEST_F(FishRunTest, RotationModesOnALeftwardSegment)
{
    struct Case { int kind; float angle; float scaleX; float scaleY; };
    const Case cases[] = {
        {0, 180, 1, 1},    // turns along the path
        {26, 0, -1, 1},    // mirrored left-right, never turned
        {5, 180, 1, -1},   // turned and mirrored top-bottom, belly stays down
        {31, 0, 1, 1},     // kept as drawn
    };
    FishPath* path = Path({{{900, 300}, 100}, {{100, 300}, 100}});
    for (const Case& c : cases) {
        auto fish = Swimming(c.kind, path);
        const clan::Sprite body = fish->GetSprite();
        // The absolute value is taken so that 180 counts whether it comes out as 180 or -180.
        EXPECT_FLOAT_EQ(std::fabs(body.get_angle().to_degrees()), c.angle) << c.kind;
        EXPECT_EQ(body.get_scale_x(), c.scaleX) << c.kind;
        EXPECT_EQ(body.get_scale_y(), c.scaleY) << c.kind;
        // The shade sprite is flipped top to bottom in step with the body.
        EXPECT_EQ(fish->GetShadeSprite().get_scale_y(), c.scaleY) << c.kind;
    }
    auto rightwards = Swimming(26, Path({{{100, 300}, 100}, {{900, 300}, 100}}));
    // Kind 26 on a rightward path is not mirrored.
    EXPECT_EQ(rightwards->GetSprite().get_scale_x(), 1.0f);
}

TEST_F(FishRunTest, DeathIsReportedOnceAndEndsOnTime)
{
    auto fish = Swimming(17, Path({{{0, 0}, 100}, {{10000, 0}, 100}}));
    ASSERT_EQ(fish->GetDeathTime(), 1500);
    FullSpeed(*fish);
    fish->Update(100);
    int calls = 0;
    clan::Point where;
    fish->deathCallback.set([&](clan::Point p, int kind) {
        ++calls;
        where = p;
        EXPECT_EQ(kind, 17);
    });
    fish->Die();
    EXPECT_TRUE(fish->IsDying());
    // Dying doubles the body's x scale.
    EXPECT_EQ(fish->GetSprite().get_scale_x(), 2.0f);
    const clan::Pointf at = fish->GetPosition();
    for (int i = 1; i <= 15; ++i) {
        fish->Update(100);
        // The callback fires once, on the tenth 100 ms update, and the death is done at the
        // fifteenth, which is 1500 ms, the kind's death time.
        EXPECT_EQ(calls, i >= 10 ? 1 : 0) << i;
        EXPECT_EQ(fish->IsDeathDone(), i >= 15) << i;
    }
    EXPECT_EQ(fish->GetPosition(), at) << "a dying fish does not swim";
    // The reported point is the fish's position rounded to whole pixels.
    EXPECT_EQ(where, clan::Point(int(std::lround(at.x)), int(std::lround(at.y))));
    EXPECT_TRUE(Swimming(4, Path({{{0, 0}, 100}, {{10, 0}, 100}}))->GetDeathTime() == 500);
}

TEST_F(FishRunTest, DyingFishSpinsEverySixtyMilliseconds)
{
    auto fish = Swimming(31, Path({{{0, 0}, 100}, {{10, 0}, 100}}));
    FullSpeed(*fish);
    fish->GetSprite().set_angle(clan::Angle::from_degrees(300));
    fish->Die();
    fish->Update(59);
    EXPECT_FLOAT_EQ(fish->GetSprite().get_angle().to_degrees(), 300);
    fish->Update(1);
    // The first change comes at exactly 60 ms, taking the angle from 300 to 90.
    EXPECT_FLOAT_EQ(fish->GetSprite().get_angle().to_degrees(), 90);
}

TEST_F(FishRunTest, EffectMarks)
{
    auto fish = Swimming(0, Path({{{0, 0}, 100}, {{10, 0}, 100}}));
    // -1, 8 and 12 are rejected, and the mark stays at -1.
    for (int ignored : {-1, 8, 12}) {
        fish->SetEffectMark(ignored);
        EXPECT_EQ(fish->GetEffectMark(), -1);
    }
    fish->SetEffectMark(3);
    EXPECT_EQ(fish->GetEffectMark(), 3);
    canvas_.clear_records();
    fish->DrawEffect(canvas_);
    // A set mark draws exactly one record.
    EXPECT_EQ(canvas_.records().size(), 1u);
}
