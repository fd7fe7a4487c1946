/*
 * Drives the effect manager through frames against an engine that logs its calls, once with a
 * rendering thread and once without. The fixture builds the manager on the front end's file and
 * graphics managers and registers it for device resets; most tests then install the recording
 * engine. A frame goes StartUpdateTask, Render, RunRecorded, and the tests read the log for the
 * number, order and threads of the calls. An initialized manager is also the process-wide
 * instance, so each test has to finalize it before the next one starts.
 */
#include "Effect/EffectManager.h"

#include "Base/Exception.h"
#include "Effect/VisualEffect.h"
#include "FrontEndFixture.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "RecordingEffectEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using effecttest::RecordingEffectEngine;

// An effect manager over the recording device, threaded or immediate.
class EffectManagerTest : public zvtest::FrontEndTest
{
protected:
    // The base fixture runs first because the config below takes its file manager and graphics
    // manager.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        mEffects = zv::NewObject<zv::detail::EffectManager>();
        zv::detail::EffectManager::ConfigData config;
        config.fileManager = mFiles.Get();
        config.graphicsManager = mManager.Get();
        mEffects->Initialize(config);
        // Pausing and resuming the device reaches the effect engine only through this
        // registration.
        mManager->AddDeviceResetListener(mEffects.Get());
    }

    void TearDown() override
    {
        // The engine manager's order: the rendering thread stops before the
        // effect manager goes.
        mManager->Finalize();
        // The listener is taken out before the effect manager is finalized, so the graphics
        // manager keeps no reference to a finished one.
        mManager->RemoveDeviceResetListener(mEffects.Get());
        // One test has already called Finalize itself by the time it gets here, so a second call
        // has to be harmless.
        mEffects->Finalize();
        mEffects = nullptr;
        FrontEndTest::TearDown();
    }

    // The fixture keeps its own reference in mEngine, so the returned pointer and its log stay
    // readable after the manager has finalized and dropped the engine.
    RecordingEffectEngine* InstallEngine()
    {
        mEngine = zv::NewObject<RecordingEffectEngine>();
        mEngine->Initialize(mEffects.Get(), zv::detail::EffectManager::EffectCacheCapacity,
                            zv::detail::EffectManager::EffectCacheMemoryLimit);
        mEffects->SetEffectEngine(mEngine.Get());
        return mEngine.Get();
    }

    // One rendered frame as the engine runs it: the update starts when
    // rendering begins, the 3D layer draws the effects, the frame goes to
    // the device.
    void RenderFrame(bool drawEffects = true)
    {
        mEffects->StartUpdateTask();
        if (drawEffects) {
            mEffects->Render();
        }
        RunRecorded();
    }

    zv::RefPtr<zv::detail::EffectManager> mEffects;
    zv::RefPtr<RecordingEffectEngine> mEngine;
};

TEST_P(EffectManagerTest, EachFrameUpdatesOnceByTheFixedStepAndDrawsAfterThatUpdate)
{
    RecordingEffectEngine* engine = InstallEngine();
    constexpr int Frames = 4;
    for (int frame = 0; frame < Frames; ++frame) {
        RenderFrame();
    }

    const std::vector<float> elapsed = engine->GetElapsedTimes();
    ASSERT_EQ(static_cast<size_t>(Frames), elapsed.size());
    for (float time : elapsed) {
        // Exact equality is meant: the step is a constant, not a measured frame time, which would
        // vary from run to run.
        EXPECT_EQ(0.016f, time);
    }
    const std::vector<RecordingEffectEngine::Call> renders = engine->GetCalls("Render");
    ASSERT_EQ(static_cast<size_t>(Frames), renders.size());
    for (int frame = 0; frame < Frames; ++frame) {
        // Frame 0 must see 1 ended update and frame 3 must see 4. A smaller number would mean that
        // the draw did not wait for its own update.
        EXPECT_EQ(frame + 1, renders[frame].updatesEnded) << "frame " << frame;
        // Threaded, the rendering thread draws; immediate, the caller.
        EXPECT_EQ(!Threaded(), renders[frame].thread == std::this_thread::get_id());
    }
    for (const RecordingEffectEngine::Call& update : engine->GetCalls("UpdateFrame")) {
        EXPECT_NE(std::this_thread::get_id(), update.thread) << "the update runs on a worker";
    }
}

