/*
 * Owns the effect engine and runs its update as a task beside the recording of the frame.
 * StartUpdateTask launches one update, and Render passes the same task on so that the draw waits
 * for it. Code that replaces or ends the engine waits for the task first, because the update uses
 * the engine. While there is no engine, updates, draws and device notices do nothing.
 */
#include "Effect/EffectManager.h"

#include "EffectEngineFactory.h"

#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Effect/EffectEngine.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Threading/Task.h"

namespace zv {
namespace detail {

namespace {

// The first manager that finished Initialize, until its Finalize.
EffectManager* sInstance = nullptr;

}  // namespace

const char* const EffectManager::RuntimeMissingText =
    "Particle effects need the particle-effect runtime, which this build does not include.";

EffectManager::EffectManager() = default;

EffectManager::~EffectManager()
{
    Finalize();
}

EffectManager* EffectManager::GetInstance(EffectManager* manager)
{
    return manager != nullptr ? manager : sInstance;
}

void EffectManager::Initialize(const ConfigData& configData)
{
    if (configData.graphicsManager == nullptr) {
        ZV_THROW(ArgumentException("The effect manager needs a graphics manager."));
    }
    // The task doubles as the mark of an initialised manager. It is made after the engine, so an
    // exception from the factory leaves Initialize open to another try.
    if (mUpdateTask) {
        ZV_THROW(InvalidOperationException("The effect manager is already initialised."));
    }
    mFileManager = configData.fileManager;
    mGraphicsManager = configData.graphicsManager;
    mAudioManager = configData.audioManager;
    mEffectEngine = EffectEngineFactory::Create(this);
    mUpdateTask = tr::Task::Create(CreateDelegate(this, &EffectManager::UpdateEffectEngine));
    if (sInstance == nullptr) {
        sInstance = this;
    }
}

void EffectManager::Finalize()
{
    WaitUpdateTask();
    if (mEffectEngine) {
        // Moved out first, so mEffectEngine is already null while the engine finalises and a
        // repeated call from the destructor skips it.
        RefPtr<EffectEngine> engine = std::move(mEffectEngine);
        engine->Finalize();
    }
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

void EffectManager::StartUpdateTask()
{
    if (!mUpdateTask) {
        ZV_THROW(InvalidOperationException("The effect manager is not initialised."));
    }
    // Started while it still runs, the task would be queued a second time
    // and two updates would touch the runtime at once.
    WaitUpdateTask();
    mUpdateTaskStarted = true;
    mUpdateTask->Start();
}

void EffectManager::UpdateEffectEngine()
{
    if (mEffectEngine) {
        // Runs as the task's body, and each run advances the effects by the same
        // UpdateElapsedTime, whatever time has really passed.
        mEffectEngine->UpdateFrame(UpdateElapsedTime);
    }
}

void EffectManager::SetViewProjection(const Matrix& view, const Matrix& projection)
{
    if (mEffectEngine) {
        mEffectEngine->SetViewProjection(view, projection);
    }
}

void EffectManager::Render()
{
    if (!mEffectEngine) {
        return;
    }
    // Before the first StartUpdateTask there is no run to wait for, so the draw gets null.
    tr::Task* updateTask = mUpdateTaskStarted ? mUpdateTask.Get() : nullptr;
    if (mGraphicsManager->IsThreaded()) {
        // With a rendering thread the wait happens when the command executes, not here, and
        // recording goes on meanwhile.
        mGraphicsManager->GetPrimaryRenderingCommandList()->AddCommand<EffectEngine::RenderCommand>(
            mEffectEngine.Get(), updateTask);
    } else {
        EffectEngine::RenderAfterUpdate(mEffectEngine.Get(), updateTask);
    }
}

void EffectManager::SetEffectEngine(EffectEngine* engine)
{
    WaitUpdateTask();
    // The old reference is held across the assignment, so setting the same engine again neither
    // releases nor finalises it.
    RefPtr<EffectEngine> previous = std::move(mEffectEngine);
    mEffectEngine = engine;
    if (previous && previous != mEffectEngine) {
        previous->Finalize();
    }
}

void EffectManager::OnPreDeviceReset()
{
    if (mEffectEngine) {
        mEffectEngine->OnLostDevice();
    }
}

void EffectManager::OnPostDeviceReset()
{
    if (mEffectEngine) {
        mEffectEngine->OnResetDevice();
    }
}

// A stored failure stays in the task for the draw; waiting here only
// orders the runs.
void EffectManager::WaitUpdateTask()
{
    if (mUpdateTaskStarted) {
        mUpdateTask->Wait();
    }
}

}  // namespace detail
}  // namespace zv
