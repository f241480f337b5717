/*
 * Runs scale, rotation and straight-line move tweens on one sprite, advanced by its owner through
 * Update with milliseconds and drawn at the tweened position. Each tween is set up by one call
 * (ScaleTo, SetRotationPeriod, MoveTo) and runs only while its flag is on (SetScaling,
 * SetRotating, SetMoving). Scale and move end by calling their callbacks, while rotation runs
 * until it is turned off. Nothing advances while no sprite is set.
 */
#include "scene/ActionSprite.h"

#include <cmath>

ActionSprite::ActionSprite() = default;

void ActionSprite::Reset()
{
    angle_ = 0;
    // The scale goes back to 1 and the position to the origin; the flags and rates are left as
    // they are.
    start_ = end_ = current_ = clan::Pointf(1, 1);
    sprite_ = clan::Sprite();
    moveStart_ = moveEnd_ = position_ = clan::Pointf();
}

void ActionSprite::SetSprite(const clan::Sprite& sprite)
{
    if (sprite.is_null()) return;
    // The tween's start and end scale become the sprite's own current scale.
    start_ = end_ = clan::Pointf(sprite.get_scale_x(), sprite.get_scale_y());
    sprite_ = sprite;
}

void ActionSprite::ScaleTo(int32_t duration, const clan::Pointf& from, const clan::Pointf& to)
{
    scaleDuration_ = duration;
    // Equal ends turn scaling off; otherwise ScaleTo only sets the tween up, and SetScaling(true)
    // starts it.
    if (from == to) {
        scaling_ = false;
        return;
    }
    start_ = from;
    end_ = to;
    // The rate is per ms and comes from the x axis only, and both axes use it: 1 to 2 over 500 ms
    // gives 0.002 per ms.
    scaleRate_ = duration != 0 ? (to.x - from.x) / float(duration) : 0;
    if (scaleRate_ > 0) growing_ = true;
    else if (scaleRate_ < 0) growing_ = false;
}

void ActionSprite::SetRotationPeriod(int32_t ms)
{
    period_ = ms;
    // Degrees per ms, for example a 2000 ms period gives 0.18.
    rate_ = ms != 0 ? 360.0f / float(ms) : 0;
}

void ActionSprite::SetRotating(bool on)
{
    if (rotating_ == on) return;
    rotating_ = on;
    if (on) {
        // Starting rotation also resets the shown scale to the tween's start.
        current_ = start_;
        if (!sprite_.is_null()) sprite_.set_scale(current_.x, current_.y);
    }
}

void ActionSprite::MoveTo(const clan::Pointf& from, const clan::Pointf& to, float speed)
{
    moveSpeed_ = speed;
    const float dx = to.x - from.x, dy = to.y - from.y;
    remaining_ = std::sqrt(dx * dx + dy * dy);
    moveStart_ = position_ = from;
    moveEnd_ = to;
    if (remaining_ > 0) {
        const float a = std::atan2(dy, dx);
        // Speed is in pixels per second, so the velocity is per ms; a zero distance keeps the
        // previous velocity.
        vx_ = std::cos(a) * speed / 1000;
        vy_ = std::sin(a) * speed / 1000;
    }
}

void ActionSprite::StopAll()
{
    rotating_ = scaling_ = moving_ = false;
    end_ = start_;
}

void ActionSprite::Update(int dt)
{
    if (sprite_.is_null()) return;
    if (scaling_) {
        const float step = float(dt) * scaleRate_;
        bool done;
        if (growing_) {
            // Each axis moves toward end_ and is clamped there, so an overshooting step stops
            // exactly on the end.
            if (end_.x > current_.x) current_.x = std::min(current_.x + step, end_.x);
            if (end_.y > current_.y) current_.y = std::min(current_.y + step, end_.y);
            done = current_.x >= end_.x && current_.y >= end_.y;
        } else {
            if (end_.x < current_.x) current_.x = std::max(current_.x + step, end_.x);
            if (end_.y < current_.y) current_.y = std::max(current_.y + step, end_.y);
            done = current_.x <= end_.x && current_.y <= end_.y;
        }
        if (done) {
            scaling_ = false;
            // The callback runs before set_scale, so it sees current_ already at the end.
            funcScaleFinished.invoke();
        }
        sprite_.set_scale(current_.x, current_.y);
    }
    if (rotating_) {
        angle_ += float(dt) * rate_;
        // One subtraction suffices while a step turns less than 360 degrees.
        if (angle_ >= 360) angle_ -= 360;
        sprite_.set_angle(clan::Angle::from_degrees(angle_));
    }
    if (moving_) {
        // Distance left falls by speed times dt; once it is used up the sprite snaps to the end.
        remaining_ -= std::sqrt(vx_ * vx_ + vy_ * vy_) * float(dt);
        if (remaining_ <= 0) {
            moving_ = false;
            position_ = moveEnd_;
            funcMoveFinished.invoke();
        } else {
            position_.x += vx_ * float(dt);
            position_.y += vy_ * float(dt);
        }
    }
    sprite_.update(dt);
}

void ActionSprite::Draw(clan::Canvas& canvas)
{
    if (!sprite_.is_null()) sprite_.draw(canvas, position_.x, position_.y);
}
