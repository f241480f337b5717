/*
 * Slides one component in a straight line at a fixed speed. Start sets the position, turns the
 * direction into a per-second velocity, then places and shows the target. Each Update either moves
 * the position by velocity times the elapsed milliseconds, or, when that step would pass the end,
 * snaps to the end, hides the target and emits arrived. With a null target only the position is
 * tracked.
 */
#include "view/hud/ComponentMover.h"

#include "clan/GUIComponent.h"

#include <cmath>

ComponentMover::ComponentMover(clan::GUIComponent* target) : target_(target) {}

void ComponentMover::Place()
{
    if (!target_)
        return;
    const clan::Size size = target_->get_size();
    target_->set_geometry(clan::Rect(clan::Point(int(position_.x), int(position_.y)), size));
}

void ComponentMover::Start(const clan::Pointf& from, const clan::Pointf& to, float speed)
{
    start_ = from;
    position_ = from;
    end_ = to;
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    velocity_ = clan::Pointf(std::cos(angle) * speed, std::sin(angle) * speed);
    // A vertical or horizontal line gets an exactly zero component. The float cosine or sine there
    // is only near zero, and its sign could make the overshoot test below finish the move on the
    // first step.
    if (to.x == from.x)
        velocity_.x = 0;
    else if (to.y == from.y)
        velocity_.y = 0;
    moving_ = true;
    if (target_) {
        Place();
        target_->set_visible(true);
    }
}

void ComponentMover::Update(int ms)
{
    if (!moving_)
        return;
    const float dx = velocity_.x / 1000.0f * float(ms);
    bool done = (velocity_.x >= 0 && end_.x < position_.x + dx) || (velocity_.x < 0 && end_.x > position_.x + dx);
    if (!done) {
        const float dy = float(ms) * (velocity_.y / 1000.0f);
        done = (velocity_.y >= 0 && end_.y < position_.y + dy) || (velocity_.y < 0 && end_.y > position_.y + dy);
    }
    // Without a velocity the move never passes its end: it is there already
    // (a move onto its own start point, or one without speed).
    if (velocity_.x == 0 && velocity_.y == 0)
        done = true;
    if (done) {
        position_ = end_;
        moving_ = false;
        if (target_)
            target_->set_visible(false);
    } else {
        position_.x += dx;
        position_.y += velocity_.y / 1000.0f * float(ms);
    }
    Place();
    if (done)
        arrived();
}
