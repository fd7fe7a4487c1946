/*
 * Checks that the effect service given to a scene manager is drawn through a node of the default
 * 3D graph. The fixture builds a manager whose config points at a logging service, then a test
 * inspects the graph, renders it through a noting pass, or calls the node directly. The log keeps
 * call names as well as matrices, so order, count and camera can be compared after a render.
 */
#include "FrontEndFixture.h"

#include "Base/Exception.h"
#include "Graphics/RenderTarget.h"
#include "Math/Matrix.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/EffectBatchRendererNode.h"
#include "Scene/IEffectBatchRenderer.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;

// The effect service as the scene sees it, logging each call.
class EffectLog : public zv::IEffectBatchRenderer
{
public:
    void SetViewProjection(const zv::Matrix& viewMatrix, const zv::Matrix& projectionMatrix) override
    {
        calls.push_back("SetViewProjection");
        view = viewMatrix;
        projection = projectionMatrix;
    }
    void Render() override { calls.push_back("Render"); }

    std::vector<std::string> calls;
    zv::Matrix view;
    zv::Matrix projection;
};

// Draws every node it is handed, noting the order.
class DrawingPass : public zv::RenderingPass
{
public:
    using RenderingPass::RenderingPass;
    void RenderNode(zv::SceneGraphRenderingContext* context, zv::VisualNode* node) override
    {
        // Noting alone would hide the effects: the service is reached through the node's own
        // Render, so the pass has to draw what it notes.
        nodes.push_back(node);
        node->Render(context);
    }
    std::vector<zv::VisualNode*> nodes;
};

// Default graphs of a manager that has the effect service.
class EffectBatchNodeTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the graphics and file managers used in the config are its
        // members.
        FrontEndTest::SetUp();
        zv::SceneGraphManager::ConfigData config;
        config.graphicsManager = mManager.Get();
        config.fileManager = mFiles.Get();
        // The service is lent by address and stays owned by the fixture, so it must outlive the
        // scene manager; TearDown drops the manager while the service still exists.
        config.effectBatchRenderer = &mEffects;
        mScene = zv::NewObject<zv::SceneGraphManager>(config);
        mScene->Initialize();
        mTarget = zv::NewObject<zv::RenderTarget>();
        mTarget->Initialize(mManager.Get(), zv::Size(640, 480), 1, zv::TextureFormat::R8G8B8A8);
    }

    void TearDown() override
    {
        // Target and scene go before the base tears down the graphics manager they were built on.
        mTarget = nullptr;
        mScene->Finalize();
        mScene = nullptr;
        FrontEndTest::TearDown();
    }

    zv::MMDSceneGraph* Graph3D() { return mScene->GetDefault3DSceneGraph(); }

    EffectLog mEffects;
    RefPtr<zv::SceneGraphManager> mScene;
    RefPtr<zv::RenderTarget> mTarget;
};

TEST_P(EffectBatchNodeTest, OnlyThe3DRootHoldsTheNodeBeforeItsCamera)
{
    zv::SceneNode* root = Graph3D()->GetRootNode();
    ASSERT_EQ(2, root->GetChildren()->GetCount());
    zv::EffectBatchRendererNode* node = Graph3D()->GetEffectNode();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(node, root->GetChildren()->GetAt(0));
    EXPECT_EQ(Graph3D()->GetMainCamera(), root->GetChildren()->GetAt(1));
    // Child position does not decide the drawing order: the node is child 0 here, yet the render
    // test below sees it drawn after a node added later.
    EXPECT_EQ(-1000, node->GetPriority());
    EXPECT_EQ(1, node->GetSubsetCount());
    EXPECT_EQ(&mEffects, node->GetEffectRenderer());

    zv::SceneNode* root2D = mScene->GetDefault2DSceneGraph()->GetRootNode();
    ASSERT_EQ(1, root2D->GetChildren()->GetCount());
    EXPECT_EQ(mScene->GetDefault2DSceneGraph()->GetMainCamera(), root2D->GetChildren()->GetAt(0));
}

TEST_P(EffectBatchNodeTest, ARenderDrawsTheEffectsOnceLastWithItsCamera)
{
    auto pass = zv::NewObject<DrawingPass>(mScene.Get());
    pass->AddRef();
    // Replacing pass 0 routes the graph's drawing through the noting pass.
    Graph3D()->GetRenderingPasses()->SetAt(0, pass.Get());
    auto node = zv::NewObject<zv::VisualNode>();
    node->Initialize(Graph3D(), 1);
    Graph3D()->GetRootNode()->AddChild(node.Get());
    zv::Camera* camera = Graph3D()->GetMainCamera();
    // Moving the camera gives it a view matrix that differs from a default one, which the last
    // matrix check relies on.
    camera->SetPosition(zv::Vector3(1.0f, 2.0f, -30.0f));
    Graph3D()->UpdateFrame(0.0f);

    Graph3D()->Render(mTarget.Get(), camera);
    const std::vector<zv::VisualNode*> order = {node.Get(), Graph3D()->GetEffectNode()};
    EXPECT_EQ(order, pass->nodes);
    EXPECT_EQ((std::vector<std::string>{"SetViewProjection", "Render"}), mEffects.calls);
    EXPECT_EQ(camera->GetViewMatrix(), mEffects.view);
    EXPECT_EQ(camera->GetProjectionMatrix(), mEffects.projection);
    // The log's matrices start as default ones, so without this check the view comparison could
    // pass on two untouched matrices.
    EXPECT_NE(zv::Matrix(), mEffects.view);
    RunRecorded();
}

TEST_P(EffectBatchNodeTest, BadUseIsRefused)
{
    auto node = zv::NewObject<zv::EffectBatchRendererNode>();
    EXPECT_THROW(node->Initialize(Graph3D(), nullptr), zv::ArgumentException);
    // The refused call leaves the node as it was, and the same node can still be initialized with
    // a real service.
    EXPECT_EQ(0, node->GetSubsetCount()) << "nothing changed";
    node->Initialize(Graph3D(), &mEffects);
    // Outside a render the context has no camera.
    EXPECT_THROW(node->RenderSubsets(mScene->GetRenderingContext()), zv::InvalidOperationException);
    EXPECT_TRUE(mEffects.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, EffectBatchNodeTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
