/*
 * Bundles the rendering context and the graphics context given at construction, so that scene
 * drawing code can pass both along as one object.
 */
#include "Scene/SceneGraphRenderingContext.h"

#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderingContext.h"

namespace zv {

SceneGraphRenderingContext::SceneGraphRenderingContext(RenderingContext* renderingContext,
                                                       GraphicsContext* graphicsContext)
    : mRenderingContext(renderingContext, true), mGraphicsContext(graphicsContext, true)
{
}

SceneGraphRenderingContext::~SceneGraphRenderingContext() = default;

}  // namespace zv
