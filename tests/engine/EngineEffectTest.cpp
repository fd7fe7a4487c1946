/*
 * Checks how engine frames drive the effect manager, with rendering done immediately and on a
 * rendering thread. The fixture empties the 3D graph's pass slot, so a test decides when effects
 * are drawn. InstallEngine puts in an effect engine that records its calls, AddDrawingPass makes
 * the scene render its nodes, and RunFrames advances the clock and lets the rendering thread
 * finish. The tests then read the record, above all how many updates had ended when a call came.
 */
#include "Engine/EngineManager.h"

#include "Base/Exception.h"
#include "Effect/EffectManager.h"
#include "Effect/VisualEffect.h"
#include "FakeFrameClock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "Platform/PlatformManager.h"
#include "RecordingEffectEngine.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/EffectBatchRendererNode.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNodeRefList.h"
#include "Scene/VisualNode.h"
#include "Threading/ConditionFlag.h"

#include <gtest/gtest.h>

namespace {

using effecttest::RecordingEffectEngine;

zv::detail::EngineSettings EffectSettings(zv::GraphicsRenderingType renderingType)
{
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Engine effects";
    settings.mainWindowSize = zv::Size(160, 120);
    settings.mainBackBufferSize = zv::Size(160, 120);
    settings.renderingType = renderingType;
    return settings;
}

// Holds the rendering thread until the test lets it go.
class BlockingCommand : public zv::RenderingCommand
{
public:
    explicit BlockingCommand(zv::ConditionFlag* release) : mRelease(release) {}
    void Execute() override { mRelease->Wait(); }

private:
    // Borrowed: the flag must outlive the command's run, so the test waits for the command list
    // before the flag leaves its scope.
    zv::ConditionFlag* mRelease;
};

// Draws every node it is handed, as the scene's effect pass does once it
// exists; the default 3D graph has none of its own yet.
class DrawingPass : public zv::RenderingPass
{
public:
    using RenderingPass::RenderingPass;
    void RenderNode(zv::SceneGraphRenderingContext* context, zv::VisualNode* node) override { node->Render(context); }
};

class EngineEffectTest : public ::testing::TestWithParam<zv::GraphicsRenderingType>
{
protected:
    void SetUp() override
    {
        mEngine.Attach(zv::EngineManager::Create(EffectSettings(GetParam()), &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetEffectManager());
        // The built-in pass would draw the effects every frame; the tests
        // choose when a pass draws.
        zv::RenderingPass*& builtIn = Graph3D()->GetRenderingPasses()->GetAt(0);
        // The list holds plain pointers that each carry a reference, so that reference is given
        // back by hand. The slot stays, holding null: frames then draw no nodes of this graph, and
        // AddDrawingPass can fill index 0 later.
        builtIn->Release();
        builtIn = nullptr;
    }

    // The returned pointer is borrowed. The fixture keeps its own reference in mEffectEngine, so
    // the recorded calls can still be read after the engine manager is gone.
    RecordingEffectEngine* InstallEngine()
    {
        zv::detail::EffectManager* effects = mEngine->GetEffectManager();
        mEffectEngine = zv::NewObject<RecordingEffectEngine>();
        mEffectEngine->Initialize(effects, zv::detail::EffectManager::EffectCacheCapacity,
                                  zv::detail::EffectManager::EffectCacheMemoryLimit);
        effects->SetEffectEngine(mEffectEngine.Get());
        return mEffectEngine.Get();
    }

    zv::MMDSceneGraph* Graph3D() const { return mEngine->GetSceneGraphManager()->GetDefault3DSceneGraph(); }

    void AddDrawingPass()
    {
        auto pass = zv::NewObject<DrawingPass>(mEngine->GetSceneGraphManager());
        // This reference belongs to the list's slot. The local one ends with this method, and
        // without a second the slot would be left pointing at a destroyed pass.
        pass->AddRef();
        Graph3D()->GetRenderingPasses()->SetAt(0, pass.Get());
    }

    // Waiting after each frame keeps the next one from being skipped because the rendering thread
    // is busy, and has the last frame's calls recorded before a test reads them. Immediate
    // rendering has no such thread.
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            mClock.Advance(16);
            ASSERT_TRUE(mEngine->UpdateFrame());
            if (zv::RenderingThread* thread = mEngine->GetGraphicsManager()->GetRenderingThread()) {
                thread->WaitIdle();
            }
        }
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<RecordingEffectEngine> mEffectEngine;
};

TEST_P(EngineEffectTest, StartUpMakesTheProcessWideEffectManagerWithoutAnEngine)
{
    zv::detail::EffectManager* effects = mEngine->GetEffectManager();
    EXPECT_EQ(effects, zv::detail::EffectManager::GetInstance());
    EXPECT_EQ(nullptr, effects->GetEffectEngine());
    EXPECT_EQ(mEngine->GetGraphicsManager(), effects->GetGraphicsManager());
    EXPECT_EQ(mEngine->GetAudioManager(), effects->GetAudioManager());
    EXPECT_EQ(mEngine->GetFileManager(), effects->GetFileManager());
    // Frames must run with no effect engine installed; it is creating an effect that fails.
    RunFrames(3);
    EXPECT_THROW(zv::VisualEffect::Create(zv::PathName("fire.efk")), zv::NotImplementedException);
}

TEST_P(EngineEffectTest, TheDefault3DGraphDrawsTheEffectsAfterItsOtherNodes)
{
    zv::SceneNode* root = Graph3D()->GetRootNode();
    ASSERT_EQ(2, root->GetChildren()->GetCount());
    zv::EffectBatchRendererNode* node = Graph3D()->GetEffectNode();
    ASSERT_NE(nullptr, node);
    // First in the child list although it draws after the others, so the drawing order rests on
    // the node's priority, checked below, and not on its position.
    EXPECT_EQ(node, root->GetChildren()->GetAt(0));
    EXPECT_EQ(static_cast<zv::SceneNode*>(Graph3D()->GetMainCamera()), root->GetChildren()->GetAt(1));
    EXPECT_EQ(zv::EffectBatchRendererNode::DefaultPriority, node->GetPriority());
    EXPECT_EQ(static_cast<zv::IEffectBatchRenderer*>(mEngine->GetEffectManager()), node->GetEffectRenderer());
    EXPECT_EQ(1, mEngine->GetSceneGraphManager()->GetDefault2DSceneGraph()->GetRootNode()->GetChildren()->GetCount());
}

// Nothing plays, yet every rendered frame updates once and draws once after
// that update.
TEST_P(EngineEffectTest, EachFrameDrawsTheEffectsOnceAfterItsUpdate)
{
    RecordingEffectEngine* engine = InstallEngine();
    AddDrawingPass();
    constexpr int Frames = 3;
    RunFrames(Frames);
    const std::vector<RecordingEffectEngine::Call> renders = engine->GetCalls("Render");
    ASSERT_EQ(static_cast<size_t>(Frames), renders.size());
    for (int frame = 0; frame < Frames; ++frame) {
        // The three renders must report 1, 2 and 3 ended updates; a draw that ran ahead of its own
        // frame's update would report one fewer.
        EXPECT_EQ(frame + 1, renders[frame].updatesEnded) << "frame " << frame;
    }
    EXPECT_EQ(static_cast<size_t>(Frames), engine->GetCalls("SetViewProjection").size());
    EXPECT_EQ(static_cast<size_t>(Frames), engine->GetCalls("UpdateFrame").size());
}

TEST_P(EngineEffectTest, AFailedUpdateLeavesTheFrameWithItsClass)
{
    RecordingEffectEngine* engine = InstallEngine();
    AddDrawingPass();
    engine->SetFailUpdates(true);
    // Immediate, the draw raises it; threaded, the next hand-over.
    bool raised = false;
    // The wait lets the rendering thread meet the failure during the first frame, so that the
    // second can raise it. An exception of another class is not caught here and fails the test.
    for (int frame = 0; frame < 2 && !raised; ++frame) {
        mClock.Advance(16);
        try {
            mEngine->UpdateFrame();
            if (zv::RenderingThread* thread = mEngine->GetGraphicsManager()->GetRenderingThread()) {
                thread->WaitIdle();
            }
        } catch (const zv::ArgumentException&) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(engine->GetCalls("Render").empty());
}

// Without a pass the scene draws no effects, so no frame waits for its
// update: the next frame's start has to, also before a frame that draws.
TEST_P(EngineEffectTest, EveryRenderedFrameUpdatesOnceAndNeverTwoAtOnce)
{
    RecordingEffectEngine* engine = InstallEngine();
    // Slow updates give an overlap time to show if a frame starts its update before the last one
    // has ended.
    engine->SetUpdateMilliseconds(15);
    RunFrames(3);
    AddDrawingPass();
    RunFrames(1);
    ASSERT_EQ(1u, engine->GetCalls("Render").size());
    // Three frames without a pass and one with it make four updates, and the draw must come after
    // the fourth has ended.
    EXPECT_EQ(4, engine->GetCalls("Render")[0].updatesEnded);
    mEngine->GetEffectManager()->Finalize();
    EXPECT_EQ(4u, engine->GetElapsedTimes().size());
    for (float elapsed : engine->GetElapsedTimes()) {
        EXPECT_EQ(0.016f, elapsed);
    }
    EXPECT_EQ(1, engine->GetMaxRunningUpdates());
}

TEST_P(EngineEffectTest, ASkippedFrameStartsNoUpdate)
{
    if (GetParam() != zv::GraphicsRenderingType::Threaded) {
        GTEST_SKIP() << "only a busy rendering thread skips a frame";
    }
    RecordingEffectEngine* engine = InstallEngine();
    RunFrames(1);
    zv::ConditionFlag release(false);
    zv::RefPtr<zv::RenderingCommandList> list = zv::NewObject<zv::RenderingCommandList>();
    list->AddCommand<BlockingCommand>(&release);
    zv::RenderingThread* thread = mEngine->GetGraphicsManager()->GetRenderingThread();
    thread->PushRender(list.Get());
    // RunFrames would hang here, as it waits for the rendering thread, which stays blocked until
    // the flag is set. UpdateFrame still returns true for a frame it skips.
    mClock.Advance(16);
    ASSERT_TRUE(mEngine->UpdateFrame());
    // Must come before the wait, which would otherwise never end.
    release.SetTrue();
    list->WaitForIdle();
    // Waits for a running update, so that one started by the skipped frame would show in the
    // count.
    mEngine->GetEffectManager()->Finalize();
    EXPECT_EQ(1u, engine->GetCalls("UpdateFrame").size());
}

TEST_P(EngineEffectTest, ADeviceResetReachesTheEngine)
{
    RecordingEffectEngine* engine = InstallEngine();
    if (zv::RenderingThread* thread = mEngine->GetGraphicsManager()->GetRenderingThread()) {
        thread->WaitIdle();
    }
    mEngine->GetGraphicsManager()->PauseDevice();
    mEngine->GetGraphicsManager()->ResumeDevice();
    // The test has run no frame since installing the engine, so these two calls are the whole
    // record, in this order.
    EXPECT_EQ((std::vector<std::string>{"OnLostDevice", "OnResetDevice"}), engine->GetCallNames());
}

// The graphics manager stops first; the effect manager then waits for its
// update before its engine goes.
TEST_P(EngineEffectTest, ShutDownFinalizesTheEngineAfterItsLastUpdate)
{
    RecordingEffectEngine* engine = InstallEngine();
    engine->SetUpdateMilliseconds(20);
    RunFrames(1);
    // Shuts the engine down while the 20 ms update may still be running: no pass draws, so nothing
    // in the frame had to wait for it.
    mEngine = nullptr;
    const std::vector<RecordingEffectEngine::Call> finalize = engine->GetCalls("Finalize");
    ASSERT_EQ(1u, finalize.size());
    EXPECT_EQ(1, finalize[0].updatesEnded);
    EXPECT_EQ(nullptr, zv::detail::EffectManager::GetInstance());
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineEffectTest,
                         ::testing::Values(zv::GraphicsRenderingType::Immediate, zv::GraphicsRenderingType::Threaded),
                         [](const ::testing::TestParamInfo<zv::GraphicsRenderingType>& info) {
                             return info.param == zv::GraphicsRenderingType::Threaded ? std::string("Threaded")
                                                                                        : std::string("Immediate");
                         });

}  // namespace
