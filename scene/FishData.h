#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clan/Point.h"

class Fish;
class FishPath;

// The fish kinds and the swim paths, with mirrored copies made on demand; it
// owns all of them (a root path owns its nodes and sub-paths).
class FishData {
public:
    // Path mirror codes the server sends with each fish.
    enum Transform { kMirrorTopBottom = 0, kMirrorBoth = 1, kMirrorLeftRight = 2, kNoMirror = 3 };

    FishData();
    FishData(const FishData&) = delete;
    FishData& operator=(const FishData&) = delete;
    ~FishData();

    // Reads "default_path.path" from the resources folder and builds the kinds.
    void Load();
    void LoadPaths(const std::string& file);
    void BuildKinds();
    void AddFish(int id, const std::string& name, int multiplier);
    void SetSceneSize(int width, int height);

    Fish* FindFish(int kind) const;
    FishPath* FindPath(int id) const;
    // Made on first request and kept; null when no path has the id.
    FishPath* GetMirroredPath(int id, int transform);
    static void MirrorPath(FishPath& path, int transform, int width, int height);

    const std::vector<FishPath*>& GetPaths() const { return paths_; }
    const std::vector<Fish*>& GetKinds() const { return kinds_; }

private:
    void ClearPaths();
    void ClearKinds();

    std::vector<Fish*> kinds_;
    std::vector<FishPath*> paths_;
    std::map<int, std::map<int, std::unique_ptr<FishPath>>> mirrors_;
    int sceneWidth_ = 0;
    int sceneHeight_ = 0;
};

FishData& GetFishData();
