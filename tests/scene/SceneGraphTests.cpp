/*
 * Tests the scene manager's default 3D and 2D graphs, from construction to teardown. The fixture
 * builds a manager over the main viewport, and passes swapped into a graph's first slot record the
 * nodes drawn, the graph and the order. Priorities, mouse input and time steps go in; the
 * recordings, scene parameters and draw counter are what the tests read back. The manager has to
 * be initialised before its graphs are used, and finalised while the graphics manager still
 * exists.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Viewport.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/GraphicsFrameReport.h"
#include "Scene/Light.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MMERenderingPass.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;
using zv::VisualNode;

class DrawCounter : public zv::GraphicsFrameReport
{
};

// Draws every node it is handed and notes what the render gave it.
class OrderPass : public zv::RenderingPass
{
public:
    using RenderingPass::RenderingPass;
    // Notes the node before drawing it, so nodes holds the draw order. The camera's owner tells
    // which graph is being rendered, which matters when one pass sits in two graphs.
    void RenderNode(zv::SceneGraphRenderingContext* context, VisualNode* node) override
    {
        nodes.push_back(node);
        graphs.push_back(context->GetCurrentCamera()->GetOwnerSceneGraph());
        target = context->GetRenderingContext()->GetRenderTarget(0);
        node->Render(context);
    }
    // Copies the node count at closing time, so a test can tell that the close came after the last
    // node. It appends to graphs too, so a scene without visual nodes leaves one entry per
    // closing.
    void PostRender(zv::SceneGraphRenderingContext* context) override
    {
        ++closings;
        closedAfter = nodes.size();
        graphs.push_back(context->GetCurrentCamera()->GetOwnerSceneGraph());
    }
    std::vector<VisualNode*> nodes;
    std::vector<zv::SceneGraph*> graphs;
    zv::Texture* target = nullptr;
    int closings = 0;
    size_t closedAfter = 0;
};

// Notes the order in which the graphs update it.
class UpdateLog : public zv::SceneNode
{
public:
    // The log is borrowed and must outlive the node's updates; nodes that share one log show their
    // relative order.
    UpdateLog(std::vector<std::string>* log, const char* name) : mLog(log), mName(name) {}
    void UpdateFrame(float) override { mLog->push_back(mName); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// A manager with the main viewport and a draw counter, and its default
// graphs, finalised again at the end.
class DefaultGraphsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        zv::SceneGraphManager::ConfigData config;
        config.graphicsManager = mManager.Get();
        config.fileManager = mFiles.Get();
        config.diagnostics = &mCounter;
        config.mainViewport = mManager->GetMainViewport();
        mScene = zv::NewObject<zv::SceneGraphManager>(config);
        mScene->Initialize();
        mTarget = zv::NewObject<zv::RenderTarget>();
        mTarget->Initialize(mManager.Get(), zv::Size(640, 480), 1, zv::TextureFormat::R8G8B8A8);
    }

    // Undoes SetUp in reverse, with the base fixture last because the manager was built on its
    // objects. StaticGettersFollowThePublishedInstance has already finalised the manager when it
    // gets here, so Finalize must accept a second call.
    void TearDown() override
    {
        mTarget = nullptr;
        mScene->Finalize();
        mScene = nullptr;
        FrontEndTest::TearDown();
    }

    zv::Basic2DSceneGraph* Graph2D() { return mScene->GetDefault2DSceneGraph(); }
    zv::MMDSceneGraph* Graph3D() { return mScene->GetDefault3DSceneGraph(); }

    // In place of the graph's built-in pass, so that only this one draws.
    RefPtr<OrderPass> AddPass(zv::SceneGraph* graph)
    {
        auto pass = zv::NewObject<OrderPass>(mScene.Get());
        ReplaceBuiltInPass(graph, pass.Get());
        return pass;
    }

    // Swaps the pass through a reference to the list's own pointer, so the counts are kept by
    // hand: the list's reference to the old pass is released and one to the new is added. Slot 0
    // must not be null, because Release is called on it unchecked.
    static void ReplaceBuiltInPass(zv::SceneGraph* graph, zv::RenderingPass* pass)
    {
        zv::RenderingPass*& slot = graph->GetRenderingPasses()->GetAt(0);
        slot->Release();
        pass->AddRef();
        slot = pass;
    }

    // The node belongs to the 2D graph whatever the parent. The returned pointer may be dropped,
    // since the parent's child list keeps a reference.
    RefPtr<VisualNode> AddVisual(zv::SceneNode* parent, int priority, bool visible = true)
    {
        auto node = zv::NewObject<VisualNode>();
        node->Initialize(Graph2D(), 1);
        node->SetPriority(priority);
        node->SetVisible(visible);
        parent->AddChild(node.Get());
        return node;
    }

    DrawCounter mCounter;
    RefPtr<zv::SceneGraphManager> mScene;
    RefPtr<zv::RenderTarget> mTarget;
};

TEST_P(DefaultGraphsTest, EachRootHoldsOnlyItsCamera)
{
    for (zv::SceneGraph* graph : {static_cast<zv::SceneGraph*>(Graph3D()), static_cast<zv::SceneGraph*>(Graph2D())}) {
        ASSERT_EQ(graph->GetRootNode()->GetChildren()->GetCount(), 1);
        EXPECT_EQ(graph->GetRootNode()->GetChildren()->GetAt(0), graph->GetMainCamera());
        EXPECT_EQ(graph->GetMainCamera()->GetOwnerSceneGraph(), graph);
        EXPECT_EQ(graph->GetManager(), mScene.Get());
    }
    EXPECT_EQ(Graph3D()->GetMainCamera()->GetProjection(), zv::CameraProjection::Projection3D);
    EXPECT_EQ(Graph2D()->GetMainCamera()->GetProjection(), zv::CameraProjection::Projection2D);
    // Six slots in 3D, one in 2D; the first of each is an object pass that
    // draws with the built-in basic effect, and the others are empty.
    ASSERT_EQ(Graph3D()->GetRenderingPasses()->GetCount(), zv::MMDSceneGraph::RenderingPassCount);
    for (int i = 1; i < zv::MMDSceneGraph::RenderingPassCount; ++i) {
        EXPECT_EQ(Graph3D()->GetRenderingPasses()->GetAt(i), nullptr);
    }
    ASSERT_EQ(Graph2D()->GetRenderingPasses()->GetCount(), 1);
    std::vector<zv::MMEShader*> effects;
    for (zv::SceneGraph* graph : {static_cast<zv::SceneGraph*>(Graph3D()), static_cast<zv::SceneGraph*>(Graph2D())}) {
        auto* pass = dynamic_cast<zv::MMERenderingPass*>(graph->GetRenderingPasses()->GetAt(0));
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->GetMMDPass(), zv::MMDPass::Object);
        EXPECT_TRUE(pass->GetPriorityParams().IsEmpty());
        ASSERT_NE(pass->GetDefaultEffect(), nullptr);
        EXPECT_EQ(pass->GetDefaultEffect()->GetReferenceCount(), 1) << "the pass holds its effect";
        effects.push_back(pass->GetDefaultEffect());
    }
    EXPECT_NE(effects[0], effects[1]) << "one basic effect per graph";
    EXPECT_EQ(mScene->GetShaders().GetCount(), 2);
    EXPECT_THROW(mScene->Initialize(), zv::InvalidOperationException);
}

// The root gets first 0, second 0, urgent 5, hidden 10 with a child of 20, and a plain node
// holding nested 0. Falling priority gives urgent, first, second, nested; an unstable sort could
// swap the three zeros.
TEST_P(DefaultGraphsTest, HigherPriorityDrawsFirstAndEqualOnesKeepTreeOrder)
{
    RefPtr<OrderPass> pass = AddPass(Graph2D());
    zv::SceneNode* root = Graph2D()->GetRootNode();
    RefPtr<VisualNode> first = AddVisual(root, 0);
    RefPtr<VisualNode> second = AddVisual(root, 0);
    RefPtr<VisualNode> urgent = AddVisual(root, 5);
    // Hiding a node hides what is below it too: the child added next is visible itself and has the
    // highest priority, 20, yet it is missing from the expected list.
    RefPtr<VisualNode> hidden = AddVisual(root, 10, false);
    AddVisual(hidden.Get(), 20);
    // A plain node draws nothing and reports itself as not visible, but it does not cut off its
    // subtree: nested and the light below it are still found.
    auto plain = zv::NewObject<zv::SceneNode>();
    plain->Initialize(Graph2D());
    root->AddChild(plain.Get());
    RefPtr<VisualNode> nested = AddVisual(plain.Get(), 0);
    auto light = zv::NewObject<zv::Light>();
    light->Initialize(Graph2D(), zv::LightType());
    plain->AddChild(light.Get());
    Graph2D()->UpdateFrame(0.0f);

    // One count made by hand plus one for each of the four nodes drawn makes the five expected
    // below. A render that reset the counter would leave four.
    mCounter.IncreaseGraphicsDrawCount();
    Graph2D()->Render(mTarget.Get(), Graph2D()->GetMainCamera());
    const std::vector<VisualNode*> expected = {urgent.Get(), first.Get(), second.Get(), nested.Get()};
    EXPECT_EQ(pass->nodes, expected);
    EXPECT_EQ(pass->closings, 1);
    EXPECT_EQ(pass->closedAfter, expected.size());
    EXPECT_EQ(pass->target, mTarget.Get());
    EXPECT_EQ(mCounter.GetGraphicsFrameReport(), 5);
    ASSERT_EQ(Graph2D()->GetLights().GetCount(), 1);
    EXPECT_EQ(Graph2D()->GetLights().GetAt(0), light.Get());
    // Nothing of the render is left on the shared context.
    EXPECT_EQ(mScene->GetRenderingContext()->GetCurrentPass(), nullptr);
    EXPECT_EQ(mScene->GetRenderingContext()->GetCurrentCamera(), nullptr);
    RunRecorded();
}

// Pixels map to -1..1 across the 640 by 480 target, as x / 320 - 1 and y / 240 - 1. For (160, 360)
// that is -0.5 and 0.5, so y is not flipped.
TEST_P(DefaultGraphsTest, MouseAndTimeReachTheSceneValues)
{
    zv::MMDSceneGraph* graph = Graph3D();
    struct
    {
        int x, y;
        float expectedX, expectedY;
    } const moves[] = {{320, 240, 0.0f, 0.0f}, {0, 0, -1.0f, -1.0f}, {640, 480, 1.0f, 1.0f}, {160, 360, -0.5f, 0.5f}};
    for (const auto& move : moves) {
        EXPECT_TRUE(graph->InjectMouseMove(move.x, move.y));
        graph->Render(mTarget.Get(), graph->GetMainCamera());
        const zv::Vector4& mouse = graph->GetSceneParams().mousePosition;
        EXPECT_FLOAT_EQ(mouse.X, move.expectedX) << move.x;
        EXPECT_FLOAT_EQ(mouse.Y, move.expectedY) << move.y;
        EXPECT_EQ(mouse.Z, 0.0f);
        EXPECT_EQ(mouse.W, 0.0f);
    }

    const float steps[] = {0.1f, 0.1f, 0.1f, 0.25f, 1.0f / 60.0f};
    // Adds the same floats in the same order in double precision, so the total can be compared
    // exactly. The elapsed time is the last step alone.
    double sum = 0.0;
    for (float step : steps) {
        graph->UpdateFrame(step);
        sum += step;
    }
    EXPECT_EQ(graph->GetTotalTime(), sum);
    EXPECT_EQ(graph->GetElapsedTime(), steps[4]);

    // The press keeps where the last move left the mouse.
    EXPECT_TRUE(graph->InjectMouseMove(480, 120));
    // The coordinates 7 and 9 are ignored: the press reports 480 / 320 - 1 = 0.5 and 120 / 240 - 1
    // = -0.5 from the last move. Pressing X1 is accepted quietly, unlike asking for the state of
    // X2 below.
    EXPECT_FALSE(graph->InjectMouseButtonDown(zv::MouseButton::Right, 7, 9));
    EXPECT_FALSE(graph->InjectMouseButtonDown(zv::MouseButton::X1, 7, 9));
    graph->Render(mTarget.Get(), graph->GetMainCamera());
    const zv::MMESceneParams& params = graph->GetSceneParams();
    EXPECT_EQ(params.time, static_cast<float>(sum));
    EXPECT_EQ(params.elapsedTime, steps[4]);
    EXPECT_FLOAT_EQ(params.rightMouseDown.X, 0.5f);
    EXPECT_FLOAT_EQ(params.rightMouseDown.Y, -0.5f);
    // Z is 1 for the pressed button and 0 for the two left alone. W carries the time, which has
    // not moved since the press.
    EXPECT_EQ(params.rightMouseDown.Z, 1.0f);
    EXPECT_EQ(params.rightMouseDown.W, static_cast<float>(sum));
    EXPECT_EQ(params.leftMouseDown.Z, 0.0f);
    EXPECT_EQ(params.middleMouseDown.Z, 0.0f);

    // A release clears the pressed flag but keeps the position of the press, so (480, 120) remains
    // although the release was given (0, 0).
    EXPECT_FALSE(graph->InjectMouseButtonUp(zv::MouseButton::Right, 0, 0));
    EXPECT_FALSE(graph->GetMouseButtonState(zv::MouseButton::Right).pressed);
    EXPECT_EQ(graph->GetMouseButtonState(zv::MouseButton::Right).position, zv::Point(480, 120));
    EXPECT_EQ(graph->GetMouseButtonState(zv::MouseButton::Left).position, zv::Point(0, 0));
    EXPECT_FALSE(graph->InjectMouseWheel(120));
    EXPECT_THROW(graph->GetMouseButtonState(zv::MouseButton::X2), zv::ArgumentException);
}

TEST_P(DefaultGraphsTest, RenderNeedsATargetAndACamera)
{
    RefPtr<OrderPass> pass = AddPass(Graph2D());
    AddVisual(Graph2D()->GetRootNode(), 0);
    EXPECT_THROW(Graph2D()->Render(nullptr, Graph2D()->GetMainCamera()), zv::ArgumentException);
    EXPECT_THROW(Graph2D()->Render(mTarget.Get(), nullptr), zv::ArgumentException);
    EXPECT_TRUE(pass->nodes.empty());
    EXPECT_EQ(pass->closings, 0);
    // CreateCore was not called on this graph, so it has no manager and refuses to render even
    // with a valid target and camera.
    BareSceneGraph bare;
    EXPECT_THROW(bare.Render(mTarget.Get(), Graph2D()->GetMainCamera()), zv::InvalidOperationException);
}

TEST_P(DefaultGraphsTest, ViewportRendersThe3DLayerThenThe2DLayer)
{
    zv::Viewport* viewport = mManager->GetMainViewport();
    ASSERT_EQ(viewport->GetViewportLayerCount(), 2);
    EXPECT_EQ(mScene->GetDefault3DCameraViewportLayer()->GetOwner(), viewport);
    EXPECT_EQ(mScene->GetDefault2DCameraViewportLayer()->GetCamera(), Graph2D()->GetMainCamera());
    // One pass in both graphs notes the graph of each closing.
    auto pass = zv::NewObject<OrderPass>(mScene.Get());
    ReplaceBuiltInPass(Graph3D(), pass.Get());
    ReplaceBuiltInPass(Graph2D(), pass.Get());
    // Neither graph has a visual node, so RenderNode is not called and graphs gets one entry from
    // each PostRender, in the order the viewport renders its layers.
    viewport->Render();
    const std::vector<zv::SceneGraph*> expected = {Graph3D(), Graph2D()};
    EXPECT_EQ(pass->graphs, expected);
    RunRecorded();
}

TEST_P(DefaultGraphsTest, UpdatesThe3DGraphThenThe2DGraph)
{
    std::vector<std::string> log;
    auto in3D = zv::NewObject<UpdateLog>(&log, "3D");
    in3D->Initialize(Graph3D());
    Graph3D()->GetRootNode()->AddChild(in3D.Get());
    auto in2D = zv::NewObject<UpdateLog>(&log, "2D");
    in2D->Initialize(Graph2D());
    Graph2D()->GetRootNode()->AddChild(in2D.Get());
    mScene->UpdateFrameDefaultSceneGraph(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"3D", "2D"}));
    EXPECT_EQ(Graph3D()->GetTotalTime(), 0.5);
    EXPECT_EQ(Graph2D()->GetTotalTime(), 0.5);
}

TEST_P(DefaultGraphsTest, StaticGettersFollowThePublishedInstance)
{
    // The manager is initialised but not yet published, and the static getters go by the published
    // instance, so they throw.
    EXPECT_THROW(zv::Camera::GetDefault3DCamera(), zv::InvalidOperationException);
    zv::SceneGraphManager::SetInstance(mScene.Get());
    EXPECT_EQ(zv::Camera::GetDefault3DCamera(), Graph3D()->GetMainCamera());
    EXPECT_EQ(zv::Camera::GetDefault2DCamera(), Graph2D()->GetMainCamera());
    EXPECT_EQ(zv::CameraViewportLayer::GetDefault3D(), mScene->GetDefault3DCameraViewportLayer());
    EXPECT_EQ(zv::CameraViewportLayer::GetDefault2D(), mScene->GetDefault2DCameraViewportLayer());

    // Finalize takes both layers off the viewport, drops the graphs and withdraws the published
    // instance, so the static getters throw again.
    mScene->Finalize();
    EXPECT_EQ(mManager->GetMainViewport()->GetViewportLayerCount(), 0);
    EXPECT_EQ(mScene->GetDefault3DSceneGraph(), nullptr);
    EXPECT_EQ(zv::SceneGraphManager::GetInstance(), nullptr);
    EXPECT_THROW(zv::Camera::GetDefault3DCamera(), zv::InvalidOperationException);
    EXPECT_THROW(zv::Camera::GetDefault2DCamera(), zv::InvalidOperationException);
    EXPECT_THROW(zv::CameraViewportLayer::GetDefault3D(), zv::InvalidOperationException);
    EXPECT_THROW(zv::CameraViewportLayer::GetDefault2D(), zv::InvalidOperationException);
    // Only the graphs held the manager besides this test.
    EXPECT_EQ(mScene->GetReferenceCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, DefaultGraphsTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
