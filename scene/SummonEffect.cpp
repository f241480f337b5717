/*
 * Runs one summon: the constructor loads the four circle sprites and a kind-1 fish, all
 * transparent; Init stores the spawn parameters and reloads the fish for the given kind;
 * SetActive(true) shows the sprites; Update counts remaining_ down, turns and fades them, and at
 * the end calls spawn once and deactivates. remaining_ returns to kDuration only through Reset, so
 * a reused effect needs Reset before SetActive.
 */
#include "scene/SummonEffect.h"

#include "scene/SceneResources.h"

namespace {
clan::Sprite Load(const std::string& name) { return GetSceneResources().GetSprite(name); }
void SetAlpha(clan::Sprite& s, float a)
{
    if (!s.is_null()) s.set_alpha(a);
}
std::string FishSpriteName(int kind) { return "fish_normal_" + std::to_string(kind); }
} // namespace

SummonEffect::SummonEffect()
    : star_(Load("summon_star")), circle_(Load("summon_magic_circle")), backLight_(Load("summon_back_light")),
      aura_(Load("summon_aura")), fish_(Load(FishSpriteName(1)))
{
    if (!fish_.is_null()) fish_.set_frame(0);
    SetSpriteAlpha(0);
    // A zero aura scale lets it grow from nothing as Update rescales it.
    if (!aura_.is_null()) aura_.set_scale(0, 0);
}

void SummonEffect::SetSpriteAlpha(float alpha)
{
    for (clan::Sprite* s : {&fish_, &star_, &circle_, &backLight_, &aura_}) SetAlpha(*s, alpha);
}

void SummonEffect::Reset()
{
    active_ = false;
    remaining_ = kDuration;
    for (clan::Sprite* s : {&star_, &circle_, &backLight_})
        if (!s->is_null()) s->set_angle(clan::Angle());
    if (!aura_.is_null()) aura_.set_scale(0, 0);
    SetSpriteAlpha(0);
}

void SummonEffect::Init(uint32_t id, int16_t kind, int32_t path, int16_t transform, int16_t offsetX, int16_t offsetY,
                        int32_t delay, int16_t group, const clan::Point& position)
{
    id_ = id;
    kind_ = kind;
    path_ = path;
    transform_ = transform;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    delay_ = delay;
    group_ = group;
    position_ = position;
    fish_ = Load(FishSpriteName(kind));
    if (!fish_.is_null()) fish_.set_frame(0);
}

void SummonEffect::SetActive(bool on)
{
    active_ = on;
    SetSpriteAlpha(on ? 1.f : 0.f);
}

void SummonEffect::Update(int dt)
{
    if (!active_) return;
    remaining_ -= dt;
    // The end comes once what is left is no more than one further step: remaining 20 with dt 16
    // drops to 4 and spawns now. A negative delay is passed on as 0.
    if (remaining_ <= dt) {
        if (spawn)
            spawn(id_, kind_, path_, transform_, clan::Point(offsetX_, offsetY_), uint32_t(delay_ > 0 ? delay_ : 0),
                  group_);
        SetActive(false);
        return;
    }
    if (remaining_ < kFadeTime) {
        // In the last 500 ms the circle sprites fade from 1 to 0 while the fish fades in: 250 ms
        // left gives 0.5 to each.
        const float f = float(remaining_) / float(kFadeTime);
        for (clan::Sprite* s : {&star_, &circle_, &backLight_, &aura_}) SetAlpha(*s, f);
        SetAlpha(fish_, 1 - f);
    }
    // Star and circle turn 90 degrees a second, the back light 180 degrees a second the other way.
    const float turn = float(dt) / 2000 * 180;
    if (!star_.is_null()) star_.rotate(clan::Angle::from_degrees(turn));
    if (!circle_.is_null()) circle_.rotate(clan::Angle::from_degrees(turn));
    if (!backLight_.is_null()) backLight_.rotate(clan::Angle::from_degrees(-float(dt) / 2000 * 360));
    // The aura grows with elapsed time: 750 of 1500 ms left gives scale 0.5.
    const float s = 1 - float(remaining_) / float(kDuration);
    if (!aura_.is_null()) aura_.set_scale(s, s);
}

void SummonEffect::Draw(clan::Canvas& canvas)
{
    if (!active_) return;
    // The fish shows only while it fades in under the fading circle.
    if (remaining_ < kFadeTime && !fish_.is_null()) fish_.draw(canvas, position_.x, position_.y);
    for (clan::Sprite* s : {&star_, &circle_, &backLight_, &aura_})
        if (!s->is_null()) s->draw(canvas, position_.x, position_.y);
}
