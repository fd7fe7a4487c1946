#pragma once

#include "Base/RefPtr.h"

namespace zv {
namespace detail {

class EffectEngine;
class EffectManager;

// Makes the effect engine of the particle-effect runtime that this build
// plays through, initialised with the manager.
class EffectEngineFactory
{
public:
    EffectEngineFactory() = delete;

    // Null: this build includes no particle-effect runtime.
    static RefPtr<EffectEngine> Create(EffectManager* manager);
};

}  // namespace detail
}  // namespace zv
