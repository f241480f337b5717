/*
 * Moves the target along hopping arcs while covering delta, applying only whole-pixel steps and
 * carrying the fractions forward.
 */
#include "ui/Action_JumpBy.h"

#include "clan/GUIComponent.h"

#include <cmath>

void Action_JumpBy::init(uint32_t ms, const clan::Pointf& delta, int32_t height, uint16_t jumps) {
    init_with_duration(ms);
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
}

void Action_JumpBy::start_with_target(clan::GUIComponent* target) {
    ActionInterval::start_with_target(target);
    if (target_) start_position_ = clan::Pointf(target_->get_geometry().get_top_left());
    previous_offset_ = clan::Pointf();
    last_t_ = 0;
}

void Action_JumpBy::update(float t) {
    if (!target_ || t == last_t_) return;
    // Each jump takes 1/jumps of t and its hop is 4*height*frac*(1-frac): with 2 jumps, t = 0.25
    // gives frac 0.5 and the full height, t = 0.5 gives frac 0 and none.
    const float scaled = t * float(jumps_);
    const float frac = scaled - std::floor(scaled);
    const clan::Pointf offset(t * delta_.x, t * delta_.y + 4.0f * float(height_) * frac * (1.0f - frac));
    // Only the change since the last offset is applied, so other moves of the target add up.
    const clan::Pointf step = offset - previous_offset_ + carry_;
    const clan::Point whole(RoundHalfUp(step.x), RoundHalfUp(step.y));
    carry_ = step - clan::Pointf(whole);
    previous_offset_ = offset;
    last_t_ = t;
    const clan::Rect g = target_->get_geometry();
    target_->set_geometry(clan::Rect(g.get_top_left() + whole, g.get_size()));
}

std::shared_ptr<ActionInterval> Action_JumpBy::reverse() const {
    auto r = std::make_shared<Action_JumpBy>();
    r->init(duration_, -delta_, height_, jumps_);
    return r;
}
