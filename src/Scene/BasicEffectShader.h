#pragma once

#include "Base/RefPtr.h"

namespace zv {

class MMEShader;
class SceneGraphManager;

namespace detail {

// The basic effect built for the manager; a compile failure raises the
// effect's exception. Build messages of its script are not kept.
RefPtr<MMEShader> CreateBasicEffect(SceneGraphManager* manager);

}  // namespace detail
}  // namespace zv
