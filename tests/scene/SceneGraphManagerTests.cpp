/*
 * Checks the registries that the scene-graph manager keeps: nodes by name, identifiers of
 * rendering passes, and a list of effects. Nodes and passes enter and leave these as they are
 * initialised, renamed and destroyed, so the tests change lifetimes and names and then ask the
 * manager what is left. Nodes do not keep the manager alive and are detached when it goes, while a
 * pass holds a reference to it. The last test covers the null arguments that are refused.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;
using zv::RenderingPass;
using zv::SceneNode;

class SceneGraphManagerTest : public SceneTest
{
};

// Nodes that share a name queue up in the order they took it, and a lookup gives the one at the
// front.
TEST_P(SceneGraphManagerTest, NamesFirstRegisteredWinsAndRenamingHandsOver)
{
    RefPtr<SceneNode> first = NewNode();
    RefPtr<SceneNode> second = NewNode();
    first->SetName("Hero");
    second->SetName("Hero");
    EXPECT_EQ(mScene->FindNodeFirst("Hero"), first.Get());
    first->SetName("Villain");
    EXPECT_EQ(mScene->FindNodeFirst("Hero"), second.Get());
    EXPECT_EQ(mScene->FindNodeFirst("Villain"), first.Get());
    // Taking the old name again puts the node behind the one that held it meanwhile, so the lookup
    // stays with the second.
    first->SetName("Hero");
    EXPECT_EQ(mScene->FindNodeFirst("Hero"), second.Get());
    EXPECT_EQ(mScene->FindNodeFirst("Nobody"), nullptr);
}

// An empty name means not registered. Setting it just removes the old entry, and leaving it just
// adds a new one.
TEST_P(SceneGraphManagerTest, EmptyNamesOnlyRemoveOrOnlyInsert)
{
    RefPtr<SceneNode> node = NewNode();
    EXPECT_EQ(mScene->FindNodeFirst(""), nullptr);
    node->SetName("Lamp");
    node->SetName("");
    EXPECT_EQ(mScene->FindNodeFirst("Lamp"), nullptr);
    EXPECT_EQ(mScene->FindNodeFirst(""), nullptr);
    node->SetName("Lamp");
    EXPECT_EQ(mScene->FindNodeFirst("Lamp"), node.Get());
}

TEST_P(SceneGraphManagerTest, DestroyedNodeLeavesTheRegistry)
{
    RefPtr<SceneNode> survivor = NewNode();
    {
        RefPtr<SceneNode> node = NewNode();
        node->SetName("Ghost");
        // The node that dies took the name first, so it is at the front of the queue when the
        // block ends.
        survivor->SetName("Ghost");
    }
    EXPECT_EQ(mScene->FindNodeFirst("Ghost"), survivor.Get());
    // The registry holds no reference: this releases the last one, and the entry must go with the
    // node.
    survivor = nullptr;
    EXPECT_EQ(mScene->FindNodeFirst("Ghost"), nullptr);
}

TEST_P(SceneGraphManagerTest, NameSetBeforeInitializeRegistersThen)
{
    auto node = zv::NewObject<SceneNode>();
    node->SetName("Early");
    EXPECT_EQ(node->GetName(), "Early");
    // Before Initialize the node knows no manager, so its name is stored but cannot be found.
    EXPECT_EQ(mScene->FindNodeFirst("Early"), nullptr);
    node->Initialize(mGraph.Get());
    EXPECT_EQ(mScene->FindNodeFirst("Early"), node.Get());
    // A second initialisation does not register it twice.
    node->Initialize(mGraph.Get());
    // If there were two entries, renaming would remove one and leave "Early" pointing at this
    // node.
    node->SetName("Late");
    EXPECT_EQ(mScene->FindNodeFirst("Early"), nullptr);
}

TEST_P(SceneGraphManagerTest, ManagerDestroyedFirstDetachesItsNodes)
{
    RefPtr<SceneNode> node = NewNode();
    node->SetName("Orphan");
    // The graph goes first, then the manager, while the local reference keeps the node alive
    // beyond both.
    mGraph = nullptr;
    mScene = nullptr;
    EXPECT_EQ(node->GetManager(), nullptr);
    // Renaming must work without a registry to report to.
    node->SetName("Still fine");
    EXPECT_EQ(node->GetName(), "Still fine");
}

// The base pass as it is: it only holds an identifier.
class ProbePass : public RenderingPass
{
public:
    using RenderingPass::RenderingPass;
};

TEST_P(SceneGraphManagerTest, IdentifiersFromThirtyOneDownAndTheThirtyThirdRefused)
{
    // Keeps the passes alive, since a destroyed pass gives its identifier back.
    std::vector<RefPtr<RenderingPass>> passes;
    for (int expected = 31; expected >= 0; --expected) {
        passes.push_back(zv::NewObject<ProbePass>(mScene.Get()));
        EXPECT_EQ(passes.back()->GetPassId(), expected);
    }
    // The count is compared around the failure, so a constructor that throws must not leave a
    // reference to the manager behind.
    int references = mScene->GetReferenceCount();
    EXPECT_THROW(zv::NewObject<ProbePass>(mScene.Get()), zv::InvalidOperationException);
    EXPECT_EQ(mScene->GetReferenceCount(), references);
    EXPECT_EQ(mScene->GetFreeRenderingPassIdCount(), 0);

    passes[5] = nullptr;  // identifier 26
    // This pass is a temporary and dies at the end of the statement, so identifier 26 is free
    // again for the next one.
    EXPECT_EQ(zv::NewObject<ProbePass>(mScene.Get())->GetPassId(), 26);
    auto reused = zv::NewObject<ProbePass>(mScene.Get());
    EXPECT_EQ(reused->GetPassId(), 26);
}

TEST_P(SceneGraphManagerTest, IdentifierGivenBackTwiceOrOutOfRangeIsIgnored)
{
    auto a = zv::NewObject<ProbePass>(mScene.Get());
    auto b = zv::NewObject<ProbePass>(mScene.Get());
    ASSERT_EQ(a->GetPassId(), 31);
    ASSERT_EQ(b->GetPassId(), 30);
    mScene->RemoveRenderingPass(b.Get());
    // The second call finds the identifier already free: 32 less the two taken is 30 free, and one
    // given back makes 31, not 32.
    mScene->RemoveRenderingPass(b.Get());
    mScene->RemoveRenderingPass(nullptr);
    EXPECT_EQ(mScene->GetFreeRenderingPassIdCount(), 31);
    b = nullptr;  // its destructor gives back nothing more
    EXPECT_EQ(mScene->GetFreeRenderingPassIdCount(), 31);
    // Had the identifier been freed twice, both of these passes could have received 30 and shared
    // the nodes' entries for it.
    auto c = zv::NewObject<ProbePass>(mScene.Get());
    auto d = zv::NewObject<ProbePass>(mScene.Get());
    EXPECT_EQ(c->GetPassId(), 30);
    EXPECT_EQ(d->GetPassId(), 29);
    EXPECT_NE(c->GetPassId(), a->GetPassId());
}

TEST_P(SceneGraphManagerTest, PassHoldsTheManager)
{
    int before = mScene->GetReferenceCount();
    {
        auto pass = zv::NewObject<ProbePass>(mScene.Get());
        EXPECT_EQ(pass->GetManager(), mScene.Get());
        // The pass adds exactly one reference, and its destructor takes it away again, as the
        // count after the block shows.
        EXPECT_EQ(mScene->GetReferenceCount(), before + 1);
    }
    EXPECT_EQ(mScene->GetReferenceCount(), before);
    EXPECT_THROW(ProbePass(nullptr), zv::ArgumentException);
}

TEST_P(SceneGraphManagerTest, ShaderListKeepsOrderAndRemovesTheFirstOccurrence)
{
    // The registry only keeps the addresses.
    int storage[3] = {};
    // These point at integers and not at effects, so nothing here may read through them. All that
    // matters is that the addresses differ.
    auto* a = reinterpret_cast<zv::MMEShader*>(&storage[0]);
    auto* b = reinterpret_cast<zv::MMEShader*>(&storage[1]);
    mScene->AddShader(a);
    mScene->AddShader(b);
    mScene->AddShader(a);
    // The list goes from a, b, a to b, a: the first a is removed, and the order of the rest is
    // kept.
    mScene->RemoveShader(a);
    ASSERT_EQ(mScene->GetShaders().GetCount(), 2);
    EXPECT_EQ(mScene->GetShaders().GetAt(0), b);
    EXPECT_EQ(mScene->GetShaders().GetAt(1), a);
    // An address that was never added is ignored, while adding null is an error.
    mScene->RemoveShader(reinterpret_cast<zv::MMEShader*>(&storage[2]));
    EXPECT_EQ(mScene->GetShaders().GetCount(), 2);
    EXPECT_THROW(mScene->AddShader(nullptr), zv::ArgumentException);
    EXPECT_EQ(mScene->GetCameras().GetCount(), 0);
}

TEST_P(SceneGraphManagerTest, SettingsAndRenderingContext)
{
    EXPECT_EQ(mScene->GetGraphicsManager(), mManager.Get());
    EXPECT_EQ(mScene->GetFileManager(), mFiles.Get());
    // Not given in the fixture's configuration, so they stay null, unlike the rendering context,
    // which the manager has from the start.
    EXPECT_EQ(mScene->GetEffectManager(), nullptr);
    EXPECT_EQ(mScene->GetDefaultTexture(), nullptr);
    ASSERT_NE(mScene->GetRenderingContext(), nullptr);
    EXPECT_EQ(mScene->GetRenderingContext()->GetCurrentPass(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneGraphManagerTest, ::testing::Bool(), ModeName);

// A plain test without the fixture, because each of these calls must fail before a device is
// needed.
TEST(SceneGraphManagerConfig, WithoutGraphicsManagerIsRefused)
{
    zv::SceneGraphManager::ConfigData config;
    EXPECT_THROW(zv::SceneGraphManager manager(config), zv::ArgumentException);
    BareSceneGraph graph;
    EXPECT_THROW(graph.CreateCore(nullptr), zv::ArgumentException);
    SceneNode node;
    EXPECT_THROW(node.Initialize(nullptr), zv::ArgumentException);
}

}  // namespace
}  // namespace zvtest
