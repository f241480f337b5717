/*
 * Bursts particles from the effect's point in random directions, reading its own copies of the
 * count range, speed and speed distortion rather than the base ones.
 */
#include "scene/L_ExplosionEffect.h"

#include "clan/CrtRand.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}

L_ExplosionEffect::L_ExplosionEffect(float x, float y, int32_t period, int32_t minCount, int32_t maxCount, float speed)
    : L_ParticleEffect(x, y, period, minCount, maxCount, speed), explosionMin_(minCount), explosionMax_(maxCount),
      explosionSpeed_(speed)
{
}

L_ExplosionEffect::~L_ExplosionEffect() = default;

std::unique_ptr<L_ParticleEffect> L_ExplosionEffect::Clone() const
{
    auto copy = std::make_unique<L_ExplosionEffect>(*this);
    copy->particles_.clear();
    return copy;
}

void L_ExplosionEffect::CreateBurst()
{
    // The count is uniform in [min, max]: min 5 and max 8 give CrtRand() % 4 + 5, so 5 to 8.
    const int32_t n = clan::CrtRand() % (explosionMax_ - explosionMin_ + 1) + explosionMin_;
    for (int32_t i = 0; i < n; ++i) {
        const float a = float(clan::CrtRand()) / 32768.f * kTwoPi;
        // A distortion of 20 on a speed of 100 gives speeds from 80 to 120.
        const float d = explosionSpeedDistortion_ != 0
                            ? (float(clan::CrtRand()) / float(clan::CRT_RAND_MAX) * 2 - 1) * explosionSpeedDistortion_
                            : 0;
        CreateParticle(L_Vec2(x_, y_), L_Vec2::Polar(explosionSpeed_ + d, a));
    }
}
