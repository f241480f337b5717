/*
 * Checks how the fish layer moves, rebounds, steers and frees bullets, and how a cannon layer
 * turns, cools down and draws its level digits, all on the table fixture. Each test adds bullets
 * or a cannon, steps time with Update in milliseconds, and reads back positions, angles, the free
 * and locked lists, callbacks and canvas records. Angles are in degrees, with 0 pointing up and 90
 * pointing right, so one 1 px step at angle a moves the bullet by (sin a, -cos a).
 */
#include "TableFixture.h"
#include "scene/Bullet.h"
#include "scene/CannonLayer.h"

#include <cmath>

using table::TableTest;

namespace {

// One rebound case: where a bullet starts, its heading, and where it should stand after a single 1
// px step.
struct Rebound {
    const char* edge;
    clan::Pointf start;
    float angle;
    float expected;  // angle after one step
    clan::Pointf position;
};

// The cases show that a rebound step keeps only the part of the move that runs along the edge. In
// the top-left corner, heading -45 would move (-0.707, -0.707); the left edge turns it to 45 and
// drops the x part, so y ends at 8 - 0.707. Heading straight at an edge, as in the first four
// cases, the bullet turns and stays where it is.
TEST_F(TableTest, BulletsReboundAtEveryEdge)
{
    // Sprites are 16 px: a bullet touches an edge 8 px before its centre reaches it.
    const Rebound cases[] = {
        {"left", {8, 150}, -90, 90, {8, 150}},
        {"right", {392, 150}, 90, -90, {392, 150}},
        {"top", {200, 8}, 0, 180, {200, 8}},
        {"bottom", {200, 292}, 180, 0, {200, 292}},
        // In a corner the first edge in the order left, right, top, bottom decides.
        {"top-left corner", {8, 8}, -45, 45, {8, 8 - 0.70710677f}},
        {"bottom-right corner", {392, 292}, 135, -135, {392, 292 + 0.70710677f}},
        // Already leaving an edge it still overlaps: no turn.
        {"leaving the top", {200, 5}, 180, 180, {200, 5 + 1.0f}},
    };
    for (const Rebound& c : cases) {
        auto bullet = layer_->AddBullet(0x01000001, 0, 3, 0, 1000, c.angle, c.start, -1, false);
        layer_->Update(1);  // 1 px at 1000 px/s
        EXPECT_NEAR(bullet->GetAngle(), c.expected, 1e-3) << c.edge;
        EXPECT_NEAR(bullet->GetPosition().x, c.position.x, 1e-3) << c.edge;
        EXPECT_NEAR(bullet->GetPosition().y, c.position.y, 1e-3) << c.edge;
        // Empties the layer so that the next case's bullet is the only one updated.
        layer_->Clear();
    }
}

// Levels 12 and 22 give the big bullet on sprite frame 1, and 11 and 21 give the small one on
// frame 0. A negative level still makes a bullet, but one without an outline.
TEST_F(TableTest, BigBulletsFromMultipleFiveHundred)
{
    const struct {
        int level;
        bool big;
        int frame;
    } cases[] = {{11, false, 0}, {12, true, 1}, {22, true, 1}, {21, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        auto bullet = layer_->AddBullet(1, 0, c.level, 0, 100, 0, {200, 150}, -1, false);
        EXPECT_EQ(bullet->IsBig(), c.big) << c.level;
        EXPECT_EQ(bullet->GetSprite().get_current_frame(), c.frame) << c.level;
        EXPECT_EQ(bool(bullet->GetOutline()), c.level >= 0) << c.level;
    }
}

TEST_F(TableTest, LockedBulletsSteerAndLetGo)
{
    auto fish = Spawn(5, 4, table::kDown);  // swims down from (200, 20)
    ASSERT_TRUE(fish);
    // Target id 5 matches the spawned fish; the next bullet's 999 matches none, so after the first
    // frame it is on the free list instead.
    auto locked = layer_->AddLockedBullet(0x00000002, 1, 0, 0, 100, 0, {50, 250}, true, 5, -1, true);
    auto lost = layer_->AddLockedBullet(0x00000003, 1, 0, 0, 100, 0, {50, 250}, true, 999, -1, true);
    EXPECT_EQ(locked->GetTarget(), fish);
    layer_->Update(16);
    ASSERT_EQ(layer_->GetLockedBullets().size(), 1u);
    EXPECT_EQ(layer_->GetFreeBullets().size(), 1u) << "a target id that matches no fish frees the bullet";
    EXPECT_EQ(layer_->GetFreeBullets().front(), lost);
    const clan::Pointf to = fish->GetPosition() - locked->GetPosition();
    // atan2 gives radians measured from the x axis; multiplying by 57.29578 turns them into
    // degrees, and adding 90 moves zero to point up, as bullet angles do.
    EXPECT_NEAR(locked->GetAngle(), std::atan2(to.y, to.x) * 57.29578f + 90, 2.0);

    // Switching the scene lets every locked bullet fly straight.
    layer_->BeginSceneSwitch(1);
    layer_->Update(16);
    EXPECT_TRUE(layer_->GetLockedBullets().empty());
    EXPECT_EQ(layer_->GetFreeBullets().size(), 2u);
    EXPECT_FALSE(locked->GetTarget());
    EXPECT_EQ(layer_->CountSeatBullets(0), 2);
}

TEST_F(TableTest, LockedBulletFreedWhenItsTargetEndsItsPath)
{
    auto fish = Spawn(5, 4, table::kShort);
    ASSERT_TRUE(fish);
    auto bullet = layer_->AddLockedBullet(2, 1, 0, 0, 100, 0, {50, 250}, true, 5, -1, false);
    // Steps 16 ms frames, at most 200 of them (3.2 s), until the short path ends the fish.
    for (int i = 0; i < 200 && !fish->IsGone(); ++i) layer_->Update(16);
    ASSERT_TRUE(fish->IsGone());
    EXPECT_EQ(layer_->GetFreeBullets().size(), 1u) << "freed in the frame the target is gone";
    EXPECT_TRUE(layer_->GetLockedBullets().empty());
}

TEST_F(TableTest, SeatsWithoutBulletsAreToldEveryFrame)
{
    std::vector<uint16_t> told;
    layer_->FuncSeatWithoutBullets().set([&](uint16_t seat) { told.push_back(seat); });
    // With no bullets on the table, the first frame names all six seats, 0 to 5, in order.
    layer_->Update(16);
    EXPECT_EQ(told, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    told.clear();
    layer_->AddBullet(0x04000001, 0, 0, 0, 100, 0, {200, 150}, -1, false);
    layer_->AddBullet(0x01000001, 0, 0, 0, 100, 0, {200, 150}, -1, false);
    // The two bullets added above take seats 1 and 4 off the list in the next frame.
    layer_->Update(16);
    EXPECT_EQ(told, (std::vector<uint16_t>{0, 2, 3, 5}));
}

TEST_F(TableTest, CannonTurnsWithinItsArcAndCoolsDown)
{
    auto* cannon = new CannonLayer(root_.get());
    cannon->set_id("cannon0");
    EXPECT_EQ(FindCannonLayer(root_.get(), "cannon0"), cannon);
    EXPECT_THROW(FindCannonLayer(root_.get(), "fishlayer"), clan::Exception);
    cannon->set_geometry(clan::Rect(170, 200, 230, 300));
    // Type 2 resizes the 170..230 by 200..300 box to a height of 90 about its centre at y 250,
    // which gives 205..295; the width stays 60.
    cannon->SetCannonType(2);
    EXPECT_EQ(cannon->get_geometry(), clan::Rect(170, 205, 230, 295)) << "sized to the sprite around its centre";
    // Each angle is first brought within one turn and then held to the arc of plus or minus 90.
    // For example, 350 becomes -10; -200 becomes 160 and is held at 90; 3630 becomes 30 after ten
    // full turns.
    const struct {
        float in, out;
    } angles[] = {{120, 90}, {-95, -90}, {45, 45}, {350, -10}, {-200, 90}, {3630, 30}, {-3630, -30}};
    for (const auto& a : angles) {
        cannon->SetAngle(a.in);
        EXPECT_FLOAT_EQ(cannon->GetSpriteAngle(), a.out) << a.in;
    }
    // Angles that are no number keep the barrel where it is; huge ones still land in the arc.
    for (float bad : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
        // Each of these leaves the barrel at -30, the last valid angle set above.
        cannon->SetAngle(bad);
        EXPECT_FLOAT_EQ(cannon->GetSpriteAngle(), -30) << bad;
    }
    cannon->SetAngle(3e38f);
    EXPECT_LE(std::fabs(cannon->GetSpriteAngle()), 90);
    cannon->SetAngle(0);
    // At angle 0 the muzzle sits on the box's top edge at y 200; a base angle of 180 puts it on
    // the bottom edge at y 300.
    EXPECT_EQ(cannon->GetMuzzlePoint(), clan::Point(204, 200));
    cannon->SetBaseAngle(180);
    EXPECT_EQ(cannon->GetMuzzlePoint(), clan::Point(204, 300));

    int ready = 0;
    cannon->funcReady.set([&] { ++ready; });
    EXPECT_FALSE(cannon->Fire()) << "the cool-down starts full";
    // The cool-down is 200 ms: 150 ms is not enough, and the next 50 ms complete it and call
    // funcReady once.
    cannon->Update(150);
    EXPECT_FALSE(cannon->Fire());
    cannon->Update(50);
    EXPECT_EQ(ready, 1);
    // A shot starts the firing animation and restarts the cool-down, so a second Fire straight
    // after it fails.
    EXPECT_TRUE(cannon->Fire());
    EXPECT_TRUE(cannon->IsFiring());
    EXPECT_FALSE(cannon->Fire());
    for (int i = 0; i < 4; ++i) cannon->Update(100);  // three 100 ms frames: the animation ends
    EXPECT_FALSE(cannon->IsFiring());

    // The out-of-range types -1 and 10 are ignored, and type 2 stays.
    for (int bad : {-1, 10}) {
        cannon->SetCannonType(bad);
        EXPECT_EQ(cannon->GetType(), 2);
    }
    // Once the type is locked, even a valid type is refused. The level 23 reads back as -1, while
    // 12 is kept.
    cannon->SetTypeLocked(true);
    cannon->SetCannonType(3);
    EXPECT_EQ(cannon->GetType(), 2);
    cannon->SetLevel(23);
    EXPECT_EQ(cannon->GetLevel(), -1);
    cannon->SetLevel(12);
    EXPECT_EQ(cannon->GetLevel(), 12);
}

TEST_F(TableTest, CannonDigitsTurnWithTheBarrelAndFlipForTopSeats)
{
    auto* cannon = new CannonLayer(root_.get());
    cannon->set_geometry(clan::Rect(170, 200, 230, 290));
    cannon->SetCannonType(0);
    cannon->LoadNumberImage();
    cannon->SetLevel(12);  // 500
    // Renders the whole tree for one seat and returns only the draws made from the digit texture;
    // the records are cleared first so that earlier frames do not count.
    auto digitsAt = [&](int seat) {
        cannon->SetSeat(int16_t(seat));
        canvas_.clear_records();
        manager_->render();
        return canvas_.records_of_texture("cannontimesnumber");
    };
    // Seat -1 draws no digits and seat 0 draws three, one for each digit of 500. At seat 1 the
    // digits take the barrel's 90 degrees, and a top seat's flipped digits start at the same left
    // edge as a bottom seat's.
    EXPECT_TRUE(digitsAt(-1).empty());
    ASSERT_EQ(digitsAt(0).size(), 3u);
    cannon->SetAngle(90);
    for (const auto& r : digitsAt(1)) EXPECT_FLOAT_EQ(r.angle, 90);
    cannon->SetAngle(0);
    const auto bottom = digitsAt(0), top = digitsAt(2);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(bottom[0].dest.left, top[0].dest.left);
}

} // namespace
