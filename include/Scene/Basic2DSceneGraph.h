#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Scene/SceneGraph.h"

namespace zv {

// The 2D scene: a root holding a pixel camera, and its rendering passes.
class Basic2DSceneGraph : public SceneGraph
{
public:
    Basic2DSceneGraph();
    ~Basic2DSceneGraph() override;

    // Root, then the main camera as its child. A null manager:
    // zv::ArgumentException.
    void Initialize(SceneGraphManager* manager);

    void UpdateFrame(float elapsedTime) override;
    SceneNode* GetRootNode() override { return mRootNode.Get(); }
    Camera* GetMainCamera() override { return mMainCamera.Get(); }
    // Each entry holds one reference, released with the graph.
    Array<RenderingPass*>* GetRenderingPasses() override { return &mRenderingPasses; }

private:
    RefPtr<SceneNode> mRootNode;
    RefPtr<Camera> mMainCamera;
    Array<RenderingPass*> mRenderingPasses;
};

}  // namespace zv
