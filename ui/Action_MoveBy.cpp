/*
 * Moves the target by the part of delta added since the last step, in whole pixels.
 */
#include "ui/Action_MoveBy.h"

#include "clan/GUIComponent.h"

#include <algorithm>

void Action_MoveBy::init(uint32_t ms, const clan::Pointf& delta) {
    init_with_duration(ms);
    delta_ = delta;
    carry_ = clan::Pointf();
}

void Action_MoveBy::start_with_target(clan::GUIComponent* target) {
    ActionInterval::start_with_target(target);
    if (target_) start_position_ = clan::Pointf(target_->get_geometry().get_top_left());
    last_t_ = 0;
}

void Action_MoveBy::update(float t) {
    // Only a larger t moves: with delta 10, t from 0 to 0.25 gives 2.5, moved 3 with carry -0.5,
    // and the next 0.25 gives 2.0, moved 2.
    if (!target_ || !(t > last_t_)) return;
    const float f = std::clamp(t - last_t_, 0.0f, 1.0f);
    const clan::Pointf step = delta_ * f + carry_;
    const clan::Point whole(RoundHalfUp(step.x), RoundHalfUp(step.y));
    carry_ = step - clan::Pointf(whole);
    const clan::Rect g = target_->get_geometry();
    last_t_ = t;
    target_->set_geometry(clan::Rect(g.get_top_left() + whole, g.get_size()));
}

std::shared_ptr<ActionInterval> Action_MoveBy::reverse() const {
    auto r = std::make_shared<Action_MoveBy>();
    r->init(duration_, -delta_);
    return r;
}
