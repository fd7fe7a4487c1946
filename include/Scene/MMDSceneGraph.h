#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Scene/SceneGraph.h"

namespace zv {

class EffectBatchRendererNode;

// The 3D scene: a root holding the particle-effect node and a perspective
// camera, and six pass slots.
class MMDSceneGraph : public SceneGraph
{
public:
    static constexpr int RenderingPassCount = 6;

    MMDSceneGraph();
    // The passes, the effect node, the root and the camera go in that
    // order.
    ~MMDSceneGraph() override;

    // Root; with the manager's effect service the effect node as its first
    // child; then the main camera as a child, then six empty pass slots.
    // A null manager: zv::ArgumentException.
    void Initialize(SceneGraphManager* manager);

    void UpdateFrame(float elapsedTime) override;
    SceneNode* GetRootNode() override { return mRootNode.Get(); }
    Camera* GetMainCamera() override { return mMainCamera.Get(); }
    EffectBatchRendererNode* GetEffectNode() const { return mEffectNode.Get(); }
    // Six entries, each null or holding one reference.
    Array<RenderingPass*>* GetRenderingPasses() override { return &mRenderingPasses; }

private:
    RefPtr<SceneNode> mRootNode;
    RefPtr<Camera> mMainCamera;
    // Null when the manager has no effect service.
    RefPtr<EffectBatchRendererNode> mEffectNode;
    Array<RenderingPass*> mRenderingPasses;
};

}  // namespace zv
