#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Scene/SceneGraph.h"

namespace zv {

// The 3D scene: a root holding a perspective camera, and six pass slots.
class MMDSceneGraph : public SceneGraph
{
public:
    static constexpr int RenderingPassCount = 6;

    MMDSceneGraph();
    // The passes, the root and the camera go in that order.
    ~MMDSceneGraph() override;

    // Root, then the main camera as its child, then six empty pass slots.
    // A null manager: zv::ArgumentException.
    void Initialize(SceneGraphManager* manager);

    void UpdateFrame(float elapsedTime) override;
    SceneNode* GetRootNode() override { return mRootNode.Get(); }
    Camera* GetMainCamera() override { return mMainCamera.Get(); }
    // Six entries, each null or holding one reference.
    Array<RenderingPass*>* GetRenderingPasses() override { return &mRenderingPasses; }

private:
    RefPtr<SceneNode> mRootNode;
    RefPtr<Camera> mMainCamera;
    // The particle-effect node joins here with the effect manager, between
    // the root and the camera.
    Array<RenderingPass*> mRenderingPasses;
};

}  // namespace zv
