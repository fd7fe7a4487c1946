#include "Scene/SceneGraphRenderingContext.h"

namespace zv {

SceneGraphRenderingContext::SceneGraphRenderingContext(RenderingContext* renderingContext,
                                                       GraphicsContext* graphicsContext)
    : mRenderingContext(renderingContext), mGraphicsContext(graphicsContext)
{
}

SceneGraphRenderingContext::~SceneGraphRenderingContext() = default;

}  // namespace zv
