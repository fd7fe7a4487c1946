#pragma once

#include "Base/RefObject.h"

namespace zv {

class SceneGraphManager;

// The owner that scene objects are initialised with; it gives them their
// manager. The tree, the passes and the rendering join here with the scene
// graphs themselves.
class SceneGraph : public RefObject
{
public:
    SceneGraph() = default;
    ~SceneGraph() override = default;

    // A null manager is a zv::ArgumentException.
    void Initialize(SceneGraphManager* manager);
    SceneGraphManager* GetManager() const { return mManager; }

private:
    // No reference: the manager outlives its graphs.
    SceneGraphManager* mManager = nullptr;
};

}  // namespace zv
