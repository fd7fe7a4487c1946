#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/RenderingCommand.h"
#include "IO/PathName.h"

#include <cstdint>

namespace zv {

class CacheManager;
class Matrix;
class VisualEffect;

namespace tr {
class Task;
}

namespace detail {

class EffectManager;

// The particle-effect runtime as the engine drives it: loading by path,
// the per-frame update, the draw with the camera of the render and the
// device-reset notices. A runtime joins the engine as a subclass of this;
// the base keeps the manager and the cache of loaded effects.
class EffectEngine : public RefObject
{
public:
    // The threaded draw: on the rendering thread it waits for the update of
    // its frame, raises that update's failure (class kept) and otherwise
    // draws. No references: the effect manager keeps both alive until the
    // rendering thread has run its lists.
    class RenderCommand : public RenderingCommand
    {
    public:
        // A null task: no update was started, nothing to wait for.
        RenderCommand(EffectEngine* engine, tr::Task* updateTask) : mEngine(engine), mUpdateTask(updateTask) {}
        void Execute() override;

    private:
        EffectEngine* mEngine;
        tr::Task* mUpdateTask;
    };

    EffectEngine();
    ~EffectEngine() override;
    EffectEngine(const EffectEngine&) = delete;
    EffectEngine& operator=(const EffectEngine&) = delete;

    // A null manager or a negative capacity: zv::ArgumentException.
    void Initialize(EffectManager* manager, int cacheCapacity, uint64_t cacheMemoryLimit);

    // Finalises and releases the cache.
    virtual void Finalize();
    // The effect of the file, or null when the runtime rejects it.
    virtual RefPtr<VisualEffect> CreateEffectCore(const PathName& filePath) = 0;
    virtual void SetViewProjection(const Matrix& view, const Matrix& projection) = 0;
    virtual void UpdateFrame(float elapsedTime) = 0;
    virtual void Render() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    // The draw of one frame wherever it runs: waits for the update task
    // when there is one, raises its stored failure, then Render.
    static void RenderAfterUpdate(EffectEngine* engine, tr::Task* updateTask);

    EffectManager* GetEffectManager() const { return mEffectManager; }
    CacheManager* GetEffectCache() const { return mEffectCache.Get(); }

private:
    // No reference: the manager owns the engine.
    EffectManager* mEffectManager = nullptr;
    RefPtr<CacheManager> mEffectCache;
};

}  // namespace detail
}  // namespace zv
