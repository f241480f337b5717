#pragma once
#include <deque>
#include <list>
#include <string>
#include <vector>

class PathNode;

// A swim path: a polyline of owned nodes, with owned sub-paths.
class FishPath {
public:
    FishPath();
    FishPath(const FishPath&) = delete;
    FishPath& operator=(const FishPath&) = delete;
    virtual ~FishPath();

    // Copies id, name, length, parent, nodes and keys; children only when asked.
    virtual void CopyFrom(const FishPath& source, bool withChildren);

    void AddNode(PathNode* node);
    // Refuses to empty a path down from one node; destroys the node only when asked.
    void RemoveNode(PathNode* node, bool destroy);
    void UpdateLength();
    bool AddKey(int key);
    void SetParent(FishPath* parent);
    void RemoveChild(FishPath* child);
    void Clear();

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    std::string GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    float GetLength() const { return length_; }
    FishPath* GetParent() const { return parent_; }
    const std::deque<PathNode*>& GetNodes() const { return nodes_; }
    const std::list<FishPath*>& GetChildren() const { return children_; }
    const std::vector<int>& GetKeys() const { return keys_; }
    int GetExtra() const { return extra_; }
    void SetExtra(int extra) { extra_ = extra; }
    // Takes ownership of a sub-path and becomes its parent.
    void AddChild(FishPath* child);

private:
    friend class PathArchive;

    int id_ = -1;
    int extra_ = 0;  // only meaningful when the file carried it
    std::string name_;
    std::deque<PathNode*> nodes_;
    std::list<FishPath*> children_;
    FishPath* parent_ = nullptr;
    float length_ = 0;
    std::vector<int> keys_;
};
