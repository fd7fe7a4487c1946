/*
 * Tests how scene nodes build their matrices, hold their children and answer queries, along with
 * the reference-counted list and the type records they rest on. Setting a position marks a node as
 * changed; UpdateTransformHierarchy, called with a null first argument to treat the node as a
 * root, rebuilds what is needed and carries it down to the children, so matrices are read after an
 * update. A parent holds references to its children, while a child's link back is cleared when the
 * parent goes.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"
#include "Scene/Light.h"
#include "Scene/SceneNodeRefList.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;
using zv::SceneNode;
using zv::Vector3;

// The tolerance absorbs the rounding of the quarter turns, whose sine and cosine are not exact. A
// failure is reported at these lines, so the looping transform test names its case with
// SCOPED_TRACE.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-5f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-5f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-5f);
}

// Takes the point by value, because TransformCoord writes its result into the vector it is called
// on.
Vector3 Transformed(Vector3 point, const zv::Matrix& m)
{
    point.TransformCoord(m);
    return point;
}

class SceneNodeTest : public SceneTest
{
};

TEST_P(SceneNodeTest, IdentityBeforeAndAfterTheFirstUpdate)
{
    RefPtr<SceneNode> node = NewNode();
    EXPECT_EQ(node->GetCombinedGlobalMatrix(), zv::Matrix::Identity);
    node->UpdateTransformHierarchy(nullptr, 0.016f);
    EXPECT_EQ(node->GetCombinedGlobalMatrix(), zv::Matrix::Identity);
}

// A point of the child's space through one update of parent and child.
struct TransformCase
{
    const char* name;
    Vector3 parentPosition;
    Vector3 childPosition;
    Vector3 childCenter;
    Vector3 childScale;
    zv::Quaternion childRotation;
    Vector3 point;
    Vector3 expected;
};

// The centre is subtracted first, then scale, rotation and position follow, and the centre is not
// added back. In the third case (2, 1, 0) becomes (1, 0, 0), then (2, 0, 0) by the scale, then (6,
// 0, 0) by the position. The centre itself therefore lands on the position.
TEST_P(SceneNodeTest, GlobalTransforms)
{
    const zv::Quaternion quarterTurnZ = zv::Quaternion::RotationAxis(Vector3(0, 0, 1), 1.5707964f);
    const TransformCase cases[] = {
        {"position under parent", {0, 5, 0}, {10, 0, 0}, {0, 0, 0}, {1, 1, 1}, zv::Quaternion(), {0, 0, 0},
         {10, 5, 0}},
        {"centre maps onto the translation", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {2, 2, 2}, zv::Quaternion(),
         {1, 1, 0}, {4, 0, 0}},
        {"scaled about the centre", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {2, 2, 2}, zv::Quaternion(), {2, 1, 0},
         {6, 0, 0}},
        // Scaled first, then turned, then moved: (2, 0, 0) -> (4, 0, 0) ->
        // (0, 4, 0) -> (10, 4, 0). Any other order lands elsewhere.
        {"scale, rotation, translation", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {2, 1, 1}, quarterTurnZ, {2, 0, 0},
         {10, 4, 0}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<SceneNode> parent = NewNode();
        RefPtr<SceneNode> child = NewNode();
        parent->SetPosition(c.parentPosition);
        child->SetPosition(c.childPosition);
        child->SetCenter(c.childCenter);
        child->SetScale(c.childScale);
        child->SetRotation(c.childRotation);
        parent->AddChild(child.Get());
        parent->UpdateTransformHierarchy(nullptr, 0.0f);
        ExpectNear(Transformed(c.point, child->GetCombinedGlobalMatrix()), c.expected);
    }
}

TEST_P(SceneNodeTest, TwoPositionsBeforeAnUpdateRebuildOnceFromTheLast)
{
    RefPtr<SceneNode> node = NewNode();
    node->SetPosition(Vector3(1, 2, 3));
    node->SetPosition(Vector3(7, 8, 9));
    EXPECT_TRUE(node->IsTransformModified());
    // The setters only mark the node, so the local matrix is still the old one; the update builds
    // it from the last position and clears the mark.
    EXPECT_EQ(node->GetLocalMatrix(), zv::Matrix::Identity);
    node->UpdateTransformHierarchy(nullptr, 0.0f);
    EXPECT_FALSE(node->IsTransformModified());
    ExpectNear(node->GetLocalMatrix().GetPosition(), Vector3(7, 8, 9));
    ExpectNear(node->GetPosition(), Vector3(7, 8, 9));
}

TEST_P(SceneNodeTest, GlobalMatrixFollowsTheParentEveryFrame)
{
    RefPtr<SceneNode> parent = NewNode();
    RefPtr<SceneNode> child = NewNode();
    parent->AddChild(child.Get());
    parent->UpdateTransformHierarchy(nullptr, 0.0f);
    parent->SetPosition(Vector3(0, 3, 0));
    parent->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(child->GetCombinedGlobalMatrix().GetPosition(), Vector3(0, 3, 0));
    // From a parent that places to one that does not, and back, with a
    // child that places itself.
    child->SetPosition(Vector3(1, 0, 0));
    parent->SetPosition(Vector3(0, 0, 0));
    parent->UpdateTransformHierarchy(nullptr, 0.0f);
    EXPECT_EQ(child->GetCombinedGlobalMatrix(), child->GetLocalMatrix());
    // The child's own move applies before the parent's turn: (1, 0, 0) turned a quarter about Z is
    // (0, 1, 0). The other order would leave it at (1, 0, 0).
    parent->SetRotation(zv::Quaternion::RotationAxis(Vector3(0, 0, 1), 1.5707963f));
    parent->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(child->GetCombinedGlobalMatrix().GetPosition(), Vector3(0, 1, 0));
}

// A node keeps the global matrix it has while neither it nor anything
// above it moved; whatever changes above it reaches it at the next update.
TEST_P(SceneNodeTest, UnmovedNodesFollowEveryChangeAboveThem)
{
    RefPtr<SceneNode> root = NewNode();
    RefPtr<SceneNode> middle = NewNode();
    RefPtr<SceneNode> leaf = NewNode();
    root->AddChild(middle.Get());
    middle->AddChild(leaf.Get());
    leaf->SetPosition(Vector3(1, 0, 0));
    for (int frame = 0; frame < 3; ++frame) {
        root->UpdateTransformHierarchy(nullptr, 0.0f);
    }
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 0, 0));

    // Two levels up, after frames without change.
    root->SetPosition(Vector3(0, 5, 0));
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 5, 0));
    // A second update without changes must not add the root's (0, 5, 0) again.
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 5, 0));

    // Updated alone, as a root, then again under its parent.
    leaf->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 0, 0));
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 5, 0));

    // Under a new parent once the old one is gone, and as a root between.
    middle->SetPosition(Vector3(0, 0, 2));
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 5, 2));
    RefPtr<SceneNode> other = NewNode();
    other->SetPosition(Vector3(7, 0, 0));
    // Updated before the leaf joins, so it no longer counts as changed by then. The leaf must
    // still take up its (7, 0, 0), giving 1 + 7 = 8.
    other->UpdateTransformHierarchy(nullptr, 0.0f);
    // Dropping middle frees nothing yet, because root's child list still holds it; dropping root
    // then releases both. The leaf lives on through the test's own reference.
    middle = nullptr;
    root = nullptr;
    leaf->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(1, 0, 0));
    other->AddChild(leaf.Get());
    other->UpdateTransformHierarchy(nullptr, 0.0f);
    ExpectNear(leaf->GetCombinedGlobalMatrix().GetPosition(), Vector3(8, 0, 0));
}

// Counts the updates it receives, to see which siblings were reached.
class CountingNode : public SceneNode
{
public:
    explicit CountingNode(std::vector<CountingNode*>* log) : mLog(log) {}
    void UpdateFrame(float) override { mLog->push_back(this); }

private:
    std::vector<CountingNode*>* mLog;
};

TEST_P(SceneNodeTest, AutoRemovedChildLeavesAndItsNextSiblingIsStillUpdated)
{
    std::vector<CountingNode*> updated;
    RefPtr<SceneNode> root = NewNode();
    // A new node starts with its creator's reference, and AddChild adds the list's. After the
    // setup, released has the flag and just the list's reference, sibling has the flag and both
    // references, and kept has the list's alone but no flag. Removal needs the flag and no other
    // holder, so released alone goes.
    auto* released = new CountingNode(&updated);
    auto* sibling = new CountingNode(&updated);
    auto* kept = new CountingNode(&updated);
    for (CountingNode* node : {released, sibling, kept}) {
        node->Initialize(mGraph.Get());
        root->AddChild(node);
    }
    released->SetAutoRemove(true);
    released->Release();  // its creator lets go: only the list holds it
    sibling->SetAutoRemove(true);
    kept->Release();  // no flag: it stays whatever holds it

    // Removal happens during the walk over the children: when index 0 goes, sibling moves into its
    // place, and a loop that simply stepped on would skip it.
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    ASSERT_EQ(root->GetChildren()->GetCount(), 2);
    EXPECT_EQ(root->GetChildren()->GetAt(0), sibling);
    EXPECT_EQ(root->GetChildren()->GetAt(1), kept);
    // The released one had its last update before it left.
    ASSERT_EQ(updated.size(), 3u);
    EXPECT_EQ(updated[1], sibling);
    EXPECT_EQ(updated[2], kept);

    updated.clear();
    root->UpdateTransformHierarchy(nullptr, 0.0f);
    EXPECT_EQ(root->GetChildren()->GetCount(), 2);
    EXPECT_EQ(updated.size(), 2u);
    sibling->Release();
}

TEST_P(SceneNodeTest, AddChildRefusesBadChildrenAndLeavesBothTrees)
{
    RefPtr<SceneNode> root = NewNode();
    RefPtr<SceneNode> middle = NewNode();
    RefPtr<SceneNode> leaf = NewNode();
    RefPtr<SceneNode> otherRoot = NewNode();
    root->AddChild(middle.Get());
    middle->AddChild(leaf.Get());

    EXPECT_THROW(root->AddChild(nullptr), zv::ArgumentException);
    struct Case
    {
        const char* name;
        SceneNode* parent;
        SceneNode* child;
    };
    // Root has no parent, so a check for an existing parent would let the second and fourth cases
    // through; looking upwards from the new parent finds the cycle. The shape of both trees is
    // compared after each refusal, so AddChild must refuse before it changes anything.
    const Case cases[] = {
        {"child with a parent", otherRoot.Get(), leaf.Get()},
        {"itself", root.Get(), root.Get()},
        {"its parent", leaf.Get(), middle.Get()},
        {"its root", leaf.Get(), root.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.parent->AddChild(c.child), zv::InvalidOperationException);
        EXPECT_EQ(root->GetParent(), nullptr);
        EXPECT_EQ(middle->GetParent(), root.Get());
        EXPECT_EQ(leaf->GetParent(), middle.Get());
        EXPECT_EQ(root->GetChildren()->GetCount(), 1);
        EXPECT_EQ(middle->GetChildren()->GetCount(), 1);
        EXPECT_EQ(leaf->GetChildren()->GetCount(), 0);
        EXPECT_EQ(otherRoot->GetChildren()->GetCount(), 0);
    }
    // The update still ends: no cycle was made.
    root->UpdateTransformHierarchy(nullptr, 0.0f);
}

TEST_P(SceneNodeTest, ChildTakesTheParentsOwnerButItsDescendantsKeepTheirs)
{
    struct OwnerLog : SceneNode
    {
        void OnOwnerSceneGraphChanged(zv::SceneGraph* now, zv::SceneGraph* before) override
        {
            changes.push_back({now, before});
        }
        std::vector<std::pair<zv::SceneGraph*, zv::SceneGraph*>> changes;
    };
    auto other = zv::NewObject<BareSceneGraph>();
    other->CreateCore(mScene.Get());
    RefPtr<SceneNode> root = NewNode();
    auto child = zv::NewObject<OwnerLog>();
    child->Initialize(other.Get());
    RefPtr<SceneNode> grandChild = zv::NewObject<SceneNode>();
    grandChild->Initialize(other.Get());
    child->AddChild(grandChild.Get());
    // The child already belongs to another graph, so joining root changes its owner and calls the
    // hook a second time; the first call came from Initialize. The change is not passed further
    // down, so the grandchild stays with the other graph.
    root->AddChild(child.Get());
    EXPECT_EQ(child->GetOwnerSceneGraph(), mGraph.Get());
    EXPECT_EQ(grandChild->GetOwnerSceneGraph(), other.Get());
    ASSERT_EQ(child->changes.size(), 2u);
    EXPECT_EQ(child->changes[1].first, mGraph.Get());
    EXPECT_EQ(child->changes[1].second, other.Get());
}

TEST_P(SceneNodeTest, ChildOutlivingItsParentLosesTheLink)
{
    RefPtr<SceneNode> child = NewNode();
    {
        RefPtr<SceneNode> parent = NewNode();
        parent->AddChild(child.Get());
    }
    // The parent's last reference ended with the scope. The child is now a root with a null link
    // instead of a stale pointer, and can take children of its own.
    EXPECT_EQ(child->GetParent(), nullptr);
    RefPtr<SceneNode> leaf = NewNode();
    child->AddChild(leaf.Get());
    EXPECT_EQ(leaf->GetParent(), child.Get());
}

TEST_P(SceneNodeTest, PlainNodeAnswersAsAControlObject)
{
    RefPtr<SceneNode> node = NewNode();
    // The light is not initialised with a graph, so these answers must not depend on an owner.
    // Frame and morph names the object does not have give the identity and zero instead of an
    // exception.
    auto light = zv::NewObject<zv::Light>();
    for (zv::IMMESceneObject* object : {static_cast<zv::IMMESceneObject*>(node.Get()),
                                        static_cast<zv::IMMESceneObject*>(light.Get())}) {
        EXPECT_FALSE(object->IsVisible());
        EXPECT_EQ(object->GetOpacity(), 0.0f);
        EXPECT_EQ(object->GetFrameMatrix("Head"), zv::Matrix::Identity);
        EXPECT_EQ(object->GetMorphValue("Smile"), 0.0f);
        EXPECT_EQ(object->GetAffectLightList(), nullptr);
    }
    EXPECT_EQ(node->GetSceneNodeType(), zv::SceneNodeType::SceneNode);
}

TEST_P(SceneNodeTest, PassCacheCoversTheThirtyTwoIdentifiers)
{
    RefPtr<SceneNode> node = NewNode();
    EXPECT_EQ(node->GetRenderingPassClientData(0).pass, nullptr);
    EXPECT_EQ(node->GetRenderingPassClientData(31).index, 0);
    EXPECT_THROW(node->GetRenderingPassClientData(-1), zv::OutOfRangeException);
    EXPECT_THROW(node->GetRenderingPassClientData(32), zv::OutOfRangeException);
}

TEST_P(SceneNodeTest, PassCacheKeepsOneEntryPerIdentifier)
{
    RefPtr<SceneNode> node = NewNode();
    const int ids[] = {31, 3, 0, 17};
    // Writes through the returned reference, in mixed order, and reads back after the last write,
    // so an entry lost or moved by a later one would show: 31 must still hold 131 once 3, 0 and 17
    // are in.
    for (int id : ids) {
        node->GetRenderingPassClientData(id).index = id + 100;
    }
    for (int id : ids) {
        EXPECT_EQ(node->GetRenderingPassClientData(id).index, id + 100) << id;
    }
    EXPECT_EQ(node->GetRenderingPassClientData(4).index, 0) << "not asked for before";
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneNodeTest, ::testing::Bool(), ModeName);

TEST(RefObjectList, HoldsOneReferencePerItemAndChecksIndices)
{
    // Logs the hook calls, to see that removal and clearing tell it.
    struct LoggingList : zv::RefObjectListBase<zv::SceneNode>
    {
        void OnItemAdded(zv::RefObject* item) override { log.push_back({'+', item}); }
        void OnItemRemoved(zv::RefObject* item) override { log.push_back({'-', item}); }
        std::vector<std::pair<char, zv::RefObject*>> log;
    };
    auto list = zv::NewObject<LoggingList>();
    auto a = zv::NewObject<SceneNode>();
    auto b = zv::NewObject<SceneNode>();
    list->Add(a.Get());
    list->Add(b.Get());
    EXPECT_EQ(a->GetReferenceCount(), 2);
    EXPECT_EQ(list->GetAt(1), b.Get());
    for (int index : {-1, 2}) {
        EXPECT_THROW(list->GetAt(index), zv::OutOfRangeException);
        EXPECT_THROW(list->RemoveAt(index), zv::OutOfRangeException);
    }
    EXPECT_THROW(list->Add(nullptr), zv::ArgumentException);
    // The list gives up its reference and closes the gap, so b moves to index 0.
    list->RemoveAt(0);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(list->GetAt(0), b.Get());
    list->Clear();
    EXPECT_EQ(b->GetReferenceCount(), 1);
    EXPECT_EQ(list->GetCount(), 0);
    const std::vector<std::pair<char, zv::RefObject*>> expected = {
        {'+', a.Get()}, {'+', b.Get()}, {'-', a.Get()}, {'-', b.Get()}};
    EXPECT_EQ(list->log, expected);
}

TEST(SceneTypeRecords, NamesBasesAndBindingSlots)
{
    zv::tr::TypeInfo* nodeRecord = zv::SceneNode::GetClassTypeInfo();
    zv::tr::TypeInfo* visualRecord = zv::VisualNode::GetClassTypeInfo();
    EXPECT_EQ(nodeRecord->GetName(), "SceneNode");
    EXPECT_EQ(nodeRecord->GetBaseType(), zv::tr::ReflectionObject::GetClassTypeInfo());
    EXPECT_EQ(visualRecord->GetName(), "VisualNode");
    EXPECT_EQ(visualRecord->GetBaseType(), nodeRecord);

    auto visual = zv::NewObject<zv::VisualNode>();
    auto plain = zv::NewObject<SceneNode>();
    EXPECT_EQ(zv::tr::TypeInfo::GetTypeInfo(visual.Get()), visualRecord);
    EXPECT_EQ(zv::tr::TypeInfo::GetTypeInfo(plain.Get()), nodeRecord);
    // Each class has a slot of its own in the object.
    void* object = static_cast<zv::tr::ReflectionObject*>(visual.Get());
    void* visualSlot = zv::VisualNode::GetBindingSlotAddress(object);
    void* nodeSlot = zv::SceneNode::GetBindingSlotAddress(object);
    EXPECT_NE(visualSlot, nodeSlot);
    EXPECT_EQ(*static_cast<void**>(visualSlot), nullptr);

    int data = 0;
    // The binding belongs to the class record: the visual node finds it through its own type,
    // while the plain node, with the base record, finds none.
    visualRecord->SetBindingTypeInfo(&data);
    EXPECT_EQ(zv::tr::TypeInfo::GetBindingTypeInfo(visual.Get()), &data);
    EXPECT_EQ(zv::tr::TypeInfo::GetBindingTypeInfo(plain.Get()), nullptr);
    // The record is shared by the whole class and data is a local, so the pointer is taken out
    // before it dangles.
    visualRecord->SetBindingTypeInfo(nullptr);
}

}  // namespace
}  // namespace zvtest
