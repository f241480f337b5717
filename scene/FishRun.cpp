/*
 * Drives one fish from setup through swimming to death. Init settles the kind, sprites, collision
 * outlines and the path to follow, using a random two-node path when none is usable, then loads
 * the first segment. SetNode copies two consecutive path nodes into from_ and to_, places the fish
 * on the first and turns or mirrors the sprites. Move advances progress_ along that segment at a
 * speed blended between the two nodes, and Update wraps Move with the speed ramp, start delay,
 * freeze time and the dying countdown and spin. Init must succeed before Update or Draw are
 * meaningful.
 */
#include "scene/FishRun.h"

#include <cmath>

#include "clan/Canvas.h"
#include "clan/CrtRand.h"
#include "clan/Exception.h"
#include "clan/PixelBuffer.h"
#include "scene/FishPath.h"
#include "scene/FishTables.h"
#include "scene/OutlineCache.h"
#include "scene/SpriteCache.h"

namespace {
constexpr int kSpinInterval = 60;       // ms between two turns of a dying fish
constexpr int kSpinStep = 150;          // degrees per turn
constexpr int kDeathReportLead = 500;   // ms before the end that the death is reported
constexpr float kSpeedRampTime = 3000;  // ms from a standstill to full speed
constexpr float kEffectTurnRate = 0.09f;  // degrees per ms
constexpr float kShadeOffset = 20;
constexpr float kDeathScale = 2;
constexpr int kOutlineAlphaLimit = 128;
// A fish always makes headway, even on a path whose speeds add up to nothing.
constexpr float kMinimumSpeed = 1;
constexpr int kRandomPathWidth = 1024;
constexpr int kRandomPathHeight = 768;
constexpr int kRandomPathMaxSpeed = 100;

// Value-initialised, so every entry is 0 and the per-frame addition in Move adds nothing.
const int FishFrameSpeed[kFishKindCount][FishRun::kFrameSpeedFrames] = {};

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
} // namespace

// For kind -1 this gives the short death time; Init recomputes it once a real kind is drawn.
FishRun::FishRun(int id, int kind, FishPath* path, const clan::Point& offset)
    : path_(path), id_(id), kind_(kind), offset_(float(offset.x), float(offset.y)),
      deathTime_(FishDeathTime(kind)), spinTime_(kSpinInterval)
{
}

FishRun::~FishRun() = default;

// A fallback path, when Init made one, is followed in place of the given path.
const FishPath* FishRun::GetFollowedPath() const { return fallbackPath_ ? fallbackPath_.get() : path_; }

bool FishRun::Init(clan::Canvas&)
{
    if (kind_ == -1) {
        // Picks a kind from 0 to 39 and refreshes the death time that the constructor took from
        // -1.
        kind_ = clan::CrtRand() % kFishKindCount;
        deathTime_ = FishDeathTime(kind_);
    }
    if (!IsValidFishKind(kind_)) return false;  // the per-kind tables end at 39
    rotationMode_ = FishRotationModeOf(kind_);
    SpriteCache& sprites = GetSpriteCache();
    sprites.GetFishSprite(sprite_, kind_, state_);
    sprites.GetShadeSprite(shadeSprite_, kind_, state_);
    if (sprite_.is_null()) return false;

    // A null or node-less path gets a random one; a usable path drops any fallback from an earlier
    // Init.
    if (path_ && !path_->GetNodes().empty()) fallbackPath_.reset();
    else fallbackPath_ = MakeRandomPath();

    outlines_.clear();
    // Outlines are cached under "fish" plus the kind, so kind 7 looks up "fish7".
    GetOutlineCache().GetOutlines(Numbered("fish", kind_), outlines_);
    if (outlines_.empty()) {
        // Only kinds 30 to 39 may build an outline from a sprite; other kinds without a cached
        // outline fail Init.
        if (!IsOutlinedFishKind(kind_)) return false;
        try {
            if (!BuildOutlineFromSprite()) return false;
        } catch (const clan::Exception&) {
            return false;
        }
    }
    for (clan::CollisionOutline& outline : outlines_) {
        outline.set_angle(sprite_.get_angle());
        outline.set_translation(position_.x, position_.y);
    }
    // Starts the fish on the first segment, or marks it gone at once when the path has fewer than
    // two nodes.
    SetNode(0);
    // Kind 0, for example, swims 75 pixels per second faster than its path's speeds.
    kindBonus_ = float(FishSpeedBonus[kind_]);
    return true;
}

bool FishRun::BuildOutlineFromSprite()
{
    const std::string name = Numbered("fish_outline_", kind_);
    clan::Sprite source = GetSpriteCache().FetchSprite(name);
    if (source.is_null()) return false;
    clan::Origin origin;
    int x = 0, y = 0;
    source.get_alignment(origin, x, y);
    float scaleX = 1, scaleY = 1;
    source.get_scale(scaleX, scaleY);
    // Pixels of the sprite's first frame with alpha of 128 or more form the shape, taking the
    // sprite's alignment and scale.
    clan::CollisionOutline outline(source.get_frame_pixeldata(0), kOutlineAlphaLimit, clan::accuracy_low);
    outline.set_alignment(origin, float(x), float(y));
    outline.set_scale(scaleX, scaleY);
    outlines_.push_back(outline);
    // Later fish of the kind take copies from the cache.
    GetOutlineCache().Add(Numbered("fish", kind_), {outline}, origin, float(x), float(y), 1, 1);
    return true;
}

