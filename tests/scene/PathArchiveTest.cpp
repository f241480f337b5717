/*
 * Tests PathArchive::Save and Load for fish path files. Real FishPath and PathNode objects
 * round-trip through Save. forged::File builds streams that Save never writes, to check that the
 * stored length is kept, that version 0 records load, that shared, cyclic, out-of-range and overly
 * deep structures are refused, and that truncated or forged-size data gives Broken with only the
 * complete paths. Load returns a Status, fills a reason and appends new top-level paths, which
 * Loaded deletes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "ForgedPathFile.h"
#include "scene/FishPath.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"

namespace {

// Holds one Load result; its destructor deletes each top-level path it received.
struct Loaded {
    PathArchive::Status status;
    std::vector<FishPath*> paths;
    std::string reason;
    ~Loaded()
    {
        for (FishPath* p : paths) delete p;
    }
};

std::unique_ptr<Loaded> LoadBytes(const std::string& bytes)
{
    auto result = std::make_unique<Loaded>();
    std::istringstream in(bytes);
    result->status = PathArchive::Load(in, result->paths, result->reason);
    return result;
}

// Builds a path on the heap with one node per point, all at the same speed; the caller saves it
// and then deletes it.
FishPath* MakePath(int id, std::vector<clan::Point> points, int speed = 100)
{
    auto* path = new FishPath;
    path->SetId(id);
    path->SetName("path" + std::to_string(id));
    for (const clan::Point& p : points) {
        auto* node = new PathNode;
        node->SetPosition(p);
        node->SetSpeed(speed);
        path->AddNode(node);
    }
    return path;
}

} // namespace

TEST(PathArchive, RoundTripKeepsEveryFieldAndLinksOwners)
{
    // Two root paths; the first gets a child, two keys, an extra value and a key on its second
    // node, so each kind of field is written.
    std::vector<FishPath*> saved{MakePath(1, {{0, 0}, {30, 40}}), MakePath(2, {{5, 5}})};
    FishPath* child = MakePath(3, {{1, 2}, {3, 4}, {5, 6}}, 70);
    saved[0]->AddChild(child);
    saved[0]->AddKey(7);
    saved[0]->AddKey(0);
    saved[0]->SetExtra(99);
    saved[0]->GetNodes()[1]->AddKey(4);
    std::ostringstream out;
    PathArchive::Save(out, saved);
    // The originals are deleted before loading, so the checks below can only see loaded objects.
    for (FishPath* p : saved) delete p;

    auto loaded = LoadBytes(out.str());
    ASSERT_EQ(loaded->status, PathArchive::Status::Ok);
    ASSERT_EQ(loaded->paths.size(), 2u);
    const FishPath* first = loaded->paths[0];
    EXPECT_EQ(first->GetId(), 1);
    EXPECT_EQ(first->GetName(), "path1");
    // The nodes run from (0,0) to (30,40), a 3-4-5 triangle scaled by 10, so the length is 50.
    EXPECT_FLOAT_EQ(first->GetLength(), 50.0f);
    // The keys were added as 7 then 0 and come back as {0, 7}.
    EXPECT_EQ(first->GetKeys(), (std::vector<int>{0, 7}));
    EXPECT_EQ(first->GetExtra(), 99);
    ASSERT_EQ(first->GetNodes().size(), 2u);
    EXPECT_EQ(first->GetNodes()[1]->GetPosition(), clan::Point(30, 40));
    EXPECT_EQ(first->GetNodes()[1]->GetKeys(), std::vector<int>{4});
    // Load sets each node's owner, and each child's parent, to the path that holds it.
    EXPECT_EQ(first->GetNodes()[0]->GetOwner(), first);
    ASSERT_EQ(first->GetChildren().size(), 1u);
    const FishPath* loadedChild = first->GetChildren().front();
    EXPECT_EQ(loadedChild->GetParent(), first);
    EXPECT_EQ(loadedChild->GetNodes()[2]->GetSpeed(), 70);
    EXPECT_EQ(loaded->paths[1]->GetNodes().size(), 1u);
    // A path with a single node has a length of 0.
    EXPECT_EQ(loaded->paths[1]->GetLength(), 0.0f);
}

TEST(PathArchive, StoredLengthIsKeptAndStandInLayoutMatches)
{
    forged::File<1> file;
    auto* p = file.MakePath(5, {file.MakeNode(0, 0), file.MakeNode(3, 4)});
    p->length = 123.5f;  // not what the nodes say
    p->extra = 8;
    file.roots = {p};
    auto loaded = LoadBytes(file.Bytes());
    ASSERT_EQ(loaded->status, PathArchive::Status::Ok);
    // The loader keeps the stored 123.5 rather than the 5 that the nodes (0,0) and (3,4) would
    // give.
    EXPECT_EQ(loaded->paths[0]->GetLength(), 123.5f);
    EXPECT_EQ(loaded->paths[0]->GetExtra(), 8);

    // The tool's writer and the stand-in types produce the same bytes.
    auto* real = MakePath(5, {{0, 0}, {3, 4}});
    std::ostringstream out;
    PathArchive::Save(out, {real});
    delete real;
    // The forged path is filled with what Save writes for the real one: the name "path" plus the
    // id, the length of 5 from its nodes, and extra 0.
    forged::File<1> same;
    auto* q = same.MakePath(5, {same.MakeNode(0, 0), same.MakeNode(3, 4)});
    q->name = "path5";
    q->length = 5.0f;
    q->extra = 0;
    same.roots = {q};
    EXPECT_EQ(out.str(), same.Bytes());
}

TEST(PathArchive, VersionZeroPathsCarryNoExtra)
{
    // Path<0> has no BOOST_CLASS_VERSION, so its class version is 0 and serialize writes no extra
    // field.
    forged::File<0> file;
    auto* a = file.MakePath(1, {file.MakeNode(0, 0), file.MakeNode(10, 0)});
    auto* b = file.MakePath(2, {file.MakeNode(1, 1)});
    a->children.push_back(file.MakePath(3, {file.MakeNode(2, 2)}));
    file.roots = {a, b};
    auto loaded = LoadBytes(file.Bytes());
    ASSERT_EQ(loaded->status, PathArchive::Status::Ok);
    ASSERT_EQ(loaded->paths.size(), 2u);
    EXPECT_EQ(loaded->paths[1]->GetId(), 2);
    EXPECT_EQ(loaded->paths[0]->GetChildren().front()->GetId(), 3);
}

TEST(PathArchive, RefusesSharedCyclicAndUnsafeFiles)
{
    struct Case {
        const char* what;
        // Each case wires up a File that Bytes can still write but that Load must refuse.
        void (*build)(forged::File<1>&);
    };
    const Case cases[] = {
        {"node in two paths",
         [](forged::File<1>& f) {
             // The node is written once and then referenced, so the loaded paths would share it.
             auto* n = f.MakeNode(1, 1);
             f.roots = {f.MakePath(1, {n, f.MakeNode(2, 2)}), f.MakePath(2, {f.MakeNode(0, 0), n})};
         }},
        {"node twice in one path",
         [](forged::File<1>& f) {
             auto* n = f.MakeNode(1, 1);
             f.roots = {f.MakePath(1, {n, n})};
         }},
        {"child under two parents",
         [](forged::File<1>& f) {
             auto* c = f.MakePath(9, {f.MakeNode(1, 1)});
             auto* a = f.MakePath(1);
             auto* b = f.MakePath(2);
             a->children.push_back(c);
             b->children.push_back(c);
             f.roots = {a, b};
         }},
        {"path is its own child",
         [](forged::File<1>& f) {
             auto* a = f.MakePath(1, {f.MakeNode(1, 1)});
             // The path lists itself among its own children.
             a->children.push_back(a);
             f.roots = {a};
         }},
        {"cycle through a grandchild",
         [](forged::File<1>& f) {
             auto* a = f.MakePath(1);
             auto* b = f.MakePath(2);
             a->children.push_back(b);
             b->children.push_back(a);
             f.roots = {a};
         }},
        {"same path twice at top level",
         [](forged::File<1>& f) {
             auto* a = f.MakePath(1, {f.MakeNode(0, 0)});
             // Both roots are the same object.
             f.roots = {a, a};
         }},
        {"zero speed",
         [](forged::File<1>& f) { f.roots = {f.MakePath(1, {f.MakeNode(0, 0), f.MakeNode(9, 9, 0)})}; }},
        {"negative speed in a child",
         [](forged::File<1>& f) {
             auto* a = f.MakePath(1, {f.MakeNode(0, 0)});
             a->children.push_back(f.MakePath(2, {f.MakeNode(0, 0, -5)}));
             f.roots = {a};
         }},
        {"far-off node",
         [](forged::File<1>& f) { f.roots = {f.MakePath(1, {f.MakeNode(0, 0), f.MakeNode(-2000000000, 0)})}; }},
        // The lowest int has no positive counterpart: mirroring it overflows.
        {"node at the lowest x",
         [](forged::File<1>& f) { f.roots = {f.MakePath(1, {f.MakeNode(0, 0), f.MakeNode(INT_MIN, 0)})}; }},
        {"node at the lowest y in a child",
         [](forged::File<1>& f) {
             auto* a = f.MakePath(1, {f.MakeNode(0, 0)});
             a->children.push_back(f.MakePath(2, {f.MakeNode(5, INT_MIN)}));
             f.roots = {a};
         }},
        {"missing node",
         [](forged::File<1>& f) { f.roots = {f.MakePath(1, {f.MakeNode(0, 0), nullptr})}; }},
        {"missing top-level path",
         [](forged::File<1>& f) { f.roots = {f.MakePath(1, {f.MakeNode(0, 0)}), nullptr}; }},
        {"nested too deep",
         [](forged::File<1>& f) {
             auto* top = f.MakePath(0);
             auto* at = top;
             // The chain holds kMaxDepth + 1 paths when top is counted.
             for (int i = 1; i <= PathArchive::kMaxDepth; ++i) {
                 auto* next = f.MakePath(i);
                 at->children.push_back(next);
                 at = next;
             }
             f.roots = {top};
         }},
    };
    // Every case must come back Refused, with no paths kept and a reason given.
    for (const Case& c : cases) {
        forged::File<1> file;
        c.build(file);
        auto loaded = LoadBytes(file.Bytes());
        EXPECT_EQ(loaded->status, PathArchive::Status::Refused) << c.what;
        EXPECT_TRUE(loaded->paths.empty()) << c.what;
        EXPECT_FALSE(loaded->reason.empty()) << c.what;
    }
}

TEST(PathArchive, FileCutShortKeepsTheCompletePaths)
{
    forged::File<1> file;
    for (int id = 1; id <= 3; ++id)
        file.roots.push_back(file.MakePath(id, {file.MakeNode(id, 0), file.MakeNode(id, 100), file.MakeNode(0, id)}));
    file.roots[0]->children.push_back(file.MakePath(11, {file.MakeNode(1, 1)}));
    const std::string bytes = file.Bytes();
    // Cut inside the third path's nodes: everything before it stays.
    auto cut = LoadBytes(bytes.substr(0, bytes.size() - 30));
    // The result is Broken rather than Refused, because the data ended early rather than
    // describing a structure that is not allowed.
    EXPECT_EQ(cut->status, PathArchive::Status::Broken);
    ASSERT_EQ(cut->paths.size(), 2u);
    EXPECT_EQ(cut->paths[1]->GetId(), 2);
    // The first path's child survives with its parent link in place.
    EXPECT_EQ(cut->paths[0]->GetChildren().front()->GetParent(), cut->paths[0]);

    // Prefixes from empty up to half the file must never load as Ok.
    for (size_t len : {size_t(0), size_t(10), size_t(30), size_t(31), size_t(45), bytes.size() / 2}) {
        auto partial = LoadBytes(bytes.substr(0, len));
        EXPECT_NE(partial->status, PathArchive::Status::Ok) << len;
    }
}

TEST(PathArchive, ForgedLengthBeyondTheFileIsABrokenFileNotAnAllocation)
{
    forged::File<1> file;
    auto* p = file.MakePath(1, {file.MakeNode(0, 0)});
    p->name = "NAME";
    file.roots = {p};
    std::string bytes = file.Bytes();
    const size_t at = bytes.find("NAME");
    ASSERT_NE(at, std::string::npos);
    bytes[at - 3] = '\x7f';  // string length 0x7f0000...04
    auto loaded = LoadBytes(bytes);
    // Load must report Broken and keep no path, rather than act on the forged length.
    EXPECT_EQ(loaded->status, PathArchive::Status::Broken);
    EXPECT_TRUE(loaded->paths.empty());
}
