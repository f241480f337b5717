#pragma once
#include <memory>

#include "clan/Sprite.h"
#include "scene/L_EffectLauncher.h"
#include "scene/L_ExplosionEffect.h"
#include "scene/L_ParticleItem.h"

// One explosion type of the fish layer: its texture, template particle,
// effect and launcher. The texture must outlive the particles: it is held
// here behind a pointer that stays put when the preset moves.
struct ExplosionPreset {
    std::unique_ptr<clan::Sprite> texture;
    std::unique_ptr<L_ParticleItem> particle;
    std::unique_ptr<L_ExplosionEffect> effect;
    std::unique_ptr<L_EffectLauncher> launcher;
};
