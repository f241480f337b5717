#include "scene/PathArchive.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/serialization/deque.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include "scene/FishPath.h"
#include "scene/PathNode.h"

namespace {

// Thrown for what makes a whole file unacceptable, as opposed to one that just ends early.
struct PathFileRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The standard binary input archive, except that no count or length read from
// the file may exceed the bytes left in it (a forged count would otherwise
// allocate gigabytes before the read fails), bools must be 0 or 1, and it keeps
// track of the paths that finished loading and of the nesting depth.
class PathInputArchive
    : public boost::archive::binary_iarchive_impl<PathInputArchive, char, std::char_traits<char>> {
    using Base = boost::archive::binary_iarchive_impl<PathInputArchive, char, std::char_traits<char>>;
    friend class boost::archive::detail::interface_iarchive<PathInputArchive>;
    friend class boost::archive::basic_binary_iarchive<PathInputArchive>;
    friend class boost::archive::basic_binary_iprimitive<PathInputArchive, char, std::char_traits<char>>;
    friend class boost::archive::load_access;

public:
    PathInputArchive(std::streambuf& sb, std::streamoff size, std::unordered_set<FishPath*>& paths,
                     std::unordered_set<PathNode*>& nodes, std::unordered_set<const FishPath*>& complete)
        : Base(sb, 0), paths(paths), nodes(nodes), complete(complete), size_(size)
    {
        init(0);
    }

    // What this load made, by type, and which paths finished reading.
    std::unordered_set<FishPath*>& paths;
    std::unordered_set<PathNode*>& nodes;
    std::unordered_set<const FishPath*>& complete;
    int depth = 0;

    // Boost numbers the classes of an archive in the order it meets them and
    // reads a class number for every pointer without checking it: a forged
    // number indexes past its table or picks a class that has no pointer
    // loader. So the numbering is followed here, and a pointer may only name
    // its own class (or be null).
    template <class T>
    void load_override(T& t)
    {
        using Level = boost::serialization::implementation_level<T>;
        if constexpr (std::is_pointer_v<T>) {
            const int expected = ClassId(typeid(std::remove_pointer_t<T>));
            const int outer = expectedClass_;
            expectedClass_ = expected;
            Base::load_override(t);
            expectedClass_ = outer;
            return;
        } else if constexpr (Level::value >= boost::serialization::object_class_info) {
            ClassId(typeid(T));
        }
        Base::load_override(t);
    }
    void load_override(boost::archive::class_id_type& t)
    {
        Base::load_override(t);
        const int id = t;
        if (id != -1 && id != expectedClass_) throw std::runtime_error("pointer names a foreign class");
    }
    void load_override(boost::serialization::collection_size_type& t)
    {
        Base::load_override(t);
        CheckCount(std::size_t(t));
    }

    using Base::load;
    void load(std::string& s)
    {
        std::size_t length = 0;
        load(length);
        CheckCount(length);
        s.resize(length);
        if (length > 0) load_binary(&s[0], length);
    }
    void load(bool& b)
    {
        unsigned char byte = 0;
        load_binary(&byte, 1);
        if (byte > 1) throw std::runtime_error("bad bool");
        b = byte != 0;
    }

private:
    void CheckCount(std::size_t count)
    {
        const std::streamoff at = m_sb.pubseekoff(0, std::ios::cur, std::ios::in);
        if (at < 0 || std::size_t(size_ - at) < count) throw std::runtime_error("count past end of file");
    }

    int ClassId(const std::type_info& type)
    {
        return classIds_.emplace(std::type_index(type), int(classIds_.size())).first->second;
    }

    std::streamoff size_;
    std::unordered_map<std::type_index, int> classIds_;
    int expectedClass_ = -2;
};

// Compared, not taken as abs(): the lowest int has no positive value.
bool InRange(int coordinate)
{
    return coordinate >= -PathArchive::kMaxCoordinate && coordinate <= PathArchive::kMaxCoordinate;
}

struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d)
    {
        if (++depth > PathArchive::kMaxDepth) throw PathFileRefused("sub-paths nested too deep");
    }
    ~DepthGuard() { --depth; }
    int& depth;
};

} // namespace

