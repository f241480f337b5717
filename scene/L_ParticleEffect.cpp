/*
 * Emits particles from a moving point. Run advances time in period-sized steps and bursts at each
 * period boundary while the effect is activated and alive. CreateParticle gives each new particle
 * a random template, accelerations, rotation, size and life. Particles are pool slots the effect
 * only points to, and templates go in through AddTemplate and then Initialise, before the first
 * burst.
 */
#include "scene/L_ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "clan/CrtRand.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
float Rand01() { return float(clan::CrtRand()) / float(clan::CRT_RAND_MAX); }
float RandomSign() { return clan::CrtRand() % 2 ? 1.f : -1.f; }
} // namespace

L_ParticleEffect::L_ParticleEffect(float x, float y, int32_t period, int32_t minCount, int32_t maxCount, float speed)
    : period_(period), periodCounter_(period), minCount_(minCount), maxCount_(maxCount), speed_(speed), x_(x), y_(y)
{
}

L_ParticleEffect::~L_ParticleEffect() = default;

// The copy keeps the template pointers and settings but starts with no particles.
std::unique_ptr<L_ParticleEffect> L_ParticleEffect::Clone() const
{
    auto copy = std::make_unique<L_ParticleEffect>(*this);
    copy->particles_.clear();
    return copy;
}

void L_ParticleEffect::AddTemplate(L_ParticleItem* item, float probability)
{
    if (templateCount_ >= kMaxTemplates || !item) return;
    if (probability >= 0) {
        // The probability is clamped to what is left of 1: adding 0.7 and then 0.5 stores 0.7 and
        // 0.3.
        probability = std::min(probability, 1 - probabilitySum_);
        probabilitySum_ += probability;
    } else {
        probability = -1;
        ++unsetCount_;
    }
    templates_[templateCount_] = item;
    probabilities_[templateCount_] = probability;
    ++templateCount_;
}

void L_ParticleEffect::Initialise()
{
    // Shares out the remainder evenly: a sum of 0.6 with two unset templates gives each 0.2.
    for (int i = 0; i < templateCount_; ++i)
        if (probabilities_[i] < 0) probabilities_[i] = (1 - probabilitySum_) / float(unsetCount_);
}

void L_ParticleEffect::CreateBurst()
{
    const int32_t n = clan::CrtRand() % (maxCount_ - minCount_ + 1) + minCount_;
    for (int32_t i = 0; i < n; ++i) {
        const float a = float(clan::CrtRand()) / 32768.f * kTwoPi;
        const float d = speedDistortion_ != 0 ? (Rand01() * 2 - 1) * speedDistortion_ : 0;
        CreateParticle(L_Vec2(x_, y_), L_Vec2::Polar(speed_ + d, a));
    }
}

void L_ParticleEffect::CreateParticle(const L_Vec2& p, const L_Vec2& v)
{
    if (templateCount_ == 0) return;
    // The pick is cumulative: with 0.5, 0.3, 0.2 and r = 0.6, the sum reaches 0.8 at index 1. If
    // rounding leaves the sum below r, the last template is taken.
    const float r = Rand01();
    float sum = 0;
    int pick = templateCount_ - 1;
    for (int i = 0; i < templateCount_; ++i) {
        sum += probabilities_[i];
        if (sum >= r) {
            pick = i;
            break;
        }
    }
    L_ParticleItem* particle = L_NextPoolParticle();
    if (!particle) return;
    *particle = *templates_[pick];

    particle->velocity = addOwnVelocity_ ? v + ownVelocity_ : v;
    particle->accelY = L_RandomRange(accelY_[0], accelY_[1]);
    particle->radialAccel = L_RandomRange(radial_[0], radial_[1]);
    particle->tangentialAccel = L_RandomRange(tangential_[0], tangential_[1]);
    if (rotateWithDirection_) {
        particle->rotation_ = v.Angle();
    } else if (angleDistortion_ != 0) {
        particle->rotation_ = (Rand01() - 0.5f) * angleDistortion_;
        particle->baseRotation = particle->rotation_;
    }
    if (sizeDistortion_ != 0) {
        const float grow = Rand01() * sizeDistortion_;
        particle->SetSize(particle->size + grow * RandomSign());
    }
    if (lifeDistortion_ != 0) {
        // k runs from 1 to the distortion, and the life moves by k in a random direction. A zero
        // distortion skips this, which avoids a modulus by zero.
        const int32_t k = clan::CrtRand() % lifeDistortion_ + 1;
        particle->SetLife(particle->remaining + k * int32_t(RandomSign()));
    }
    particle->origin = particle->position = p;
    particle->frameTime = 0;
    particle->ApplyChanges();
    particles_.push_back(particle);
}

void L_ParticleEffect::AdvanceParticles(int32_t t)
{
    for (auto it = particles_.begin(); it != particles_.end();) {
        // A particle is erased on the call after its life reaches zero, so it stays listed for one
        // more frame.
        if ((*it)->remaining > 0) {
            (*it)->Step(float(t));
            ++it;
        } else {
            it = particles_.erase(it);
        }
    }
    if (life_ != L_ParticleItem::kEndless) life_ -= t;
}

void L_ParticleEffect::Run(int32_t t)
{
    // When inactive or dead, the point drifts and the particles age, but nothing is emitted.
    if (!activated_ || life_ <= 0) {
        x_ += velocity_.x * float(t);
        y_ += velocity_.y * float(t);
        AdvanceParticles(t);
    } else if (period_ <= 0) {
        // A period of nothing would burst forever: once per run instead.
        CreateBurst();
        AdvanceParticles(t);
    } else {
        // With period 100, counter 100 and t 250, it bursts at once, then again after 100 and 200
        // ms, leaving the counter at 50.
        bool first = true;
        while (t > 0 || first) {
            first = false;
            const int32_t step = std::min(t, period_ - periodCounter_);
            periodCounter_ += step;
            x_ += velocity_.x * float(step);
            y_ += velocity_.y * float(step);
            if (step > 0) AdvanceParticles(step);
            t -= step;
            if (periodCounter_ >= period_) {
                CreateBurst();
                periodCounter_ -= period_;
            } else if (step <= 0) {
                break;
            }
        }
    }
    // Activation and own velocity last for one Run, so callers must re-activate every frame to
    // keep emitting.
    activated_ = false;
    addOwnVelocity_ = false;
}

void L_ParticleEffect::Draw(clan::Canvas& canvas, float x, float y) const
{
    for (const L_ParticleItem* p : particles_) p->Draw(canvas, x, y);
}