TEST_P(EffectManagerTest, FramesThatDrawNoEffectsNeverRunTwoUpdatesAtOnce)
{
    RecordingEffectEngine* engine = InstallEngine();
    // An update of 20 ms is still running when the next frame starts, so a manager that did not
    // wait for it would raise the maximum of running updates to 2.
    engine->SetUpdateMilliseconds(20);
    // Frames without the 3D layer never wait for their update.
    RenderFrame(false);
    RenderFrame(false);
    RenderFrame(false);
    RenderFrame();

    EXPECT_EQ(1, engine->GetMaxRunningUpdates());
    EXPECT_EQ(4u, engine->GetCalls("UpdateFrame").size());
    const std::vector<RecordingEffectEngine::Call> renders = engine->GetCalls("Render");
    ASSERT_EQ(1u, renders.size());
    // The three undrawn frames and the drawn one make 4 updates, and the single draw comes after
    // all of them.
    EXPECT_EQ(4, renders[0].updatesEnded);
}

TEST_P(EffectManagerTest, AFailedUpdateIsRaisedAtTheDrawWithItsClass)
{
    RecordingEffectEngine* engine = InstallEngine();
    engine->SetFailUpdates(true);
    mEffects->StartUpdateTask();
    // Threaded, Render only records the draw, so the failure comes up on the rendering thread and
    // is handed over by RethrowFailure. Immediate, the wait happens inside Render and the caller
    // gets the exception directly. Both ways it keeps the class that UpdateFrame threw.
    if (Threaded()) {
        mEffects->Render();
        RunRecorded();
        EXPECT_THROW(mManager->GetRenderingThread()->RethrowFailure(), zv::ArgumentException);
    } else {
        EXPECT_THROW(mEffects->Render(), zv::ArgumentException);
    }
    EXPECT_TRUE(engine->GetCalls("Render").empty()) << "nothing is drawn over a failed update";
}

TEST_P(EffectManagerTest, ADrawWithoutAStartedUpdateDoesNotWait)
{
    RecordingEffectEngine* engine = InstallEngine();
    // No update was started, so there is nothing to wait for, and the draw must neither hang nor
    // start an update of its own.
    mEffects->Render();
    RunRecorded();
    EXPECT_EQ(1u, engine->GetCalls("Render").size());
    EXPECT_TRUE(engine->GetCalls("UpdateFrame").empty());
}

TEST_P(EffectManagerTest, ADeviceResetTellsTheEngineBeforeAndAfter)
{
    RecordingEffectEngine* engine = InstallEngine();
    mManager->PauseDevice();
    // Comparing the whole log also shows that installing the engine calls none of its logged
    // methods.
    EXPECT_EQ(std::vector<std::string>{"OnLostDevice"}, engine->GetCallNames());
    mManager->ResumeDevice();
    EXPECT_EQ((std::vector<std::string>{"OnLostDevice", "OnResetDevice"}), engine->GetCallNames());
}

TEST_P(EffectManagerTest, TheViewAndProjectionReachTheEngine)
{
    RecordingEffectEngine* engine = InstallEngine();
    const zv::Matrix view = zv::Matrix::Translation(1.0f, 2.0f, 3.0f);
    const zv::Matrix projection = zv::Matrix::Scaling(2.0f);
    mEffects->SetViewProjection(view, projection);
    // The two matrices differ, so a swap would show. Nothing recorded is run before these checks:
    // the values reach the engine within the call.
    EXPECT_EQ(view, engine->GetView());
    EXPECT_EQ(projection, engine->GetProjection());
}

