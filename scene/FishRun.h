#pragma once
#include <memory>
#include <vector>

#include "clan/Callback.h"
#include "clan/CollisionOutline.h"
#include "clan/Point.h"
#include "clan/Sprite.h"
#include "scene/PathNode.h"

namespace clan {
class Canvas;
}
class FishPath;

// One fish on the screen, walking the nodes of its (mirrored) path.
class FishRun {
public:
    enum State { kSwimming = 0, kDying = 1 };

    // kind -1 asks for a random kind at Init.
    FishRun(int id, int kind, FishPath* path, const clan::Point& offset);
    virtual ~FishRun();

    // Sprites, outlines and the first segment; false when the fish cannot swim.
    bool Init(clan::Canvas& canvas);
    void Update(int dt);
    void Draw(clan::Canvas& canvas);
    void DrawEffect(clan::Canvas& canvas);
    void Die();

    bool IsGone() const { return gone_; }
    bool IsDying() const { return state_ == kDying; }
    bool IsDeathDone() const { return deathDone_; }

    // Marks 0 to 7 show an effect ring; -1 and 8 or more change nothing.
    void SetEffectMark(int mark);
    int GetEffectMark() const { return effectMark_; }

    // The fish's own outline for the body's current frame (frame 0's when there are fewer).
    clan::CollisionOutline GetOutline() const;
    bool Collide(const clan::CollisionOutline& other) const;

    int GetId() const { return id_; }
    int GetKind() const { return kind_; }
    clan::Pointf GetPosition() const { return position_; }
    clan::Sprite GetSprite() const { return sprite_; }
    void SetStartDelay(int ms) { startDelay_ = ms; }
    void SetFreezeTime(int ms) { freezeTime_ = ms; }

    // For the layer and for tests.
    int GetNodeIndex() const { return nodeIndex_; }
    int GetRotationMode() const { return rotationMode_; }
    float GetSpeedFactor() const { return speedFactor_; }
    int GetDeathTime() const { return deathTime_; }
    const clan::Sprite& GetShadeSprite() const { return shadeSprite_; }
    const FishPath* GetFollowedPath() const;

    // Called once, 500 ms before a dying fish is done, with its place and kind.
    clan::Callback<void(clan::Point, int)> deathCallback;

    // Added to the speed by kind and body frame; every entry is 0.
    static constexpr int kFrameSpeedFrames = 64;

private:
    void SetNode(int index);
    void Move(int ms);
    void PlaceOutlines();
    bool BuildOutlineFromSprite();
    static std::shared_ptr<FishPath> MakeRandomPath();

    FishPath* path_;
    int id_;
    int kind_;
    std::shared_ptr<FishPath> fallbackPath_;
    PathNode from_;
    PathNode to_;
    int segmentLength_ = 0;
    clan::Pointf position_;
    clan::Pointf offset_;
    int startDelay_ = 0;
    int nodeIndex_ = -1;
    int state_ = kSwimming;
    clan::Sprite sprite_;
    clan::Sprite shadeSprite_;
    bool gone_ = false;
    int freezeTime_ = 0;
    int effectMark_ = -1;
    int deathTime_;
    bool deathDone_ = false;
    bool deathReported_ = false;
    int spinTime_;
    clan::Sprite effectSprite_;
    std::vector<clan::CollisionOutline> outlines_;
    int rotationMode_ = 0;
    float kindBonus_ = 0;
    float speedFactor_ = 0;
    // How far along the current segment the fish is, 0 at `from_` and 1 at
    // `to_`. Kept in double so a slow fish far from the origin never stalls
    // on float rounding.
    double progress_ = 0;
};
