/*
 * Declares the explosion variant of the particle effect, which replaces the burst and the clone.
 */
#pragma once
#include "scene/L_ParticleEffect.h"

// Bursts particles in every direction at the explosion speed.
class L_ExplosionEffect : public L_ParticleEffect {
public:
    L_ExplosionEffect(float x, float y, int32_t period, int32_t minCount, int32_t maxCount, float speed);
    void CreateBurst() override;
    ~L_ExplosionEffect() override;
    std::unique_ptr<L_ParticleEffect> Clone() const override;

    // This setter hides the base setter rather than overriding it, and only this one feeds the
    // field that CreateBurst here reads.
    void SetSpeedDistortion(float d)
    {
        explosionSpeedDistortion_ = d < 0 ? -d : d;
        L_ParticleEffect::SetSpeedDistortion(d);
    }

private:
    int32_t explosionMin_, explosionMax_;
    float explosionSpeed_;
    float explosionSpeedDistortion_ = 0;
};
