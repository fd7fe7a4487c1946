/*
 * Lets the scene graph draw the effects as one of its nodes. On RenderSubsets it passes the view
 * and projection of the context's current camera to the effect renderer and has it draw everything
 * in one call, which is why DrawSubset is empty. Initialize has to run first, because
 * RenderSubsets throws while the renderer is null.
 */
#include "Scene/EffectBatchRendererNode.h"

#include "Base/Exception.h"
#include "Scene/Camera.h"
#include "Scene/IEffectBatchRenderer.h"
#include "Scene/SceneGraphRenderingContext.h"

namespace zv {

EffectBatchRendererNode::EffectBatchRendererNode() = default;

EffectBatchRendererNode::~EffectBatchRendererNode() = default;

void EffectBatchRendererNode::Initialize(SceneGraph* owner, IEffectBatchRenderer* effectRenderer)
{
    if (effectRenderer == nullptr) {
        ZV_THROW(ArgumentException("The effect batch node needs the effect service."));
    }
    VisualNode::Initialize(owner, 1);
    mEffectRenderer = effectRenderer;
}

void EffectBatchRendererNode::RenderSubsets(SceneGraphRenderingContext* context)
{
    Camera* camera = context != nullptr ? context->GetCurrentCamera() : nullptr;
    if (camera == nullptr) {
        ZV_THROW(InvalidOperationException("The effects draw only with the camera of a render."));
    }
    if (mEffectRenderer == nullptr) {
        ZV_THROW(InvalidOperationException("The effect batch node is not initialised."));
    }
    // The matrices go in before Render, so the effects draw with this render's camera.
    mEffectRenderer->SetViewProjection(camera->GetViewMatrix(), camera->GetProjectionMatrix());
    mEffectRenderer->Render();
}

void EffectBatchRendererNode::DrawSubset(SceneGraphRenderingContext*, int)
{
}

}  // namespace zv
