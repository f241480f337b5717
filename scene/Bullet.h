/*
 * Declares a shot that flies at a fixed speed from its angle, owns a shared collision outline, and
 * can bounce through an edge test callback. BulletEx adds whose shot it is and the fish it is
 * locked onto.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "clan/CollisionOutline.h"
#include "clan/Point.h"
#include "clan/Rect.h"
#include "clan/Sprite.h"

namespace clan {
class Canvas;
}

// A shot flying at a fixed speed; angle 0 points up, angles grow clockwise.
class Bullet {
public:
    using EdgeTest = std::function<int32_t(const clan::Rectf&)>;

    // Speed is in pixels per second; angle is in degrees.
    Bullet(uint32_t id, int32_t spriteNumber, int32_t netKind, int32_t level, float angle, float speed,
           const clan::Pointf& start, int32_t specialKind);

    virtual void Update(int dt);
    virtual void Draw(clan::Canvas& canvas);
    virtual clan::Sprite GetSprite() const { return sprite_; }
    virtual std::shared_ptr<clan::CollisionOutline> GetOutline() const { return outline_; }
    virtual uint32_t GetId() const { return id_; }
    virtual int32_t GetSpriteNumber() const { return spriteNumber_; }
    virtual clan::Pointf GetPosition() const { return position_; }
    virtual int32_t GetNetKind() const { return netKind_; }
    virtual int32_t GetLevel() const { return level_; }
    virtual int32_t GetSpecialKind() const { return specialKind_; }
    virtual void SetAngle(float angle);
    // The test is assigned through this reference; it must return 0 to 3 for a side hit, and any
    // other value means no bounce.
    virtual EdgeTest& FuncEdgeTest() { return edgeTest_; }
    virtual bool IsBig() const;

    float GetAngle() const { return angle_; }
    clan::Pointf GetVelocity() const { return {vx_, vy_}; }
    bool IsSpecial() const { return special_; }

protected:
    // The protected destructor keeps outside code from deleting a shot through a Bullet pointer.
    ~Bullet() = default;

private:
    uint32_t id_;
    int32_t spriteNumber_;
    int32_t netKind_;
    int32_t level_;
    float angle_;
    float speed_;
    float vx_ = 0, vy_ = 0;
    clan::Pointf position_;
    int32_t specialKind_;
    bool special_ = false;
    clan::Sprite sprite_;
    std::shared_ptr<clan::CollisionOutline> outline_;
    EdgeTest edgeTest_;
};

// A bullet of the fish layer: whose it is, and the fish it steers to.
class FishRun;
class BulletEx final : public Bullet {
public:
    // own is true for the shots of this player.
    BulletEx(uint32_t id, int32_t spriteNumber, int32_t netKind, int32_t level, float angle, float speed,
             const clan::Pointf& start, int32_t specialKind, bool own)
        : Bullet(id, spriteNumber, netKind, level, angle, speed, start, specialKind), own_(own)
    {
    }
    ~BulletEx() = default;

    void Update(int dt) override { Bullet::Update(dt); }
    bool IsOwn() const { return own_; }
    const std::shared_ptr<FishRun>& GetTarget() const { return target_; }
    // An empty fish leaves the target as it is.
    void SetTarget(const std::shared_ptr<FishRun>& fish)
    {
        // Only Unlock clears the target.
        if (fish) target_ = fish;
    }
    void Unlock() { target_.reset(); }

private:
    bool own_;
    std::shared_ptr<FishRun> target_;
};
