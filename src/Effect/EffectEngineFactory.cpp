#include "EffectEngineFactory.h"

#include "Effect/EffectEngine.h"

namespace zv {
namespace detail {

// The runtime-backed engine (cache of EffectManager::EffectCacheCapacity
// effects, EffectManager::SpriteCount sprites) is made here once a
// particle-effect runtime is part of the build.
RefPtr<EffectEngine> EffectEngineFactory::Create(EffectManager*)
{
    return nullptr;
}

}  // namespace detail
}  // namespace zv
