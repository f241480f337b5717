/*
 * Runs clones of one template effect: Launch adds a clone at a point, Run steps each one, and Draw
 * and ParticleCount walk the same list.
 */
#include "scene/L_EffectLauncher.h"

void L_EffectLauncher::Launch(float x, float y)
{
    if (!template_) return;
    auto copy = template_->Clone();
    copy->SetPosition(x, y);
    running_.push_back(std::move(copy));
}

void L_EffectLauncher::Run(int32_t dt, bool trigger)
{
    for (auto it = running_.begin(); it != running_.end();) {
        L_ParticleEffect& effect = **it;
        // An effect with no particles left is dropped only once its life has also run out, so an
        // endless one stays in the list.
        if (effect.GetLife() > 0 || !effect.Particles().empty()) {
            if (trigger) effect.Activate();
            effect.Run(dt);
            ++it;
        } else {
            it = running_.erase(it);
        }
    }
}

void L_EffectLauncher::Draw(clan::Canvas& canvas, float x, float y) const
{
    for (const auto& effect : running_) effect->Draw(canvas, x, y);
}

size_t L_EffectLauncher::ParticleCount() const
{
    size_t n = 0;
    for (const auto& effect : running_) n += effect->Particles().size();
    return n;
}
