#pragma once
#include <list>
#include <memory>

#include "scene/L_ParticleEffect.h"

// Starts copies of a template effect at points and runs them until they fade.
class L_EffectLauncher {
public:
    explicit L_EffectLauncher(const L_ParticleEffect* effect) : template_(effect) {}

    void Launch(float x, float y);
    void Run(int32_t dt, bool trigger);
    void Draw(clan::Canvas& canvas, float x, float y) const;
    const std::list<std::unique_ptr<L_ParticleEffect>>& Running() const { return running_; }
    size_t ParticleCount() const;

private:
    std::list<std::unique_ptr<L_ParticleEffect>> running_;
    const L_ParticleEffect* template_;
};
