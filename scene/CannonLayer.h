#pragma once
#include <cstdint>
#include <functional>

#include "clan/Callback.h"
#include "clan/GUIComponent.h"
#include "clan/Image.h"
#include "clan/Origin.h"
#include "clan/Signal.h"
#include "clan/Sprite.h"

// One seat's cannon: barrel angle, firing animation, cool-down and the bet
// multiple in digits on the barrel.
class CannonLayer : public clan::GUIComponent {
public:
    static constexpr int32_t kCoolDown = 200;

    explicit CannonLayer(clan::GUIComponent* parent);

    void LoadNumberImage();
    void SetNumberImage(const clan::Image& image) { digits_ = image; }
    int32_t GetType() const { return type_; }
    int32_t GetLevel() const { return level_; }
    void SetCannonType(int32_t type);
    void SetLevel(int32_t level);
    void SetSeat(int16_t seat) { seat_ = seat; }
    int16_t GetSeat() const { return seat_; }
    void SetAngle(float angle);
    void SetBaseAngle(float angle);
    float GetSpriteAngle() const;
    float GetAngle() const;
    clan::Point GetMuzzlePoint() const;
    // The cool-down is kept on one clock (ms, wrapping): by default the
    // cannon's own, which Update advances; the game view gives its cannons the
    // program's. Every shot goes through Fire, so no two are closer together
    // than the cool-down in force.
    using Clock = std::function<uint32_t()>;
    void SetClock(Clock clock);
    // Fires when the cool-down has run out: the firing animation and a new
    // cool-down start now.
    bool Fire();
    bool IsReady() const;
    // The cool-down starts again from now.
    void ResetCoolDown();
    // The time between two shots (the rapid-fire skill shortens it).
    void SetCoolDown(int32_t ms);
    int32_t GetCoolDown() const { return coolDown_; }
    int32_t GetCoolDownRemaining() const;
    // Advances the own clock, calls funcReady once when a cool-down has run
    // out, and plays the firing animation.
    void Update(int dt);
    void SetTypeLocked(bool locked) { typeLocked_ = locked; }
    bool IsFiring() const { return firing_; }
    const clan::Sprite& GetSprite() const { return sprite_; }

    clan::Callback<void()> funcReady;

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);
    uint32_t Now() const;
    int32_t Elapsed() const;

    int32_t type_ = -1;
    int32_t level_ = -1;
    clan::Sprite sprite_;
    bool firing_ = false;
    int32_t coolDown_ = kCoolDown;
    Clock clock_;
    uint32_t ownClock_ = 0;
    // When the running cool-down began; at construction it starts full.
    uint32_t coolDownStart_ = 0;
    // The ready call is owed for the running cool-down.
    bool readyOwed_ = true;
    int16_t seat_ = -1;
    bool typeLocked_ = false;
    clan::Image digits_;
    clan::Origin origin_ = clan::origin_top_left;
    int offsetX_ = 0, offsetY_ = 0;
    clan::Slot finishedSlot_;
};

// The named descendant as a cannon; throws "Cannot find CannonLayer named item: %1".
CannonLayer* FindCannonLayer(clan::GUIComponent* view, const std::string& name);