BOOST_SERIALIZATION_REGISTER_ARCHIVE(PathInputArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(PathInputArchive)
BOOST_CLASS_VERSION(FishPath, 1)
BOOST_CLASS_VERSION(PathNode, 0)

namespace boost {
namespace archive {
template class detail::archive_serializer_map<PathInputArchive>;
template class basic_binary_iprimitive<PathInputArchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<PathInputArchive>;
template class binary_iarchive_impl<PathInputArchive, char, std::char_traits<char>>;
} // namespace archive

namespace serialization {
template <class Archive>
void serialize(Archive& ar, FishPath& path, const unsigned version)
{
    PathArchive::Serialize(ar, path, version);
}
template <class Archive>
void serialize(Archive& ar, PathNode& node, const unsigned version)
{
    PathArchive::Serialize(ar, node, version);
}
} // namespace serialization
} // namespace boost

template <class Archive>
void PathArchive::Serialize(Archive& ar, FishPath& path, unsigned version)
{
    if constexpr (std::is_same_v<Archive, PathInputArchive>) {
        ar.paths.insert(&path);
        DepthGuard guard(ar.depth);
        ar & path.id_ & path.name_ & path.nodes_ & path.children_ & path.length_ & path.keys_;
        if (version > 0) ar & path.extra_;
        // Owners and parents are linked once the whole file has been checked.
        ar.complete.insert(&path);
    } else {
        ar & path.id_ & path.name_ & path.nodes_ & path.children_ & path.length_ & path.keys_;
        if (version > 0) ar & path.extra_;
    }
}

template <class Archive>
void PathArchive::Serialize(Archive& ar, PathNode& node, unsigned)
{
    if constexpr (std::is_same_v<Archive, PathInputArchive>) ar.nodes.insert(&node);
    ar & node.position_.x & node.position_.y & node.speed_ & node.keys_;
}

namespace {

// Everything one load made, kept by true type: a forged file can point a node
// slot at a path, share objects or make a path its own descendant, so the
// containers are checked against these before anything walks them.
struct Made {
    std::unordered_set<FishPath*> paths;
    std::unordered_set<PathNode*> nodes;
    std::unordered_set<const FishPath*> complete;
};

} // namespace

PathArchive::Status PathArchive::Load(std::istream& in, std::vector<FishPath*>& paths, std::string& reason)
{
    std::streambuf* sb = in.rdbuf();
    const std::streamoff start = sb->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streamoff end = sb->pubseekoff(0, std::ios::end, std::ios::in);
    if (start < 0 || end < start) {
        reason = "path file is not seekable";
        return Status::Refused;
    }
    sb->pubseekpos(start, std::ios::in);

    std::vector<FishPath*> loaded;
    Made made;
    bool broken = false;
    reason.clear();
    // Boost reads the library version byte without looking for the end of
    // the file (and asserts on what it then gets): a file that stops before
    // it has no paths to give.
    constexpr std::streamoff kHeaderUpToVersion = 8 + 22 + 1;
    if (end - start < kHeaderUpToVersion) return Status::Broken;
    try {
        PathInputArchive ar(*sb, end, made.paths, made.nodes, made.complete);
        ar >> loaded;
    } catch (const PathFileRefused& e) {
        reason = e.what();
        broken = true;
    } catch (const std::exception&) {
        broken = true;
    }

    // Every slot must hold an object of its own type, held by no other slot.
    std::unordered_map<const void*, int> claims;
    std::unordered_set<const FishPath*> holdsNull;
    auto claim = [&](const void* p, bool typeOk) {
        if (!typeOk) reason = "an object of the wrong kind in the path file";
        else if (++claims[p] > 1) reason = "a node or sub-path is shared or forms a cycle";
    };
    for (FishPath* top : loaded) {
        if (top) claim(top, made.paths.count(top) != 0);
        else if (!broken) reason = "a path is missing";
    }
    for (FishPath* path : made.paths) {
        for (PathNode* node : path->nodes_) {
            if (node) claim(node, made.nodes.count(node) != 0);
            else holdsNull.insert(path);
        }
        for (FishPath* child : path->children_) {
            if (child) claim(child, made.paths.count(child) != 0);
            else holdsNull.insert(path);
        }
    }

    // A file that broke off keeps its complete top-level paths; the containers
    // being filled at the break hold empty slots.
    std::vector<FishPath*> kept;
    std::unordered_set<FishPath*> keptPaths;
    if (reason.empty()) {
        std::vector<FishPath*> stack;
        for (FishPath* top : loaded)
            if (top && made.complete.count(top)) {
                kept.push_back(top);
                stack.push_back(top);
            }
        while (!stack.empty() && reason.empty()) {
            FishPath* path = stack.back();
            stack.pop_back();
            if (!keptPaths.insert(path).second) {
                reason = "a sub-path forms a cycle";
                break;
            }
            if (holdsNull.count(path)) {
                reason = "a node or sub-path is missing";
                break;
            }
            for (const PathNode* node : path->nodes_) {
                if (node->speed_ <= 0) reason = "node speed " + std::to_string(node->speed_) + " is not positive";
                else if (!InRange(node->position_.x) || !InRange(node->position_.y))
                    reason = "node position out of range";
            }
            stack.insert(stack.end(), path->children_.begin(), path->children_.end());
        }
    }
    if (!reason.empty()) {
        kept.clear();
        keptPaths.clear();
    }

    // Free what is not kept, each object once, whatever its links say.
    for (FishPath* path : made.paths)
        if (!keptPaths.count(path)) {
            path->nodes_.clear();
            path->children_.clear();
        }
    std::unordered_set<PathNode*> keptNodes;
    for (FishPath* path : keptPaths) keptNodes.insert(path->nodes_.begin(), path->nodes_.end());
    for (PathNode* node : made.nodes)
        if (!keptNodes.count(node)) delete node;
    for (FishPath* path : made.paths)
        if (!keptPaths.count(path)) delete path;
    if (!reason.empty()) return Status::Refused;

    // Link what was read the way a path holds its own: nodes owned, children parented.
    for (FishPath* path : keptPaths) {
        for (PathNode* node : path->nodes_) node->owner_ = path;
        for (FishPath* child : path->children_) child->parent_ = path;
    }
    paths.insert(paths.end(), kept.begin(), kept.end());
    return broken ? Status::Broken : Status::Ok;
}

void PathArchive::Save(std::ostream& out, const std::vector<FishPath*>& paths)
{
    boost::archive::binary_oarchive ar(out);
    ar << paths;
}
