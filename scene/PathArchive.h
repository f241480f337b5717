#pragma once
#include <iosfwd>
#include <string>
#include <vector>

class FishPath;
class PathNode;

// Reads and writes the path file: a Boost binary archive whose root is a
// vector of top-level paths. Serialization headers stay inside the source file.
class PathArchive {
public:
    enum class Status {
        Ok,
        Broken,   // unreadable or cut short: the complete paths read before the break are kept
        Refused,  // shared or cyclic objects, bad speeds or positions: nothing is kept
    };

    // Appends the file's top-level paths to `paths`; the caller owns them. On
    // Refused, `reason` says why.
    static Status Load(std::istream& in, std::vector<FishPath*>& paths, std::string& reason);
    static void Save(std::ostream& out, const std::vector<FishPath*>& paths);

    // Node positions beyond this, in either direction, are refused: far-off
    // nodes would make a fish crawl for hours and mirroring could overflow.
    static constexpr int kMaxCoordinate = 1000000;
    // Sub-paths nested deeper than this are refused.
    static constexpr int kMaxDepth = 32;

    template <class Archive>
    static void Serialize(Archive& ar, FishPath& path, unsigned version);
    template <class Archive>
    static void Serialize(Archive& ar, PathNode& node, unsigned version);
};
