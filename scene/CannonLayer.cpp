/*
 * Draws one seat's cannon and manages its aim, type, level, firing animation and cool-down.
 * SetCannonType picks the sprite and sizes the component to it around its old centre. The angle
 * setters are then limited to a quarter turn either side. Fire, ResetCoolDown and SetCoolDown
 * share a wrapping millisecond clock that Update advances or reads. Update also raises funcReady
 * once per cool-down. Render adds the level's multiple in digits rotated with the barrel when a
 * digit image, a seat and a level are all set.
 */
#include "scene/CannonLayer.h"

#include <algorithm>
#include <cmath>

#include "clan/Canvas.h"
#include "net/CannonMultipleTable.h"
#include "scene/SceneResources.h"
#include "scene/SpriteCache.h"
#include "ui/DrawHelpers.h"

namespace {
constexpr int32_t kMaxType = 9;
constexpr float kMaxTurn = 90;
constexpr float kMuzzleLength = 50;
constexpr int kMuzzleShiftX = 4;
constexpr float kDegToRad = 0.017453292519943295f;
constexpr int kCentred = 4;
const char kDigitsImage[] = "cannontimesnumber";
} // namespace

CannonLayer::CannonLayer(clan::GUIComponent* parent) : clan::GUIComponent(parent, "component")
{
    set_accept_input_msg(false);
    func_render().set([this](clan::Canvas& canvas, const clan::Rect& clip) { Render(canvas, clip); });
}

void CannonLayer::LoadNumberImage() { digits_ = GetSceneResources().GetImage(kDigitsImage); }

void CannonLayer::SetCannonType(int32_t type)
{
    // An unchanged, -1 or too high type is ignored, and so is any type while the type is locked.
    if (type == type_ || type == -1 || type > kMaxType || typeLocked_) return;
    // Below -1 is no cannon either.
    if (type < -1) return;
    clan::Sprite old = sprite_;
    type_ = type;
    GetSpriteCache().GetCannonSprite(sprite_, type);
    if (!sprite_.is_null()) {
        sprite_.get_alignment(origin_, offsetX_, offsetY_);
        const clan::Point centre = get_geometry().get_center();
        const int hw = sprite_.get_width() / 2, hh = sprite_.get_height() / 2;
        // The component is resized to the new sprite, keeping its old centre.
        set_geometry(clan::Rect(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh));
        // The end of the firing animation clears firing_, so Update stops stepping the sprite.
        finishedSlot_ = sprite_.sig_animation_finished().connect([this] { firing_ = false; });
        if (!old.is_null()) {
            // The new sprite takes the old aim and base angle, so changing type does not turn the
            // barrel.
            sprite_.set_angle(old.get_angle());
            sprite_.set_base_angle(old.get_base_angle());
        }
    }
    request_repaint();
}

void CannonLayer::SetLevel(int32_t level)
{
    if (level == level_ || level < 0 || level >= int32_t(kCannonLevelCount)) return;
    level_ = level;
}

void CannonLayer::SetAngle(float angle)
{
    if (sprite_.is_null() || !std::isfinite(angle)) return;
    // fmod, not a loop: a huge angle does not shrink by subtracting 360.
    angle = std::fmod(angle, 360.0f);
    // The angle is wrapped to (-180, 180] and then clamped to ±90: 270 becomes -90, and -200
    // becomes 160 and then 90.
    if (angle > 180) angle -= 360;
    else if (angle <= -180) angle += 360;
    if (angle > kMaxTurn) angle = kMaxTurn;
    if (angle < -kMaxTurn) angle = -kMaxTurn;
    sprite_.set_angle(clan::Angle::from_degrees(angle));
    request_repaint();
}

void CannonLayer::SetBaseAngle(float angle)
{
    if (sprite_.is_null()) return;
    sprite_.set_base_angle(clan::Angle::from_degrees(angle));
    request_repaint();
}

float CannonLayer::GetSpriteAngle() const { return sprite_.is_null() ? 0 : sprite_.get_angle().to_degrees(); }

float CannonLayer::GetAngle() const
{
    // The barrel's angle plus its base angle, the direction shots leave in.
    return sprite_.is_null() ? 0 : sprite_.get_angle().to_degrees() + sprite_.get_base_angle().to_degrees();
}

