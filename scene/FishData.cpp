/*
 * Loads and owns the fish kinds and the swim paths, and makes mirrored copies of paths when they
 * are requested. Load clears both sets, reads the binary path file from the resources folder, then
 * adds one kind per table entry. FindPath searches every root path and its sub-paths.
 * GetMirroredPath caches one flipped copy for each pair of id and transform, using the scene size
 * given last to SetSceneSize. The one instance is reached through GetFishData.
 */
#include "scene/FishData.h"

#include <fstream>

#include "base/AppSettings.h"
#include "scene/Fish.h"
#include "scene/FishPath.h"
#include "scene/FishTables.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"
#include "base/DebugLog.h"

namespace {
const char kPathFileName[] = "default_path.path";
}

FishData::FishData() = default;

FishData::~FishData()
{
    ClearPaths();
    ClearKinds();
}

// A root path frees its nodes and sub-paths with it.
void FishData::ClearPaths()
{
    // The mirrors are copies that the map owns, so they are dropped before the roots.
    mirrors_.clear();
    for (FishPath* path : paths_) delete path;
    paths_.clear();
}

void FishData::ClearKinds()
{
    for (Fish* fish : kinds_) delete fish;
    kinds_.clear();
}

void FishData::Load()
{
    ClearKinds();
    ClearPaths();
    LoadPaths(GetGlobalSettings().GetResourcesDir() + kPathFileName);
    BuildKinds();
}

void FishData::LoadPaths(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that will not open leaves the current paths in place; Load has already cleared them.
    if (!in) return;
    ClearPaths();
    std::string reason;
    if (PathArchive::Load(in, paths_, reason) == PathArchive::Status::Refused)
        DebugLog("Path file " + file + " refused: " + reason);
}

void FishData::BuildKinds()
{
    for (int kind = 0; kind < kFishKindCount; ++kind) AddFish(kind, "", FishMultiplier[kind]);
}

void FishData::AddFish(int id, const std::string& name, int multiplier)
{
    // A second kind with an id that is already listed is ignored, so the first entry for that id
    // wins.
    if (FindFish(id)) return;
    kinds_.push_back(new Fish(id, name, multiplier));
}

void FishData::SetSceneSize(int width, int height)
{
    sceneWidth_ = width;
    sceneHeight_ = height;
}

Fish* FishData::FindFish(int kind) const
{
    for (Fish* fish : kinds_)
        if (fish->GetId() == kind) return fish;
    return nullptr;
}

FishPath* FishData::FindPath(int id) const
{
    // Depth first, parents before their children; a loaded file has no cycles.
    std::vector<FishPath*> stack(paths_.rbegin(), paths_.rend());
    while (!stack.empty()) {
        FishPath* path = stack.back();
        stack.pop_back();
        if (path->GetId() == id) return path;
        const auto& children = path->GetChildren();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

FishPath* FishData::GetMirroredPath(int id, int transform)
{
    // operator[] makes an empty slot for a new pair; if the id has no path the slot stays empty
    // and the next call searches again.
    std::unique_ptr<FishPath>& slot = mirrors_[id][transform];
    if (slot) return slot.get();
    const FishPath* source = FindPath(id);
    if (!source) return nullptr;
    auto copy = std::make_unique<FishPath>();
    copy->CopyFrom(*source, false);
    // A copy keeps the scene size that was current when it was made, because the cache is not
    // cleared when the size changes.
    MirrorPath(*copy, transform, sceneWidth_, sceneHeight_);
    slot = std::move(copy);
    return slot.get();
}

void FishData::MirrorPath(FishPath& path, int transform, int width, int height)
{
    for (PathNode* node : path.GetNodes()) {
        clan::Point p = node->GetPosition();
        switch (transform) {
        // With a height of 720, a node at y 100 moves to 620; kNoMirror and unknown codes leave
        // the nodes as they are.
        case kMirrorTopBottom: p.y = height - p.y; break;
        case kMirrorBoth: p = clan::Point(width - p.x, height - p.y); break;
        case kMirrorLeftRight: p.x = width - p.x; break;
        default: break;
        }
        node->SetPosition(p);
    }
}

FishData& GetFishData()
{
    // A function-local static, built on first use and shared by every caller.
    static FishData data;
    return data;
}
