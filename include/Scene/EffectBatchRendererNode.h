#pragma once

#include "Scene/VisualNode.h"

#include <cstdint>

namespace zv {

class IEffectBatchRenderer;

// The node of the 3D scene that draws every playing particle effect once
// per render, with the camera of that render. It draws nothing of its own:
// materials, shaders and render states play no part.
class EffectBatchRendererNode : public VisualNode
{
public:
    // Visual nodes draw in descending priority: the effects come after
    // every other node of the pass.
    static constexpr int32_t DefaultPriority = -1000;

    EffectBatchRendererNode();
    ~EffectBatchRendererNode() override;

    // One subset. A null renderer: zv::ArgumentException, checked before
    // anything changes.
    void Initialize(SceneGraph* owner, IEffectBatchRenderer* effectRenderer);

    // The camera's view and projection, then one draw of the effects. A
    // context without a current camera: zv::InvalidOperationException.
    void RenderSubsets(SceneGraphRenderingContext* context) override;
    void DrawSubset(SceneGraphRenderingContext* context, int subsetIndex) override;

    IEffectBatchRenderer* GetEffectRenderer() const { return mEffectRenderer; }

private:
    // Not held: the effect service outlives the scene graphs.
    IEffectBatchRenderer* mEffectRenderer = nullptr;
};

}  // namespace zv