TEST_P(EffectManagerTest, FinalizeWaitsForARunningUpdateBeforeTheEngineGoes)
{
    RecordingEffectEngine* engine = InstallEngine();
    engine->SetUpdateMilliseconds(30);
    mEffects->StartUpdateTask();
    mEffects->Finalize();
    const std::vector<RecordingEffectEngine::Call> finalize = engine->GetCalls("Finalize");
    ASSERT_EQ(1u, finalize.size());
    // One ended update at the time of Finalize shows that the manager sat out the 30 ms update.
    // Otherwise the worker would still be inside UpdateFrame while the engine is being finalized.
    EXPECT_EQ(1, finalize[0].updatesEnded);
    EXPECT_EQ(nullptr, mEffects->GetEffectEngine());
    EXPECT_EQ(nullptr, zv::detail::EffectManager::GetInstance());
}

TEST_P(EffectManagerTest, WithoutAnEngineFramesRunAndDrawNothing)
{
    ASSERT_EQ(nullptr, mEffects->GetEffectEngine()) << "this build has no particle-effect runtime";
    // The count is compared around the calls because the list may already hold commands; without
    // an engine Render must not add even an empty one.
    const int before = mManager->GetPrimaryRenderingCommandList()->GetCommandCount();
    mEffects->StartUpdateTask();
    mEffects->SetViewProjection(zv::Matrix(), zv::Matrix());
    mEffects->Render();
    EXPECT_EQ(before, mManager->GetPrimaryRenderingCommandList()->GetCommandCount());
    RenderFrame();
}

// Creation needs the process-wide manager and its engine; this build has no
// engine, so every file fails the same way.
TEST_P(EffectManagerTest, CreateWithoutAnEngineSaysTheRuntimeIsMissing)
{
    for (const char* path : {"missing.efk", "effect.efk"}) {
        try {
            zv::VisualEffect::Create(zv::PathName(path));
            ADD_FAILURE() << "created " << path;
        } catch (const zv::NotImplementedException& e) {
            EXPECT_NE(nullptr, std::strstr(e.GetMessage(), zv::detail::EffectManager::RuntimeMissingText))
                << e.GetMessage();
        }
    }
    // The path is checked before the engine: none is installed here either, yet an empty path
    // raises its own class of exception.
    EXPECT_THROW(zv::VisualEffect::Create(zv::PathName()), zv::ArgumentException);
}

TEST_P(EffectManagerTest, CreateAsksTheEngineOfTheProcessWideManager)
{
    ASSERT_EQ(mEffects.Get(), zv::detail::EffectManager::GetInstance());
    RecordingEffectEngine* engine = InstallEngine();
    zv::RefPtr<zv::VisualEffect> effect = zv::VisualEffect::Create(zv::PathName("fire.efk"));
    ASSERT_NE(nullptr, effect.Get());
    // The cast holds because the recording engine's CreateEffectCore makes nothing but TestEffect
    // objects.
    EXPECT_EQ("fire.efk", static_cast<effecttest::TestEffect*>(effect.Get())->path);
    EXPECT_EQ(1u, engine->GetCalls("CreateEffectCore").size());
}

// Every TEST_P above runs twice, and Threaded() tells the two modes apart inside a test.
INSTANTIATE_TEST_SUITE_P(Modes, EffectManagerTest, ::testing::Bool(), zvtest::ModeName);

// A plain TEST without the fixture, so no manager is set up. The assertion also catches an earlier
// test that left its manager behind as the process-wide instance.
TEST(EffectManagerInstanceTest, CreateWithoutAnEffectManagerIsAnInvalidOperation)
{
    ASSERT_EQ(nullptr, zv::detail::EffectManager::GetInstance());
    EXPECT_THROW(zv::VisualEffect::Create(zv::PathName("fire.efk")), zv::InvalidOperationException);
}

TEST(EffectManagerInstanceTest, InitializeChecksItsRecordAndIsOnceOnly)
{
    zv::RefPtr<zv::detail::EffectManager> manager = zv::NewObject<zv::detail::EffectManager>();
    // An empty record names neither a file manager nor a graphics manager. After the refusal the
    // manager counts as not initialized, so StartUpdateTask throws as well, and it has not become
    // the process-wide instance.
    EXPECT_THROW(manager->Initialize(zv::detail::EffectManager::ConfigData()), zv::ArgumentException);
    EXPECT_THROW(manager->StartUpdateTask(), zv::InvalidOperationException);
    EXPECT_EQ(nullptr, zv::detail::EffectManager::GetInstance());
}

}  // namespace
