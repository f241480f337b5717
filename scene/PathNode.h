#pragma once
#include <vector>

#include "clan/Point.h"

class FishPath;

// One corner of a swim path. Owned by the path that holds it.
class PathNode {
public:
    explicit PathNode(FishPath* owner = nullptr);
    PathNode(const PathNode& other);
    PathNode& operator=(const PathNode&) = delete;
    virtual ~PathNode();

    virtual void SetPosition(const clan::Point& position);
    virtual void SetSpeed(int speed);
    // Moves the node out of its previous path (without destroying it); the
    // new owner does its own inserting.
    virtual void SetOwner(FishPath* owner);
    // Refuses 0 and duplicates; keeps the keys sorted.
    virtual bool AddKey(int key);
    virtual void ClearKeys();
    virtual void OnKey(int key);
    virtual clan::Point GetPosition() const;
    virtual int GetSpeed() const;
    virtual bool HasKeys() const;
    virtual FishPath* GetOwner() const;
    virtual const std::vector<int>& GetKeys() const;

    // Position, speed and owner, not the keys: what a fish keeps of its segment ends.
    void AssignFrom(const PathNode& other);

private:
    friend class PathArchive;
    friend class FishPath;

    clan::Point position_;
    int speed_ = 0;
    FishPath* owner_ = nullptr;
    std::vector<int> keys_;
};