void FishRun::SetNode(int index)
{
    const FishPath* path = GetFollowedPath();
    if (!path) return;
    const auto& nodes = path->GetNodes();
    const int count = int(nodes.size());
    // Segments of no length are stepped over without a pause.
    for (;; ++index) {
        // An out-of-range index leaves the fish as it was. With 3 nodes, indexes 0 and 1 load
        // segments and index 2 marks the fish gone.
        if (index < 0 || index > count) return;
        if (index >= count - 1) {
            gone_ = true;
            nodeIndex_ = -1;
            return;
        }
        nodeIndex_ = index;
        from_.AssignFrom(*nodes[size_t(index)]);
        to_.AssignFrom(*nodes[size_t(index) + 1]);
        const clan::Point a = from_.GetPosition(), b = to_.GetPosition();
        position_ = clan::Pointf(float(a.x), float(a.y)) + offset_;
        progress_ = 0;
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        // Rounded to whole pixels; a result of 0 moves on to the next index.
        segmentLength_ = int(std::lround(std::sqrt(dx * dx + dy * dy)));
        if (segmentLength_ != 0) break;
    }

    const clan::Point target = to_.GetPosition();
    const int fromX = int(position_.x), fromY = int(position_.y);
    const int toX = int(float(target.x) + offset_.x), toY = int(float(target.y) + offset_.y);
    // Heading in degrees with y pointing down: from (0,0) to (10,10) gives 45.
    const float direction = float(std::atan2(double(toY - fromY), double(toX - fromX)) * 180.0 / M_PI);
    // Equal x counts as rightwards, so vertical segments are never mirrored.
    const bool leftwards = from_.GetPosition().x > to_.GetPosition().x;
    switch (rotationMode_) {
    case kMirrorLeftRight:
        for (clan::Sprite* s : {&sprite_, &shadeSprite_}) s->set_scale(leftwards ? -1.0f : 1.0f, 1.0f);
        break;
    case kRotateAlongPath:
    case kRotateMirrorTopBottom:
        for (clan::Sprite* s : {&sprite_, &shadeSprite_}) {
            s->set_angle(clan::Angle::from_degrees(direction));
            if (rotationMode_ == kRotateMirrorTopBottom) s->set_scale(1.0f, leftwards ? -1.0f : 1.0f);
        }
        break;
    // kKeepAsDrawn and any unknown mode leave angle and scale unchanged.
    default:
        break;
    }
    PlaceOutlines();
}

void FishRun::PlaceOutlines()
{
    if (sprite_.is_null()) return;
    for (clan::CollisionOutline& outline : outlines_) {
        outline.set_rotation_hotspot(clan::origin_center, 0, 0);
        // Only the mirroring mode copies the sprite's scale; the other modes pass just the angle
        // to the outlines.
        if (rotationMode_ == kMirrorLeftRight) outline.set_scale(sprite_.get_scale_x(), sprite_.get_scale_y());
        outline.set_angle(sprite_.get_angle());
        outline.set_translation(position_.x, position_.y);
    }
}

void FishRun::Move(int ms)
{
    if (nodeIndex_ < 0) return;  // past the end: nothing more to walk
    // Keeps the division below from using a zero length by skipping to the next segment.
    if (segmentLength_ == 0) {
        SetNode(nodeIndex_ + 1);
        return;
    }
    const clan::Point a = from_.GetPosition(), b = to_.GetPosition();
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double travelled = progress_ * std::sqrt(dx * dx + dy * dy);
    const double vf = from_.GetSpeed(), vt = to_.GetSpeed();
    // Speed blends linearly from the start node's speed to the end node's speed: with 100 and 200
    // at the halfway point and a bonus of 50, it is 100 + 50 + 50 = 200 pixels per second.
    double speed = vf + travelled / segmentLength_ * (vt - vf) + kindBonus_;
    const int frame = sprite_.get_current_frame();
    if (frame >= 0 && frame < kFrameSpeedFrames && kind_ >= 0 && kind_ < kFishKindCount)
        speed += FishFrameSpeed[kind_][frame];
    if (speed < kMinimumSpeed) speed = kMinimumSpeed;

    // Converts milliseconds into a fraction of the segment: 16 ms at 200 pixels per second on a
    // 100-pixel segment adds 0.032.
    progress_ += double(ms) * speed / 1000.0 / segmentLength_;
    position_ = clan::Pointf(float(a.x + progress_ * dx), float(a.y + progress_ * dy)) + offset_;
    // Exactly 1 stays on this segment, with the fish drawn on the end node until the next step.
    if (progress_ > 1) {
        // The excess distance is dropped: the fish starts the next segment on its node.
        SetNode(nodeIndex_ + 1);
        return;
    }
    // Only the translation changes mid-segment; angle and scale were set when the segment was
    // loaded.
    for (clan::CollisionOutline& outline : outlines_) outline.set_translation(position_.x, position_.y);
}

