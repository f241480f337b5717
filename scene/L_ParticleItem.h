#pragma once
#include <climits>
#include <cstdint>
#include <functional>

#include "scene/L_Vec2.h"

namespace clan {
class Canvas;
class Sprite;
}

// One particle: a textured point whose colour, size, rotation and motion
// change over its life. Pool particles are copies of a preset's template.
class L_ParticleItem {
public:
    static constexpr int32_t kEndless = INT32_MAX;
    static constexpr int32_t kNotSet = INT32_MIN;

    L_ParticleItem() = default;
    L_ParticleItem(clan::Sprite* texture, int32_t life);

    void SetColor(const L_Rgba& color) { color_ = color; }
    void SetColorChange(const L_Rgba& c1, const L_Rgba& c2, float startFraction);
    void SetSizeInterpolation(float start, float end, float startFraction);
    void SetSize(float size);
    void SetLife(int32_t life);
    void SetRotation(float radians) { rotation_ = radians; }

    // The colour, scale and rotation changes and the motion for dt ms.
    void Step(float dt);
    void ApplyChanges();
    void Draw(clan::Canvas& canvas, float x, float y) const;

    clan::Sprite* texture = nullptr;
    L_Vec2 origin, position, velocity;
    float accelY = 0, radialAccel = 0, tangentialAccel = 0;
    float size = 1, scale = 1;
    float rotation_ = 0;
    L_Rgba color_;
    float frameTime = 0;
    int32_t life = 0, remaining = 0;
    int32_t colorMode = 0, blinkPeriod = 0, blinkPhase = 0;
    L_Rgba color1, color2;
    int32_t scaleMode = 0;
    float scaleStart = 1, scaleEnd = 1;
    int32_t rotationMode = 0;
    float rotationRate = 0, baseRotation = 0;
    int32_t colorStartTime = kNotSet, scaleStartTime = kNotSet, rotationStartTime = kNotSet;
    float colorFraction = 0, scaleFraction = 0, rotationFraction = 0;
    int8_t blinkState = 0;
    std::function<void(L_ParticleItem&, void*)> preStep;
    void* userValue = nullptr;
};

// The ring of pre-made particles every effect draws from.
void L_InitParticlePool(int count);
int L_ParticlePoolSize();
// The next slot of the ring; null without a pool.
L_ParticleItem* L_NextPoolParticle();
