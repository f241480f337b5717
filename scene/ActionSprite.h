/*
 * Declares a sprite wrapper that carries its own scale, rotation and move tweens; each is set up
 * by one call, turned on by its flag, and advanced by the owner's Update in milliseconds.
 */
#pragma once
#include <cstdint>

#include "clan/Callback.h"
#include "clan/Point.h"
#include "clan/Sprite.h"

namespace clan {
class Canvas;
}

// A sprite with its own rotation, scale and move tweens, stepped by its owner.
class ActionSprite {
public:
    ActionSprite();

    void Reset();
    void SetSprite(const clan::Sprite& sprite);
    const clan::Sprite& GetSprite() const { return sprite_; }
    void SetScaling(bool on) { scaling_ = on; }
    bool IsScaling() const { return scaling_; }
    void ScaleTo(int32_t duration, const clan::Pointf& from, const clan::Pointf& to);
    void SetRotationPeriod(int32_t ms);
    void SetRotating(bool on);
    bool IsRotating() const { return rotating_; }
    void SetMoving(bool on) { moving_ = on; }
    bool IsMoving() const { return moving_; }
    void MoveTo(const clan::Pointf& from, const clan::Pointf& to, float speed = 100);
    void StopAll();

    void Update(int dt);
    void Draw(clan::Canvas& canvas);

    clan::Pointf GetPosition() const { return position_; }
    clan::Pointf GetScale() const { return current_; }
    float GetAngle() const { return angle_; }
    float GetRotationRate() const { return rate_; }

    // Each callback is called once, when its tween reaches its end inside Update.
    clan::Callback<void()> funcScaleFinished;
    clan::Callback<void()> funcMoveFinished;

private:
    bool rotating_ = false, scaling_ = false, moving_ = false;
    int32_t period_ = 0;
    // Degrees per ms.
    float rate_ = 0;
    float angle_ = 0;
    int32_t scaleDuration_ = 0;
    clan::Pointf start_{1, 1}, end_{1, 1};
    float scaleRate_ = 0;
    // The scale being shown, moved toward end_ while scaling.
    clan::Pointf current_{0, 0};
    // The direction of the scale tween, taken from the rate's sign.
    bool growing_ = true;
    clan::Pointf moveStart_, moveEnd_, position_;
    // Pixels per ms.
    float vx_ = 0, vy_ = 0;
    float moveSpeed_ = 100;
    // Path length still to travel.
    float remaining_ = 0;
    clan::Sprite sprite_;
};