void FishRun::Update(int dt)
{
    // Ramps from 0 to full speed over 3000 ms, and it keeps ramping during the start delay. After
    // 1500 ms a 16 ms frame moves the fish 8 ms worth.
    if (speedFactor_ < 1) {
        speedFactor_ += float(dt) / kSpeedRampTime;
        if (speedFactor_ >= 1) speedFactor_ = 1;
    }
    // The default of 0 still counts, so the first Update only takes the delay below zero and
    // returns.
    if (startDelay_ >= 0) {
        startDelay_ -= dt;
        return;
    }
    const int s = int(float(dt) * speedFactor_);
    const FishPath* path = GetFollowedPath();
    // A one-node path only animates, since there is no segment to walk.
    if (path && path->GetNodes().size() == 1) {
        sprite_.update(s);
        shadeSprite_.update(s);
        return;
    }
    // Freeze time uses real time, not ramped time, and a dying fish no longer moves.
    if (freezeTime_ > 0) freezeTime_ -= dt;
    if (state_ != kDying && freezeTime_ <= 0) Move(s);
    sprite_.update(s);
    shadeSprite_.update(s);

    if (state_ == kDying) {
        deathTime_ -= dt;
        // A fish with the short 500 ms death time reports on its first dying Update.
        if (deathTime_ <= kDeathReportLead && !deathReported_) {
            deathCallback.invoke(clan::Point(int(std::lround(position_.x)), int(std::lround(position_.y))), kind_);
            deathReported_ = true;
        }
        if (deathTime_ <= 0) deathDone_ = true;

        spinTime_ -= dt;
        if (spinTime_ <= 0) {
            spinTime_ = kSpinInterval;
            for (clan::Sprite* s : {&sprite_, &shadeSprite_}) {
                // Angles are truncated to whole degrees and wrapped, so 300 plus 150 becomes 90.
                int angle = int(s->get_angle().to_degrees()) + kSpinStep;
                if (angle >= 360) angle -= 360;
                s->set_angle(clan::Angle::from_degrees(float(angle)));
            }
        }
    }
    // 0.09 degrees per ms turns the effect ring 90 degrees each second.
    if (!effectSprite_.is_null()) effectSprite_.rotate(clan::Angle::from_degrees(float(dt) * kEffectTurnRate));
}

void FishRun::Draw(clan::Canvas& canvas)
{
    // The shade goes down first, 20 pixels down and to the right, so the body covers it.
    if (!shadeSprite_.is_null()) shadeSprite_.draw(canvas, position_.x + kShadeOffset, position_.y + kShadeOffset);
    if (!sprite_.is_null()) sprite_.draw(canvas, position_.x, position_.y);
}

void FishRun::DrawEffect(clan::Canvas& canvas)
{
    if (!effectSprite_.is_null()) effectSprite_.draw(canvas, position_.x, position_.y);
}

void FishRun::Die()
{
    // A second call, or a fish whose sprite failed to load, changes nothing.
    if (state_ == kDying || sprite_.is_null()) return;
    state_ = kDying;
    for (clan::Sprite* s : {&sprite_, &shadeSprite_}) {
        s->set_show_on_finish(clan::show_first_frame);
        s->set_scale(kDeathScale, kDeathScale);
    }
}

void FishRun::SetEffectMark(int mark)
{
    constexpr int kMarkCount = 8;
    // Repeating the current mark does not reload the sprite.
    if (mark == effectMark_ || mark == -1 || mark >= kMarkCount) return;
    effectMark_ = mark;
    GetSpriteCache().GetEffectSprite(effectSprite_, mark);
}

clan::CollisionOutline FishRun::GetOutline() const
{
    if (sprite_.is_null() || outlines_.empty()) return clan::CollisionOutline();
    const int frame = sprite_.get_current_frame();
    // A frame with no outline of its own falls back to outline 0.
    return outlines_[frame >= 0 && size_t(frame) < outlines_.size() ? size_t(frame) : 0];
}

bool FishRun::Collide(const clan::CollisionOutline& other) const
{
    if (sprite_.is_null() || outlines_.empty()) return false;
    return GetOutline().collide(other);
}

std::shared_ptr<FishPath> FishRun::MakeRandomPath()
{
    // Four draws in this order: both heights, then both speeds.
    const int y1 = clan::CrtRand() % kRandomPathHeight;
    // Heights span 0 to 767 and speeds 0 to 99. A speed of 0 is lifted to the minimum in Move.
    const int y2 = clan::CrtRand() % kRandomPathHeight;
    const int speed1 = clan::CrtRand() % kRandomPathMaxSpeed;
    const int speed2 = clan::CrtRand() % kRandomPathMaxSpeed;
    auto path = std::make_shared<FishPath>();
    auto* first = new PathNode;
    first->SetPosition({0, y1});
    first->SetSpeed(speed1);
    auto* second = new PathNode;
    second->SetPosition({kRandomPathWidth, y2});
    second->SetSpeed(speed2);
    path->AddNode(first);
    path->AddNode(second);
    return path;
}
