/*
 * Holds the parts common to effect engines: the effect cache and the rule that a draw follows its
 * update. RenderAfterUpdate is the single path to Render here, reached directly or through a
 * RenderCommand run later from a command list.
 */
#include "Effect/EffectEngine.h"

#include "Base/CacheManager.h"
#include "Base/Exception.h"
#include "Threading/Task.h"

namespace zv {
namespace detail {

void EffectEngine::RenderCommand::Execute()
{
    RenderAfterUpdate(mEngine, mUpdateTask);
}

EffectEngine::EffectEngine() = default;

EffectEngine::~EffectEngine()
{
    // Covers an engine released without Finalize, which would have set the cache to null.
    if (mEffectCache) {
        mEffectCache->Finalize();
    }
}

void EffectEngine::Initialize(EffectManager* manager, int cacheCapacity, uint64_t cacheMemoryLimit)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The effect engine needs an effect manager."));
    }
    if (cacheCapacity < 0) {
        ZV_THROW(ArgumentException("An effect cache of %d entries.", cacheCapacity));
    }
    mEffectCache = NewObject<CacheManager>(cacheCapacity, cacheMemoryLimit);
    mEffectManager = manager;
}

void EffectEngine::Finalize()
{
    if (mEffectCache) {
        mEffectCache->Finalize();
        mEffectCache = nullptr;
    }
}

void EffectEngine::RenderAfterUpdate(EffectEngine* engine, tr::Task* updateTask)
{
    // A null task means that no update was started. A failed update is rethrown before Render, so
    // its frame is not drawn.
    if (updateTask != nullptr) {
        updateTask->Wait();
        // A task keeps its failure; the draw is where the frame learns of it.
        if (const Exception* failure = updateTask->GetException()) {
            failure->Rethrow();
        }
    }
    engine->Render();
}

}  // namespace detail
}  // namespace zv
