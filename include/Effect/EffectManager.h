#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/IDeviceResetListener.h"
#include "Scene/IEffectBatchRenderer.h"

#include <cstdint>

namespace zv {

class FileManager;
class GraphicsManager;
class Matrix;

namespace tr {
class Task;
}

namespace detail {

class AudioManager;
class EffectEngine;

// The engine's particle-effect service. It holds the effect engine (none
// when this build has no particle-effect runtime), runs the engine's
// update once per rendered frame as a task on a worker thread, and draws
// the effects inside the 3D scene after that update has ended: recorded
// for the rendering thread in threaded mode, at once in immediate mode.
// Main thread only, but for the update task's body.
class EffectManager : public RefObject, public IDeviceResetListener, public IEffectBatchRenderer
{
public:
    struct ConfigData
    {
        FileManager* fileManager = nullptr;
        GraphicsManager* graphicsManager = nullptr;
        AudioManager* audioManager = nullptr;
    };

    // Every update advances the effects by one fixed step, whatever the
    // frame's real elapsed time.
    static constexpr float UpdateElapsedTime = 0.016f;
    static constexpr int EffectCacheCapacity = 32;
    static constexpr uint64_t EffectCacheMemoryLimit = 0;
    static constexpr int SpriteCount = 2000;
    // The text that VisualEffect::Create raises without an effect engine.
    static const char* const RuntimeMissingText;

    EffectManager();
    ~EffectManager() override;
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    // The given manager, or the process-wide one (the first to finish
    // Initialize) for null.
    static EffectManager* GetInstance(EffectManager* manager = nullptr);

    // Without a graphics manager: zv::ArgumentException; a second call:
    // zv::InvalidOperationException.
    void Initialize(const ConfigData& configData);
    // Waits for a running update, then finalises and releases the engine.
    void Finalize();

    // Starts this frame's update; first waits for the previous one, which
    // a frame that drew no effects never waited for.
    void StartUpdateTask();
    // The task's body.
    void UpdateEffectEngine();

    // Nothing without an engine.
    void SetViewProjection(const Matrix& view, const Matrix& projection) override;
    // Draws after this frame's update has ended; a failed update is raised
    // here with its class (threaded: at the rendering thread's hand-over).
    // Nothing without an engine.
    void Render() override;

    EffectEngine* GetEffectEngine() const { return mEffectEngine.Get(); }
    // Puts an initialised engine in place of the current one, which is
    // finalised, once no update runs. Null leaves none. Recorded draws name
    // the engine without holding it: none may wait on the rendering thread.
    void SetEffectEngine(EffectEngine* engine);

    void OnPreDeviceReset() override;
    void OnPostDeviceReset() override;

    FileManager* GetFileManager() const { return mFileManager; }
    GraphicsManager* GetGraphicsManager() const { return mGraphicsManager; }
    AudioManager* GetAudioManager() const { return mAudioManager; }

private:
    void WaitUpdateTask();

    FileManager* mFileManager = nullptr;
    GraphicsManager* mGraphicsManager = nullptr;
    AudioManager* mAudioManager = nullptr;
    // Changed only while no update runs; the task's start and wait order
    // the worker's reads after the change.
    RefPtr<EffectEngine> mEffectEngine;
    RefPtr<tr::Task> mUpdateTask;
    // A task never started has nothing to wait for.
    bool mUpdateTaskStarted = false;
};

}  // namespace detail
}  // namespace zv
