#pragma once
#include <cstdint>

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
    bool Fire();
    // The same shot, fired at `now` on the input clock: the cool-down it
    // starts begins then.
    bool Fire(uint32_t now);
    // A shot asked for at `time` and handled at `now` (input clock): it is
    // ready when `time` is a cool-down past the start of the last one (when
    // that is known), and what is left of its own cool-down at `now` remains.
    bool FireAt(uint32_t time, uint32_t now);
    bool IsReadyAt(uint32_t time) const;
    void ResetCoolDown();
    void ResetCoolDown(uint32_t now);
    // The time between two shots (the rapid-fire skill shortens it).
    void SetCoolDown(int32_t ms) { coolDown_ = ms; }
    int32_t GetCoolDown() const { return coolDown_; }
    void Update(int dt);
    void SetTypeLocked(bool locked) { typeLocked_ = locked; }
    bool IsFiring() const { return firing_; }
    int32_t GetCoolDownRemaining() const { return coolDownRemaining_; }
    const clan::Sprite& GetSprite() const { return sprite_; }

    clan::Callback<void()> funcReady;

private:
    void Render(clan::Canvas& canvas, const clan::Rect& clip);

    int32_t type_ = -1;
    int32_t level_ = -1;
    clan::Sprite sprite_;
    bool firing_ = false;
    int32_t coolDown_ = kCoolDown;
    int32_t coolDownRemaining_ = kCoolDown;
    // When the running cool-down began on the input clock, if known.
    uint32_t coolDownStart_ = 0;
    bool coolDownStartKnown_ = false;
    // A cool-down that ran out before the frame learnt of it: the ready call is owed.
    bool readyOwed_ = false;
    int16_t seat_ = -1;
    bool typeLocked_ = false;
    clan::Image digits_;
    clan::Origin origin_ = clan::origin_top_left;
    int offsetX_ = 0, offsetY_ = 0;
    clan::Slot finishedSlot_;
};

// The named descendant as a cannon; throws "Cannot find CannonLayer named item: %1".
CannonLayer* FindCannonLayer(clan::GUIComponent* view, const std::string& name);
