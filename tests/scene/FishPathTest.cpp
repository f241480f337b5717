/*
 * Exercises FishPath and PathNode directly: length taken from node positions, removal that never
 * drops a path's last node, copies with and without children, and sorted key lists without
 * duplicates.
 */
#include <gtest/gtest.h>

#include "scene/FishPath.h"
#include "scene/PathNode.h"

namespace {
// Returns a new node at speed 50, which the path it is added to takes over.
PathNode* Node(int x, int y)
{
    auto* n = new PathNode;
    n->SetPosition({x, y});
    n->SetSpeed(50);
    return n;
}
} // namespace

TEST(FishPath, OneNodeHasNoLengthAndKeepsItsNode)
{
    FishPath path;
    PathNode* only = Node(5, 5);
    path.AddNode(only);
    EXPECT_EQ(path.GetLength(), 0.0f);
    // Removing the only node is refused, so the path keeps it.
    path.RemoveNode(only, true);
    ASSERT_EQ(path.GetNodes().size(), 1u);
    EXPECT_EQ(path.GetNodes()[0], only);

    path.AddNode(Node(8, 9));
    // From (5, 5) to (8, 9) is a 3-4-5 triangle, so the length is 5.
    EXPECT_FLOAT_EQ(path.GetLength(), 5.0f);
    path.RemoveNode(only, true);
    EXPECT_EQ(path.GetLength(), 0.0f);
}

TEST(FishPath, CopyWithoutChildrenTakesNodesKeysAndFreshOwners)
{
    FishPath parent;
    auto* source = new FishPath;
    parent.AddChild(source);
    source->SetId(4);
    source->SetName("arc");
    source->AddNode(Node(0, 0));
    source->AddNode(Node(0, 10));
    source->AddKey(3);
    source->AddChild(new FishPath);
    source->GetNodes()[0]->AddKey(2);

    FishPath copy;
    // A copy without children takes the id, name, parent and keys, gets new nodes that it owns,
    // and leaves the source's nodes in place.
    copy.CopyFrom(*source, false);
    EXPECT_EQ(copy.GetId(), 4);
    EXPECT_EQ(copy.GetName(), "arc");
    EXPECT_EQ(copy.GetParent(), &parent);
    EXPECT_TRUE(copy.GetChildren().empty());
    EXPECT_EQ(copy.GetKeys(), std::vector<int>{3});
    ASSERT_EQ(copy.GetNodes().size(), 2u);
    EXPECT_NE(copy.GetNodes()[0], source->GetNodes()[0]);
    EXPECT_EQ(copy.GetNodes()[0]->GetOwner(), &copy);
    EXPECT_EQ(copy.GetNodes()[0]->GetKeys(), std::vector<int>{2});
    EXPECT_EQ(source->GetNodes().size(), 2u);

    FishPath deep;
    deep.CopyFrom(*source, true);
    ASSERT_EQ(deep.GetChildren().size(), 1u);
    // A copy with children re-parents each copied child onto the copy.
    EXPECT_EQ(deep.GetChildren().front()->GetParent(), &deep);
}

TEST(FishPath, KeysAreSortedAndDistinct)
{
    PathNode node;
    // A node refuses key 0, while a path accepts it once.
    EXPECT_FALSE(node.AddKey(0));
    EXPECT_TRUE(node.AddKey(9));
    EXPECT_TRUE(node.AddKey(2));
    EXPECT_FALSE(node.AddKey(9));
    EXPECT_EQ(node.GetKeys(), (std::vector<int>{2, 9}));

    FishPath path;
    EXPECT_TRUE(path.AddKey(0));
    EXPECT_FALSE(path.AddKey(0));
}
