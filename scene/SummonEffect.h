/*
 * Declares one seat's summon animation, which lasts kDuration milliseconds, spends its last
 * kFadeTime fading the circle out and the fish in, and then hands the stored fish parameters to
 * the spawn callback if one is set.
 */
#pragma once
#include <cstdint>
#include <functional>

#include "clan/Point.h"
#include "clan/Sprite.h"

namespace clan {
class Canvas;
}

// The magic circle of one seat's summon; at its end the fish is spawned.
class SummonEffect {
public:
    // Both times use the same units as Update's dt; remaining_ starts at kDuration and returns to
    // it only through Reset.
    static constexpr int32_t kDuration = 1500;
    static constexpr int32_t kFadeTime = 500;

    using SpawnFunction = std::function<void(uint32_t id, int32_t kind, int32_t path, int32_t transform,
                                              clan::Point offset, uint32_t delay, int16_t group)>;

    SummonEffect();

    void Reset();
    void Init(uint32_t id, int16_t kind, int32_t path, int16_t transform, int16_t offsetX, int16_t offsetY,
              int32_t delay, int16_t group, const clan::Point& position);
    void SetActive(bool on);
    void Update(int dt);
    void Draw(clan::Canvas& canvas);

    bool IsActive() const { return active_; }
    int32_t GetRemaining() const { return remaining_; }
    SpawnFunction spawn;

private:
    void SetSpriteAlpha(float alpha);

    clan::Sprite star_, circle_, backLight_, aura_;
    clan::Point position_;
    bool active_ = false;
    int32_t remaining_ = kDuration;
    uint32_t id_ = 0;
    int16_t kind_ = 1;
    int32_t path_ = 0;
    int16_t transform_ = 0;
    int16_t offsetX_ = 0, offsetY_ = 0;
    int32_t delay_ = 0;
    int16_t group_ = -1;
    clan::Sprite fish_;
};
