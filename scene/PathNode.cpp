/*
 * Keeps one path corner's position, speed, owning path and ascending list of nonzero keys; the
 * setters write only changed values, and a change of owner detaches the node from its previous
 * path first.
 */
#include "scene/PathNode.h"

#include <algorithm>

#include "scene/FishPath.h"

PathNode::PathNode(FishPath* owner) : owner_(owner) {}

// Copies the keys too, unlike AssignFrom, and takes the same owner pointer without that path being
// told of the copy.
PathNode::PathNode(const PathNode& other)
    : position_(other.position_), speed_(other.speed_), owner_(other.owner_), keys_(other.keys_)
{
}

PathNode::~PathNode() = default;

void PathNode::SetPosition(const clan::Point& position)
{
    if (position_ != position) position_ = position;
}

void PathNode::SetSpeed(int speed)
{
    if (speed_ != speed) speed_ = speed;
}

void PathNode::SetOwner(FishPath* owner)
{
    if (owner == owner_) return;
    // The old path is told while owner_ still names it; the new owner is only recorded here.
    if (owner_) owner_->RemoveNode(this, false);
    owner_ = owner;
}

bool PathNode::AddKey(int key)
{
    if (key == 0 || std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return false;
    keys_.push_back(key);
    // Sorting after each insert keeps the order: adding 5 to {2, 9} gives {2, 5, 9}.
    std::sort(keys_.begin(), keys_.end());
    return true;
}

void PathNode::ClearKeys() { keys_.clear(); }

void PathNode::OnKey(int) {}

clan::Point PathNode::GetPosition() const { return position_; }

int PathNode::GetSpeed() const { return speed_; }

bool PathNode::HasKeys() const { return !keys_.empty(); }

FishPath* PathNode::GetOwner() const { return owner_; }

const std::vector<int>& PathNode::GetKeys() const { return keys_; }

void PathNode::AssignFrom(const PathNode& other)
{
    position_ = other.position_;
    speed_ = other.speed_;
    owner_ = other.owner_;
}
