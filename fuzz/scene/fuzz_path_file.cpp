// The path file reader against arbitrary bytes: it must refuse or keep what
// it read, and what it keeps must be safe to walk, mirror and free.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "scene/FishData.h"
#include "scene/FishPath.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"

namespace {
void Walk(const FishPath& path)
{
    FishPath copy;
    copy.CopyFrom(path, false);
    FishData::MirrorPath(copy, 1, 1280, 734);
    for (const FishPath* child : path.GetChildren()) Walk(*child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<FishPath*> paths;
    std::string reason;
    PathArchive::Load(in, paths, reason);
    for (FishPath* p : paths) {
        Walk(*p);
        delete p;
    }
    return 0;
}
