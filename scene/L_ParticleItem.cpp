/*
 * Ages one particle and hands out pool slots. Step runs a caller hook, then ApplyChanges for
 * colour, scale and rotation, then moves the particle. Each change starts when the remaining life
 * falls to a time fixed from a fraction of the life. The pool is a process-wide ring of particle
 * copies.
 */
#include "scene/L_ParticleItem.h"

#include <cmath>
#include <vector>

#include "clan/CrtRand.h"
#include "clan/Sprite.h"

namespace {
constexpr float kTwoPi = 6.2831853f;

struct Pool {
    std::vector<L_ParticleItem> items;
    std::vector<L_ParticleItem*> pointers;
    size_t ring = 0;
};
Pool& ThePool()
{
    static Pool pool;
    return pool;
}

// Gives the remaining time at which a change begins: life 1000 and fraction 0.25 give 750, so the
// change starts after the first quarter.
int32_t StartTime(int32_t life, float fraction) { return int32_t(float(life) * (1 - fraction)); }
} // namespace

L_ParticleItem::L_ParticleItem(clan::Sprite* tex, int32_t l) : texture(tex), life(l), remaining(l)
{
    if (texture && !texture->is_null()) texture->set_linear_filter(true);
}

void L_ParticleItem::SetColorChange(const L_Rgba& c1, const L_Rgba& c2, float startFraction)
{
    colorMode = 1;
    color1 = c1;
    color2 = c2;
    colorFraction = startFraction;
    colorStartTime = StartTime(life, startFraction);
}

void L_ParticleItem::SetSizeInterpolation(float start, float end, float startFraction)
{
    scaleMode = 1;
    scaleStart = start;
    scaleEnd = end;
    scaleFraction = startFraction;
    scaleStartTime = StartTime(life, startFraction);
}

void L_ParticleItem::SetSize(float s)
{
    size = scale = s;
    // Scale bounds are relative to size and compound: start 1, end 0.5 and SetSize(2) give 2 and
    // 1.
    scaleStart *= s;
    scaleEnd *= s;
}

void L_ParticleItem::SetLife(int32_t l)
{
    life = remaining = l;
    // The start times follow the new life while keeping their fractions.
    if (colorStartTime != kNotSet) colorStartTime = StartTime(l, colorFraction);
    if (scaleStartTime != kNotSet) scaleStartTime = StartTime(l, scaleFraction);
    if (rotationStartTime != kNotSet) rotationStartTime = StartTime(l, rotationFraction);
}

void L_ParticleItem::ApplyChanges()
{
    if (colorStartTime != kNotSet && remaining <= colorStartTime) {
        const int32_t s = colorStartTime, e = s - remaining;
        if (colorMode == 1) {
            auto mix = [&](uint8_t a, uint8_t b) {
                // Mixes linearly from a to b: with a 255, b 0, s 750 and e 375, it gives 255 - 127
                // = 128.
                return s > 0 ? uint8_t(int(a) - (int(a) - int(b)) * e / s) : b;
            };
            color_ = L_Rgba(mix(color1.a, color2.a), mix(color1.r, color2.r), mix(color1.g, color2.g),
                            mix(color1.b, color2.b));
        } else if (colorMode != 0 && blinkPeriod > 0) {
            const int32_t phase = e % blinkPeriod;
            // When the phase wraps back below its last value, a new period has begun and the
            // colour flips.
            if (phase < blinkPhase) blinkState = int8_t(!blinkState);
            blinkPhase = phase;
            color_ = blinkState ? color2 : color1;
        }
    }
    if (scaleStartTime != kNotSet && remaining <= scaleStartTime) {
        const int32_t s = scaleStartTime;
        // Mode 1 runs linearly from scaleStart to scaleEnd, and any other mode grows the scale by
        // scaleStart per millisecond.
        if (scaleMode == 1) scale = s > 0 ? scaleStart - (scaleStart - scaleEnd) * float(s - remaining) / float(s) : scaleEnd;
        else scale += scaleStart * frameTime;
    }
    if (rotationStartTime != kNotSet && remaining <= rotationStartTime) {
        const int32_t s = rotationStartTime;
        if (rotationMode == 1) {
            rotation_ += rotationRate * frameTime;
            rotation_ = std::fmod(rotation_, kTwoPi);
        } else if (rotationMode == 2) {
            rotation_ = (s > 0 ? float(s - remaining) / float(s) : 1) * rotationRate + baseRotation;
        } else if (rotationMode == 3) {
            rotation_ = float(clan::CrtRand()) / (clan::CRT_RAND_MAX + 1.0f) * kTwoPi;
        }
    }
}

void L_ParticleItem::Step(float dt)
{
    frameTime = dt;
    if (preStep) preStep(*this, userValue);
    ApplyChanges();
    // This is the unit direction away from the origin, and the tangential push is its
    // perpendicular.
    const L_Vec2 u = (position - origin).Normalised();
    // Velocity and accelerations are per second, while dt is in milliseconds.
    velocity += (u * radialAccel + L_Vec2(-u.y, u.x) * tangentialAccel) * (dt / 1000);
    velocity.y += accelY * dt / 1000;
    position += velocity * (dt / 1000);
    if (life != kEndless) remaining -= int32_t(dt);
}

void L_ParticleItem::Draw(clan::Canvas& canvas, float x, float y) const
{
    if (!texture || texture->is_null()) return;
    // Pool copies share one sprite, so each draw sets its scale, angle and colour first.
    texture->set_scale(scale, scale);
    texture->set_angle(clan::Angle::from_radians(rotation_));
    texture->set_color(clan::Colorf(color_.r / 255.f, color_.g / 255.f, color_.b / 255.f, color_.a / 255.f));
    texture->draw(canvas, x + position.x, y + position.y);
}

void L_InitParticlePool(int count)
{
    Pool& pool = ThePool();
    pool.items.assign(size_t(count > 0 ? count : 0), L_ParticleItem());
    pool.pointers.clear();
    for (L_ParticleItem& item : pool.items) pool.pointers.push_back(&item);
    pool.ring = 0;
}

int L_ParticlePoolSize() { return int(ThePool().items.size()); }

L_ParticleItem* L_NextPoolParticle()
{
    Pool& pool = ThePool();
    if (pool.pointers.empty()) return nullptr;
    // The ring pre-increments: with three slots, calls give 1, 2, 0, 1. No slot is marked in use,
    // so each one comes back after as many calls as the pool has slots.
    pool.ring = (pool.ring + 1) % pool.pointers.size();
    return pool.pointers[pool.ring];
}
