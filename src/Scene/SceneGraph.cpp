#include "Scene/SceneGraph.h"

#include "Base/Exception.h"

namespace zv {

void SceneGraph::Initialize(SceneGraphManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mManager = manager;
}

}  // namespace zv
