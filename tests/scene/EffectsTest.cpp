/*
 * Drives the fixture's layer through explosions, particle effects, screen shake, scene switches
 * with the tide, freezing, summons and sprite tweens, and checks the results through particle
 * counts, frame counts and the recording canvas's draw records. Most tests advance time with
 * layer_->Update or the fixture's Run helper, so their expected numbers depend on the exact frame
 * lengths chosen. Where particle counts are random, clan::CrtSrand fixes the sequence, or the test
 * asserts a range of 30 to 50 particles per burst.
 */
#include "TableFixture.h"
#include "scene/ActionSprite.h"
#include "scene/L_ExplosionEffect.h"

using table::TableTest;

namespace {

// Bursts of a launched copy, counted through the pool's ring position.
struct BurstCounter {
    std::vector<size_t> sizes;
};

TEST_F(TableTest, BombPresetBurstsEveryPeriodForItsLife)
{
    // Presets are read back as key and value pairs, and the keys must come out in exactly this
    // order with 5 absent.
    const auto& presets = layer_->GetExplosionPresets();
    std::vector<uint16_t> types;
    for (const auto& p : presets) types.push_back(p.first);
    EXPECT_EQ(types, (std::vector<uint16_t>{0, 1, 2, 3, 4, 6, 7})) << "there is no type 5";

    // Count bursts by watching the particle count grow: each burst adds 30 to 50.
    auto bursts = [&](int frameMs, int frames) {
        // Each call reloads the scene first, and the later check for a single running copy relies
        // on this reload dropping the copy that the previous call launched.
        layer_->LoadScene();
        layer_->TriggerExplosion(0, {200, 150});
        const L_EffectLauncher& launcher = *layer_->GetExplosionPresets().at(0).launcher;
        size_t total = 0;
        for (int i = 0; i < frames; ++i) {
            // The difference across one Update is what that frame's bursts added to the launcher's
            // particle count.
            const size_t before = launcher.ParticleCount();
            layer_->Update(frameMs);
            const size_t added = launcher.ParticleCount() - before;
            total += added;
        }
        return total;
    };
    // Eight 16 ms frames must give eight bursts, so the total lies between 8 × 30 and 8 × 50
    // particles.
    const size_t at16 = bursts(16, 8);
    EXPECT_GE(at16, 8u * 30);
    EXPECT_LE(at16, 8u * 50);
    // The seed is reset before the second run so that its random burst sizes repeat from run to
    // run.
    clan::CrtSrand(1);
    // One 100 ms frame gives seven bursts, not the 100 / 16 = 6.25 that the frame length alone
    // would suggest.
    const size_t at100 = bursts(100, 1);
    EXPECT_GE(at100, 7u * 30);
    EXPECT_LE(at100, 7u * 50);

    // The copy stays until its last particle (at most 2000 + 200 ms) has died.
    const L_EffectLauncher& launcher = *layer_->GetExplosionPresets().at(0).launcher;
    ASSERT_EQ(launcher.Running().size(), 1u);
    // 2300 / 16 + 2 is 145 frames, which at 16 ms is 2320 ms and so covers the full 2300 ms.
    Run(2300 / 16 + 2);
    EXPECT_TRUE(launcher.Running().empty());
}

// The cases show that the burst count depends on how time is split into frames: 112 ms in 16 ms
// frames gives 8 bursts, while 100 ms as one frame or as two 50 ms frames gives 7.
TEST_F(TableTest, ExactBurstCountsOfOneEffect)
{
    // One particle per burst, so counting particles counts bursts.
    clan::Sprite tex = table::NamedSprite("p");
    L_ParticleItem item(&tex, 5000);
    L_InitParticlePool(100);
    const struct {
        int frameMs, frames, bursts;
    } cases[] = {{16, 7, 8}, {100, 1, 7}, {50, 2, 7}};
    for (const auto& c : cases) {
        L_ExplosionEffect effect(0, 0, 16, 1, 1, 10);
        effect.AddTemplate(&item, -1);
        effect.Initialise();
        effect.SetLife(100);
        // Activate is called before every Run, and the exact totals show that repeating it adds no
        // extra bursts.
        for (int i = 0; i < c.frames; ++i) {
            effect.Activate();
            effect.Run(c.frameMs);
        }
        EXPECT_EQ(int(effect.Particles().size()), c.bursts) << c.frameMs << " ms frames";
    }
    L_ParticleEffect many(0, 0, 16, 1, 1, 10);
    // Nine templates are offered, but only eight are kept.
    for (int i = 0; i < 9; ++i) many.AddTemplate(&item, 0.1f);
    EXPECT_EQ(many.TemplateCount(), 8) << "a ninth template is ignored";
    many.Initialise();
    // The eighth template that was accepted keeps its 0.1 probability after Initialise.
    EXPECT_FLOAT_EQ(many.Probability(7), 0.1f);
}

TEST_F(TableTest, ParticlesFadeAndGrowOverTheirLife)
{
    clan::Sprite tex = table::NamedSprite("p");
    L_InitParticlePool(10);
    L_ParticleItem item(&tex, 1000);
    item.SetColorChange(L_Rgba(255, 255, 255, 100), L_Rgba(0, 255, 60, 60), 0);
    item.SetSizeInterpolation(1, 3, 0);
    L_ParticleEffect effect(0, 0, 16, 1, 1, 0);
    effect.AddTemplate(&item, -1);
    effect.Initialise();
    // The particle starts at x = 10 and moves at 100 px/s along x.
    effect.CreateParticle(L_Vec2(10, 20), L_Vec2(100, 0));
    L_ParticleItem& p = *effect.Particles().front();
    EXPECT_EQ(p.color_, L_Rgba(255, 255, 255, 100));
    EXPECT_FLOAT_EQ(p.scale, 1);
    // 10 + 100 × 0.5 gives 60.
    effect.AdvanceParticles(500);
    EXPECT_FLOAT_EQ(p.position.x, 60) << "100 px/s for 500 ms";
    // Half-way (the change is computed before the step's motion).
    p.Step(0);
    // 128 is the rounded midpoint of 255 and 0 (127.5), and 158 is that of 255 and 60 (157.5).
    EXPECT_EQ(p.color_.a, 128);
    EXPECT_EQ(p.color_.g, 158);
    // Scale runs from 1 to 3, so half-way gives 2.
    EXPECT_FLOAT_EQ(p.scale, 2);

    // Drawn additively, with the particle's look set on the shared texture.
    canvas_.clear_records();
    layer_->LoadScene();
    layer_->TriggerExplosion(3, {100, 100});
    // A single 16 ms update is enough for type 3 to put particles on screen.
    layer_->Update(16);
    layer_->Render(canvas_, layer_->get_size_rect());
    const auto rays = canvas_.records_of_texture("par_rays");
    ASSERT_FALSE(rays.empty());
    // Each particle record must be additive, and afterwards the canvas must be back in normal
    // mode, so the blend mode is restored after the particles are drawn.
    for (const auto& r : rays) EXPECT_EQ(r.blend, clan::BlendMode::additive);
    EXPECT_EQ(canvas_.get_blend_mode(), clan::BlendMode::normal);
}

TEST_F(TableTest, DisabledEffectsStartNoExplosionButLetRunningOnesFinish)
{
    // This explosion starts before effects are disabled, so it is the one copy expected to be
    // running.
    layer_->TriggerExplosion(0, {100, 100});
    layer_->SetEffectsDisabled(true);
    // Once effects are disabled, neither a known type nor the unknown type 9 adds a running copy.
    layer_->TriggerExplosion(0, {100, 100});
    layer_->TriggerExplosion(9, {100, 100});
    const L_EffectLauncher& launcher = *layer_->GetExplosionPresets().at(0).launcher;
    EXPECT_EQ(launcher.Running().size(), 1u);
    // The copy that is already running still emits particles while effects are disabled.
    layer_->Update(16);
    EXPECT_GT(launcher.ParticleCount(), 0u);
}

TEST_F(TableTest, ShakeWalksItsTable)
{
    // Sixteen steps alternate between a displaced offset and rest, and the second half uses
    // smaller offsets than the first half.
    const clan::Point offsets[] = {{-15, 10}, {0, 0},  {15, -10}, {0, 0}, {-15, -10}, {0, 0}, {15, 10}, {0, 0},
                                   {-10, -10}, {0, 0}, {10, 10},  {0, 0}, {-10, 10},  {0, 0}, {10, -10}, {0, 0}};
    layer_->ShakeForKind(22);  // multiplier 200
    EXPECT_EQ(layer_->GetShakeStep(), 0);
    EXPECT_EQ(layer_->GetShakeOffset(), offsets[0]);
    // 1 ms frames: each step lasts one millisecond longer than its duration.
    int step = 0, elapsed = 0;
    // The step goes negative when the shake ends, and the 3000 ms cap stops the loop if it never
    // does.
    while (layer_->GetShakeStep() >= 0 && elapsed < 3000) {
        layer_->Update(1);
        ++elapsed;
        // The offset is checked only on the update where the step changes, because each step lasts
        // for many 1 ms updates.
        if (layer_->GetShakeStep() != step) {
            step = layer_->GetShakeStep();
            if (step >= 0 && step < 16) {
                EXPECT_EQ(layer_->GetShakeOffset(), offsets[step]) << "step " << step;
            }
        }
    }
    EXPECT_EQ(layer_->GetShakeOffset(), clan::Point(0, 0));
    // The whole shake must end strictly between 1080 and 1160 ms of 1 ms updates, and it finishes
    // at rest.
    EXPECT_GT(elapsed, 1080);
    EXPECT_LT(elapsed, 1080 + 80);

    // A second start mid-shake begins again from rest.
    layer_->StartShake();
    Run(3, 16);
    // Restarting part-way through resets both the step and the offset to the start of the table.
    layer_->StartShake();
    EXPECT_EQ(layer_->GetShakeStep(), 0);
    EXPECT_EQ(layer_->GetShakeOffset(), offsets[0]);
    layer_->ShakeForKind(4);  // multiplier 10: no new shake
    EXPECT_EQ(layer_->GetShakeOffset(), offsets[0]);

    // Everything but the background moves with the shake.
    layer_->SetScene(0);
    auto fish = Spawn(1, 4);
    canvas_.clear_records();
    layer_->Render(canvas_, layer_->get_size_rect());
    const auto back = canvas_.records_of_texture("sceneback0");
    ASSERT_EQ(back.size(), 1u);
    // The background is drawn at (-20, -15) even though the current shake offset is (-15, 10), so
    // it ignores the shake.
    EXPECT_EQ(back[0].dest.left, -20);
    EXPECT_EQ(back[0].dest.top, -15);
    const auto body = canvas_.records_of_texture("fish_normal_4");
    ASSERT_FALSE(body.empty());
    // The fish body is centred on the fish's x position plus the shake's x offset.
    EXPECT_FLOAT_EQ((body[0].dest.left + body[0].dest.right) / 2, fish->GetPosition().x + layer_->GetShakeOffset().x);
}

TEST_F(TableTest, SceneSwitchThenTide)
{
    layer_->SetScene(4);
    // Asking for scene 4 leaves the scene index at 1, playing back0.
    EXPECT_EQ(layer_->GetSceneIndex(), 1u);
    EXPECT_EQ(sounds_.music.back(), "back0");
    sounds_.musicWorks = false;
    layer_->SetScene(0);
    // The recorded list shows one attempt at the scene's own track before the fallback, and no
    // further retries.
    EXPECT_EQ(sounds_.music, (std::vector<std::string>{"back0", "back-1", "back1"})) << "falls back to back1";
    sounds_.musicWorks = true;

    layer_->BeginSceneSwitch(2);
    // Beginning a switch stops the music exactly once.
    EXPECT_EQ(sounds_.stops, 1);
    layer_->Update(16);
    EXPECT_TRUE(layer_->IsTideRunning()) << "no fish: the tide starts in the next update";
    // The tide line starts 20 px to the right of 400.
    EXPECT_EQ(layer_->GetTideLineX(), 400 + 20);
    EXPECT_EQ(sounds_.effects.back(), "tide");
    // 16 ms frames: 20 px every second frame.
    const int expected[] = {420, 420, 400, 400, 380, 380};
    for (int x : expected) {
        EXPECT_EQ(layer_->GetTideLineX(), x);
        layer_->Update(16);
    }
    // A long frame moves it once; the timer keeps the rest.
    const int before = layer_->GetTideLineX();
    // However long one frame is, the line moves at most 20 px per update, and the leftover time is
    // carried forward, so the next update of just 1 ms moves it again.
    layer_->Update(200);
    EXPECT_EQ(layer_->GetTideLineX(), before - 20);
    layer_->Update(1);
    EXPECT_EQ(layer_->GetTideLineX(), before - 40);

    // While the tide runs, the new background shows right of the line, 4 px further right.
    canvas_.clear_records();
    layer_->Render(canvas_, layer_->get_size_rect());
    const auto next = canvas_.records_of_texture("sceneback2");
    ASSERT_EQ(next.size(), 1u);
    // The incoming background sits at -16, 4 px right of the usual -20, and is clipped from the
    // tide line rightwards.
    EXPECT_EQ(next[0].dest.left, -16);
    EXPECT_EQ(next[0].clip.left, layer_->GetTideLineX());
    const auto split = canvas_.records_of_texture("scenesplit");
    ASSERT_EQ(split.size(), 1u);
    // The split sprite is drawn 20 px left of the tide line.
    EXPECT_EQ(split[0].dest.left, layer_->GetTideLineX() - 20);

    // The loop is capped at 1000 frames in case the tide never stops.
    for (int i = 0; i < 1000 && layer_->IsTideRunning(); ++i) layer_->Update(16);
    EXPECT_EQ(sounds_.music.back(), "back1") << "scene 2's music";
    canvas_.clear_records();
    layer_->Render(canvas_, layer_->get_size_rect());
    // After the tide finishes, the new background is drawn once and without a split.
    EXPECT_EQ(canvas_.records_of_texture("sceneback2").size(), 1u);
}

TEST_F(TableTest, FishLeaveFasterDuringASwitch)
{
    auto fish = Spawn(1, 4);
    Run(10);
    const float x0 = fish->GetPosition().x;
    Run(10);
    // normal is the distance covered in ten frames before the switch.
    const float normal = fish->GetPosition().x - x0;
    layer_->BeginSceneSwitch(1);
    const float x1 = fish->GetPosition().x;
    Run(10);
    // During the switch the same ten frames must cover more than twice that distance.
    EXPECT_GT(fish->GetPosition().x - x1, 2 * normal);
    EXPECT_GT(layer_->GetSwitchCounter(), 1);
    std::vector<uint32_t> ids;
    FishLayer::FishPtr marked;
    int hits = 0;
    layer_->FuncBulletHit().set([&](FishLayer::BulletPtr) { ++hits; });
    // The bullet is placed right on the fish, so a collision check would surely hit it, yet no hit
    // is reported while switching.
    layer_->AddBullet(1, 0, 0, 0, 0, 0, fish->GetPosition(), -1, false);
    layer_->Update(1);
    EXPECT_EQ(hits, 0) << "no collisions during a switch";
}

TEST_F(TableTest, FreezeMarkerWaitsOneAndAHalfSeconds)
{
    const struct {
        int time;
        int markerFrom, markerTo;  // first and last frame (16 ms) that draws the marker; -1 none
    } cases[] = {{1000, -1, -1}, {5000, 1500 / 16, 5000 / 16 - 1}};
    for (const auto& c : cases) {
        // Each case starts from an empty, freshly loaded layer so that freezes from earlier cases
        // do not carry over.
        layer_->Clear();
        layer_->LoadScene();
        auto fish = Spawn(1, 4);
        Run(5);
        layer_->FreezeFish({200, 150}, c.time);
        // Freezing starts one copy of preset 4.
        EXPECT_EQ(layer_->GetExplosionPresets().at(4).launcher->Running().size(), 1u);
        const clan::Pointf at = fish->GetPosition();
        int first = -1, last = -1;
        // 400 frames of 16 ms is 6400 ms, which outlasts the longer freeze.
        for (int frame = 0; frame < 400; ++frame) {
            canvas_.clear_records();
            layer_->Render(canvas_, layer_->get_size_rect());
            if (frame == 0) {
                EXPECT_EQ(canvas_.records_of_texture("freeze_screen").size(), 1u) << "frost at once";
            }
            if (!canvas_.records_of_texture("fixed").empty()) {
                if (first < 0) first = frame;
                last = frame;
            }
            layer_->Update(16);
        }
        // A tolerance of one frame absorbs rounding at the 16 ms frame boundaries.
        EXPECT_NEAR(first, c.markerFrom, 1) << c.time;
        EXPECT_NEAR(last, c.markerTo, 1) << c.time;
        EXPECT_TRUE(layer_->GetFreezeOverlays().empty());
        if (c.time == 1000) {
            EXPECT_GT(fish->GetPosition().x, at.x) << "fish swim on after the freeze";
        }
    }
    Spawn(2, 4);
    // A freeze of 100000 ms at (0, 0) still holds fish 2 still for all 30 frames.
    layer_->FreezeFish({0, 0}, 100000);
    const clan::Pointf at = layer_->GetFishById(2)->GetPosition();
    Run(30);
    EXPECT_EQ(layer_->GetFishById(2)->GetPosition(), at);
}

TEST_F(TableTest, SummonSpawnsItsFishAtTheEnd)
{
    // Summon slot 1 produces the fish with id 88 and kind 4, whose body texture is fish_normal_4.
    layer_->StartSummon(1, 88, 4, table::kAcross, FishData::kNoMirror, 0, 0, 0, -1, {640, 367});
    EXPECT_TRUE(layer_->GetSummon(1).IsActive());
    int frames = 0;
    while (layer_->GetSummon(1).IsActive() && frames < 200) {
        layer_->Update(16);
        ++frames;
        canvas_.clear_records();
        layer_->Render(canvas_, layer_->get_size_rect());
        const bool fishShown = !canvas_.records_of_texture("fish_normal_4").empty();
        if (layer_->GetSummon(1).IsActive()) {
            // While the summon is active, its fish is drawn exactly when less than 500 ms remain.
            EXPECT_EQ(fishShown, layer_->GetSummon(1).GetRemaining() < 500) << frames;
            EXPECT_FALSE(canvas_.records_of_texture("summon_magic_circle").empty());
        }
    }
    EXPECT_EQ(frames, 93) << "the remaining time fell to 16 ms or less";
    // When the summon ends, it leaves one queued spawn, and the next update turns that into the
    // only fish, which has id 88.
    EXPECT_EQ(layer_->GetSpawnQueue().size(), 1u);
    layer_->Update(16);
    ASSERT_EQ(layer_->GetFish().size(), 1u);
    EXPECT_EQ(layer_->GetFish().front()->GetId(), 88);
}

TEST_F(TableTest, ActionSpriteTweens)
{
    ActionSprite s;
    s.SetSprite(table::NamedSprite("marker"));
    int finished = 0;
    s.funcScaleFinished.set([&] { ++finished; });
    s.SetScaling(true);
    // Scaling from 0 to 1 over 800 ms.
    s.ScaleTo(800, {0, 0}, {1, 1});
    s.Update(400);
    // 400 of 800 ms is half-way, which gives 0.5.
    EXPECT_FLOAT_EQ(s.GetScale().x, 0.5f);
    s.Update(399);
    EXPECT_EQ(finished, 0);
    s.Update(1);
    s.Update(16);
    // Finishing is reported once by the time 816 ms have passed, not at 799 ms, and the scale is
    // then exactly 1.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.GetScale(), clan::Pointf(1, 1));

    s.SetRotationPeriod(2000);
    // 360 degrees over 2000 ms is 0.18 degrees per millisecond.
    EXPECT_FLOAT_EQ(s.GetRotationRate(), 0.18f);
    s.SetRotating(true);
    s.Update(1000);
    EXPECT_FLOAT_EQ(s.GetAngle(), 180);
    s.Update(1500);
    // 1000 ms gives 180 degrees, and another 1500 ms adds 270 degrees, so 450 wraps to 90.
    EXPECT_FLOAT_EQ(s.GetAngle(), 90);

    int moved = 0;
    s.funcMoveFinished.set([&] { ++moved; });
    s.MoveTo({5, 5}, {5, 5});
    // A move whose start and end are the same point puts the sprite there at once.
    EXPECT_EQ(s.GetPosition(), clan::Pointf(5, 5));
    s.MoveTo({0, 0}, {100, 0}, 100);
    s.SetMoving(true);
    s.Update(500);
    // 500 ms of the move covers 50 px, which is 100 px per second.
    EXPECT_FLOAT_EQ(s.GetPosition().x, 50);
    s.Update(600);
    // The move stops exactly on its end point instead of overshooting, and reports finishing once.
    EXPECT_EQ(s.GetPosition(), clan::Pointf(100, 0));
    EXPECT_EQ(moved, 1);
}

} // namespace
