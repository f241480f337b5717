#include "scene/PathArchive.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/serialization/deque.hpp>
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
    PathInputArchive(std::streambuf& sb, std::streamoff size) : Base(sb, 0), size_(size) { init(0); }

    std::unordered_set<const FishPath*> complete;
    int depth = 0;

    template <class T>
    void load_override(T& t)
    {
        Base::load_override(t);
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

    std::streamoff size_;
};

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
    ar & node.position_.x & node.position_.y & node.speed_ & node.keys_;
}

namespace {

// Everything one load allocated, found without trusting the structure: a
// forged file can share nodes or make a path its own descendant.
struct LoadedGraph {
    std::unordered_map<FishPath*, int> pathClaims;
    std::unordered_map<PathNode*, int> nodeClaims;
    std::unordered_set<FishPath*> visited;
    bool hasNull = false;

    void Walk(FishPath* root)
    {
        std::vector<FishPath*> stack{root};
        ++pathClaims[root];
        while (!stack.empty()) {
            FishPath* path = stack.back();
            stack.pop_back();
            if (!visited.insert(path).second) continue;
            for (PathNode* node : path->GetNodes()) {
                if (!node) hasNull = true;
                else ++nodeClaims[node];
            }
            for (FishPath* child : path->GetChildren()) {
                if (!child) hasNull = true;
                else if (++pathClaims[child] == 1) stack.push_back(child);
            }
        }
    }
    bool Shared() const
    {
        for (const auto& p : pathClaims)
            if (p.second > 1) return true;
        for (const auto& n : nodeClaims)
            if (n.second > 1) return true;
        return false;
    }
};

std::string CheckNodes(const LoadedGraph& graph)
{
    for (const auto& n : graph.nodeClaims) {
        const PathNode* node = n.first;
        if (node->GetSpeed() <= 0) return "node speed " + std::to_string(node->GetSpeed()) + " is not positive";
        const clan::Point p = node->GetPosition();
        if (std::abs(p.x) > PathArchive::kMaxCoordinate || std::abs(p.y) > PathArchive::kMaxCoordinate)
            return "node position out of range";
    }
    return {};
}

} // namespace

// Frees each object of a graph once, whatever links it holds.
static void FreeGraph(const LoadedGraph& graph, std::deque<PathNode*>& (*nodesOf)(FishPath*),
                      std::list<FishPath*>& (*childrenOf)(FishPath*))
{
    for (const auto& p : graph.pathClaims) {
        nodesOf(p.first).clear();
        childrenOf(p.first).clear();
    }
    for (const auto& n : graph.nodeClaims) delete n.first;
    for (const auto& p : graph.pathClaims) delete p.first;
}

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
    std::unordered_set<const FishPath*> complete;
    bool broken = false;
    reason.clear();
    try {
        PathInputArchive ar(*sb, end);
        try {
            ar >> loaded;
        } catch (...) {
            complete = std::move(ar.complete);
            throw;
        }
        complete = std::move(ar.complete);
    } catch (const PathFileRefused& e) {
        reason = e.what();
        broken = true;
    } catch (const std::exception&) {
        broken = true;
    }

    LoadedGraph graph;
    for (FishPath* top : loaded) {
        if (top) graph.Walk(top);
        else if (!broken) graph.hasNull = true;
    }

    auto nodesOf = [](FishPath* p) -> std::deque<PathNode*>& { return p->nodes_; };
    auto childrenOf = [](FishPath* p) -> std::list<FishPath*>& { return p->children_; };

    if (reason.empty() && graph.Shared()) reason = "a node or sub-path is shared or forms a cycle";
    // In a file that broke off, the containers being filled hold empty slots.
    std::vector<FishPath*> kept;
    LoadedGraph dropped;
    if (reason.empty()) {
        for (FishPath* top : loaded) {
            if (!top) continue;
            if (complete.count(top)) kept.push_back(top);
            else dropped.Walk(top);
        }
        LoadedGraph keptGraph;
        for (FishPath* top : kept) keptGraph.Walk(top);
        if (keptGraph.hasNull || (!broken && graph.hasNull)) reason = "a node or sub-path is missing";
        else reason = CheckNodes(keptGraph);
    }
    if (!reason.empty()) {
        FreeGraph(graph, nodesOf, childrenOf);
        return Status::Refused;
    }
    FreeGraph(dropped, nodesOf, childrenOf);

    // Link what was read the way a path holds its own: nodes owned, children parented.
    LoadedGraph keptGraph;
    for (FishPath* top : kept) keptGraph.Walk(top);
    for (const auto& p : keptGraph.pathClaims) {
        for (PathNode* node : p.first->nodes_) node->owner_ = p.first;
        for (FishPath* child : p.first->children_) child->parent_ = p.first;
    }
    paths.insert(paths.end(), kept.begin(), kept.end());
    return broken ? Status::Broken : Status::Ok;
}

void PathArchive::Save(std::ostream& out, const std::vector<FishPath*>& paths)
{
    boost::archive::binary_oarchive ar(out);
    ar << paths;
}
