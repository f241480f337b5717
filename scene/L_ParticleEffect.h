/*
 * Declares the emitter base class: a fixed table of up to eight templates with probabilities,
 * random ranges applied to each new particle, and the period, life and activation that Run uses.
 * Subclasses may replace the burst, the clone or the aging.
 */
#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "scene/L_ParticleItem.h"

// Emits bursts of particles (copies of up to eight templates) from a point.
class L_ParticleEffect {
public:
    // AddTemplate ignores any items past this count.
    static constexpr int kMaxTemplates = 8;

    L_ParticleEffect(float x, float y, int32_t period, int32_t minCount, int32_t maxCount, float speed);
    virtual void CreateBurst();
    virtual ~L_ParticleEffect();
    virtual std::unique_ptr<L_ParticleEffect> Clone() const;
    virtual void AdvanceParticles(int32_t t);

    // A negative probability shares what the others leave (see Initialise).
    void AddTemplate(L_ParticleItem* item, float probability);
    // Call this after the last AddTemplate and before the first burst.
    void Initialise();
    void SetLife(int32_t life) { life_ = life; }
    int32_t GetLife() const { return life_; }
    void SetAngleDistortion(float radians) { angleDistortion_ = radians; }
    void SetSizeDistortion(float d) { sizeDistortion_ = d; }
    // The life distortion is stored as its magnitude, and CreateParticle picks the sign for each
    // particle.
    void SetLifeDistortion(int32_t ms) { lifeDistortion_ = ms < 0 ? -ms : ms; }
    void SetRotateWithDirection(bool on) { rotateWithDirection_ = on; }
    void SetSpeedDistortion(float d) { speedDistortion_ = d < 0 ? -d : d; }
    // An upper bound below the lower one is raised to it: (5, 2) gives the fixed value 5.
    void SetRadialAccel(float a, float b) { radial_[0] = a; radial_[1] = b < a ? a : b; }
    void SetTangentialAccel(float a, float b) { tangential_[0] = a; tangential_[1] = b < a ? a : b; }
    void SetAccelY(float a, float b) { accelY_[0] = a; accelY_[1] = b < a ? a : b; }
    void SetPosition(float x, float y) { x_ = x; y_ = y; }
    void SetVelocity(const L_Vec2& v) { velocity_ = v; }
    // This is added to the velocity of particles made in the next Run only.
    void SetOwnVelocity(const L_Vec2& v) { ownVelocity_ = v; addOwnVelocity_ = true; }
    void Activate() { activated_ = true; }

    // Bursts every period while activated and alive; otherwise only the particles move.
    void Run(int32_t t);
    // Particle at p with velocity v, from the pool.
    void CreateParticle(const L_Vec2& p, const L_Vec2& v);
    void Draw(clan::Canvas& canvas, float x, float y) const;

    int TemplateCount() const { return templateCount_; }
    float Probability(int i) const { return probabilities_[i]; }
    const std::list<L_ParticleItem*>& Particles() const { return particles_; }
    float GetX() const { return x_; }
    float GetY() const { return y_; }

protected:
    float probabilitySum_ = 0;
    int32_t unsetCount_ = 0;
    // These are borrowed pointers, and the effect and its clones share these templates.
    L_ParticleItem* templates_[kMaxTemplates] = {};
    float probabilities_[kMaxTemplates] = {};
    int templateCount_ = 0;
    L_Vec2 velocity_;
    float angleDistortion_ = 0;
    float sizeDistortion_ = 0;
    int32_t lifeDistortion_ = 0;
    bool rotateWithDirection_ = false;
    int32_t time_ = 0;
    bool activated_ = false;
    int32_t period_;
    // Starts equal to period_, so the first activated Run bursts at once.
    int32_t periodCounter_;
    int32_t life_ = L_ParticleItem::kEndless;
    bool addOwnVelocity_ = false;
    L_Vec2 ownVelocity_;
    int32_t minCount_, maxCount_;
    float accelY_[2] = {0, 0};
    float radial_[2] = {0, 0};
    float tangential_[2] = {0, 0};
    float speed_;
    float speedDistortion_ = 0;
    // These are pool slots the effect does not own, so erasing one leaves the pool intact.
    std::list<L_ParticleItem*> particles_;
    float x_, y_;
};
