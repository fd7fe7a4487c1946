#pragma once

#include "Base/RefPtr.h"

#include <cstddef>

namespace zv {

class MMEShader;
class SceneGraphManager;

namespace detail {

// The scene graphs' built-in basic effect text, embedded from
// Shaders/BasicEffect.fx at build time; not NUL-terminated.
extern const char BasicEffectShaderText[];
extern const size_t BasicEffectShaderSize;

// The basic effect built for the manager; a compile failure raises the
// effect's exception. Build messages of its script are not kept.
RefPtr<MMEShader> CreateBasicEffect(SceneGraphManager* manager);

}  // namespace detail
}  // namespace zv
