/*
 * Keeps a swim path as an ordered list of heap-allocated nodes that it owns, plus owned sub-paths
 * linked back through a parent pointer, a running total of the polyline's length and a sorted set
 * of integer keys. Every node change recomputes the length by walking consecutive node pairs.
 * Clear is the one teardown path, used by the destructor and by CopyFrom before it copies, and it
 * deletes nodes and children recursively through each child's own destructor. CopyFrom rebuilds
 * nodes and keys through AddNode and AddKey, so ownership and sort order match paths built by
 * hand.
 */
#include "scene/FishPath.h"

#include <algorithm>
#include <cmath>

#include "scene/PathNode.h"

FishPath::FishPath() = default;

FishPath::~FishPath() { Clear(); }

void FishPath::AddNode(PathNode* node)
{
    // The node records this path as its owner before it joins the list.
    node->SetOwner(this);
    nodes_.push_back(node);
    UpdateLength();
}

void FishPath::RemoveNode(PathNode* node, bool destroy)
{
    // A path with one node or none is left as it is, and a node passed in then is neither removed
    // nor deleted.
    if (nodes_.size() <= 1) return;
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end()) nodes_.erase(it);
    if (destroy) delete node;
    UpdateLength();
}

void FishPath::UpdateLength()
{
    // Sums the straight distances between neighbouring nodes: for (0,0), (3,4), (3,10) it adds 5
    // and 6 to give 11; with fewer than two nodes the length is 0.
    length_ = 0;
    if (nodes_.size() < 2) return;
    for (size_t i = 1; i < nodes_.size(); ++i) {
        const clan::Point a = nodes_[i - 1]->GetPosition();
        const clan::Point b = nodes_[i]->GetPosition();
        const float dx = std::fabs(float(b.x) - float(a.x));
        const float dy = std::fabs(float(b.y) - float(a.y));
        length_ += std::sqrt(dx * dx + dy * dy);
    }
}

bool FishPath::AddKey(int key)
{
    // Rejects duplicates and re-sorts after each insert, so keys {5,2} plus 3 become {2,3,5}, and
    // adding 3 again returns false with nothing changed.
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return false;
    keys_.push_back(key);
    std::sort(keys_.begin(), keys_.end());
    return true;
}

void FishPath::SetParent(FishPath* parent)
{
    if (parent == parent_) return;
    // Only the old parent's child list is touched here; AddChild does the adding to the new one.
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
}

void FishPath::RemoveChild(FishPath* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void FishPath::AddChild(FishPath* child)
{
    // SetParent first detaches the child from any earlier parent's list.
    child->SetParent(this);
    children_.push_back(child);
}

void FishPath::Clear()
{
    for (PathNode* node : nodes_) delete node;
    nodes_.clear();
    // A child's destructor must not reach back into this list while it goes.
    std::list<FishPath*> children;
    children.swap(children_);
    for (FishPath* child : children) {
        // Clearing the back pointer first keeps the child's own Clear from calling into this path.
        child->parent_ = nullptr;
        delete child;
    }
    // Name and extra value are left untouched, and the id becomes 0 rather than the constructor's
    // -1.
    length_ = 0;
    keys_.clear();
    id_ = 0;
}

void FishPath::CopyFrom(const FishPath& source, bool withChildren)
{
    Clear();
    id_ = source.id_;
    name_ = source.name_;
    length_ = source.length_;
    parent_ = source.parent_;
    for (const PathNode* node : source.nodes_) {
        auto* copy = new PathNode(*node);
        copy->owner_ = nullptr;  // the source must not be asked to give up a node it never held
        AddNode(copy);
    }
    for (int key : source.keys_) AddKey(key);
    if (withChildren) {
        for (const FishPath* child : source.children_) {
            auto* copy = new FishPath;
            copy->CopyFrom(*child, true);
            copy->parent_ = this;  // the copy belongs under this path, not the source
            children_.push_back(copy);
        }
    }
    // Recomputed from the copied nodes, which overwrites the length copied from the source.
    UpdateLength();
}
