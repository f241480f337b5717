/*
 * Sets up a shot's sprite and collision outline and moves it each frame along its angle, with
 * screen y growing downward. An optional edge test supplied by the owner reflects the shot off a
 * side it is heading toward. Whether a shot is special decides both its sprite and its outline
 * frame. The level decides whether an ordinary shot is big.
 */
#include "scene/Bullet.h"

#include <cmath>

#include "clan/Canvas.h"
#include "net/CannonMultipleTable.h"
#include "scene/OutlineCache.h"
#include "scene/SpriteCache.h"

namespace {
constexpr int32_t kBigMultiple = 500;
constexpr float kDegToRad = 0.017453292519943295f;
const char kBulletOutline[] = "bullet";

// -1 and 6 both count as ordinary kinds.
bool IsOrdinary(int32_t specialKind) { return specialKind == -1 || specialKind == 6; }
} // namespace

Bullet::Bullet(uint32_t id, int32_t spriteNumber, int32_t netKind, int32_t level, float angle, float speed,
               const clan::Pointf& start, int32_t specialKind)
    : id_(id), spriteNumber_(spriteNumber), netKind_(netKind), level_(level), angle_(angle), speed_(speed),
      position_(start), specialKind_(specialKind)
{
    special_ = !IsOrdinary(specialKind);
    if (special_) GetSpriteCache().GetBulletStyleSprite(sprite_, specialKind);
    else GetSpriteCache().GetBulletSprite(sprite_, spriteNumber);
    if (sprite_.is_null()) return;

    int frame = -1;
    // An ordinary shot with a valid level uses outline frame 1 when big and 0 otherwise; a special
    // one uses its kind; an ordinary shot with a bad level gets no outline.
    if (!special_ && level >= 0 && level < int32_t(kCannonLevelCount)) frame = IsBig() ? 1 : 0;
    else if (special_) frame = specialKind;
    if (frame >= 0) {
        clan::CollisionOutline outline = GetOutlineCache().GetOutline(kBulletOutline, frame);
        if (!outline.is_null()) {
            outline_ = std::make_shared<clan::CollisionOutline>(outline);
            outline_->set_alignment(clan::origin_center);
            outline_->set_rotation_hotspot(clan::origin_center);
            outline_->set_translation(position_.x, position_.y);
            outline_->enable_collision_info(true);
        }
        // A special style sprite always shows its first frame.
        sprite_.set_frame(special_ ? 0 : frame);
    }
    // This also sets the first velocity.
    SetAngle(angle);
}

bool Bullet::IsBig() const
{
    if (level_ < 0 || level_ >= int32_t(kCannonLevelCount)) return false;
    // Big means the level's multiple in CannonMultipleTable is at least kBigMultiple.
    return CannonMultipleTable[size_t(level_)] >= kBigMultiple;
}

void Bullet::SetAngle(float angle)
{
    angle_ = angle;
    if (!sprite_.is_null()) sprite_.set_angle(clan::Angle::from_degrees(angle));
    if (outline_) outline_->set_angle(clan::Angle::from_degrees(angle));
    // At 0 degrees the velocity is (0, -speed), straight up; at 90 it is (speed, 0).
    vx_ = std::sin(angle * kDegToRad) * speed_;
    vy_ = -std::cos(angle * kDegToRad) * speed_;
}

void Bullet::Update(int dt)
{
    // Speed is per second and dt in ms.
    clan::Pointf next(position_.x + vx_ * float(dt) / 1000, position_.y + vy_ * float(dt) / 1000);
    if (edgeTest_ && !sprite_.is_null()) {
        const int h = sprite_.get_height() / 2;
        // The tested box is a square of the sprite's height, centred on the next position.
        const int32_t edge = edgeTest_(clan::Rectf(next.x - h, next.y - h, next.x + h, next.y + h));
        // Codes 0 and 2 reflect vertical motion, and 1 and 3 horizontal motion, but only while the
        // shot moves toward that code's side; for example, 30 degrees becomes 150, so vx stays and
        // vy changes sign.
        if ((edge == 0 && vy_ > 0) || (edge == 2 && vy_ < 0)) {
            SetAngle(180 - angle_);
            // The reflected axis keeps its old position for this step.
            next.y = position_.y;
        } else if ((edge == 1 && vx_ > 0) || (edge == 3 && vx_ < 0)) {
            SetAngle(-angle_);
            next.x = position_.x;
        }
    }
    position_ = next;
    if (outline_) outline_->set_translation(position_.x, position_.y);
}

void Bullet::Draw(clan::Canvas& canvas)
{
    if (!sprite_.is_null()) sprite_.draw(canvas, position_.x, position_.y);
}