clan::Point CannonLayer::GetMuzzlePoint() const
{
    const clan::Point centre = get_geometry().get_center();
    // The pivot is the centre minus the sprite's alignment offsets, moved 4 px right.
    const float cx = float(centre.x - offsetX_ + kMuzzleShiftX), cy = float(centre.y - offsetY_);
    const float a = GetAngle() * kDegToRad;
    // The muzzle is 50 px from the pivot along the angle: at 0 it lies 50 px above, at 90 50 px to
    // the right.
    return {int(cx + kMuzzleLength * std::sin(a)), int(cy - kMuzzleLength * std::cos(a))};
}

namespace {
// An idle cannon's start is kept no further back than this, so the wrapping
// clock never turns a long wait into a negative one.
constexpr int32_t kLongAgo = 1 << 24;
} // namespace

uint32_t CannonLayer::Now() const { return clock_ ? clock_() : ownClock_; }

// The unsigned difference is cast to signed, so elapsed time stays right when the clock wraps past
// zero.
int32_t CannonLayer::Elapsed() const { return int32_t(Now() - coolDownStart_); }

void CannonLayer::SetClock(Clock clock)
{
    // The running cool-down keeps what is left of it.
    const int32_t elapsed = Elapsed();
    clock_ = std::move(clock);
    // The new start is set so that the same time has elapsed on the new clock.
    coolDownStart_ = Now() - uint32_t(elapsed);
}

bool CannonLayer::IsReady() const { return !sprite_.is_null() && Elapsed() >= coolDown_; }

bool CannonLayer::Fire()
{
    if (!IsReady()) return false;
    sprite_.restart();
    firing_ = true;
    // Firing starts a fresh cool-down and owes one more ready call.
    coolDownStart_ = Now();
    readyOwed_ = true;
    return true;
}

void CannonLayer::ResetCoolDown()
{
    coolDownStart_ = Now();
    readyOwed_ = true;
}

void CannonLayer::SetCoolDown(int32_t ms)
{
    // A negative cool-down counts as zero.
    coolDown_ = std::max(0, ms);
    // Shortening does not owe a ready call if the cool-down has already run out.
    if (Elapsed() < coolDown_) readyOwed_ = true;
}

int32_t CannonLayer::GetCoolDownRemaining() const { return std::clamp(coolDown_ - Elapsed(), 0, coolDown_); }

void CannonLayer::Update(int dt)
{
    // The own clock only runs while no outside clock is set.
    if (!clock_) ownClock_ += uint32_t(std::max(0, dt));
    // Holding elapsed at 2^24 ms keeps the signed difference from turning negative after the clock
    // runs on past 2^31 ms.
    if (Elapsed() > kLongAgo) coolDownStart_ = Now() - uint32_t(kLongAgo);
    if (readyOwed_ && Elapsed() >= coolDown_) {
        readyOwed_ = false;
        funcReady.invoke();
    }
    if (firing_ && !sprite_.is_null()) sprite_.update(dt);
}

void CannonLayer::Render(clan::Canvas& canvas, const clan::Rect&)
{
    if (sprite_.is_null()) return;
    sprite_.draw(canvas, 0, 0);
    if (digits_.is_null() || seat_ < 0 || level_ < 0) return;
    canvas.push_modelview();
    canvas.translate(float(get_width() / 2 - offsetX_), float(get_height() / 2 - offsetY_));
    // The digits turn with the barrel's own angle, without its base angle.
    canvas.rotate(sprite_.get_angle());
    // Seats 2, 3 and 5 put the digits on the other side of the pivot.
    const bool top = seat_ == 2 || seat_ == 3 || seat_ == 5;
    DrawNumber(canvas, digits_, CannonMultipleTable[size_t(level_)], offsetX_, top ? -offsetY_ : offsetY_, kCentred,
               false);
    canvas.pop_modelview();
}

CannonLayer* FindCannonLayer(clan::GUIComponent* view, const std::string& name)
{
    return clan::get_named_item_as<CannonLayer>(view, name, "CannonLayer");
}
