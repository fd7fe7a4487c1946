#include "Graphics/GraphicsContext.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Renderer.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/Texture.h"

namespace zv {

GraphicsContext::GraphicsContext() : mRenderer(nullptr) {}

GraphicsContext::~GraphicsContext() = default;

GraphicsContext* GraphicsContext::GetContext()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    return manager != nullptr ? manager->GetGraphicsContext() : nullptr;
}

void GraphicsContext::Initialize(GraphicsManager* manager)
{
    IContext::Initialize(manager);
    mRenderer = GetContextRenderer();
    mSpriteRenderer = SpriteRenderer::Create(manager, SpriteCapacity);
}

void GraphicsContext::Set2DRenderingMode(float minZ, float maxZ)
{
    Texture* target = mRenderer != nullptr ? mRenderer->GetRenderTarget(0) : nullptr;
    if (target == nullptr) {
        ZV_THROW(InvalidOperationException("2D rendering needs the renderer's render target 0."));
    }
    mProjection = Matrix::Ortho2DLH(static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()),
                                    minZ, maxZ);
    mSpriteRenderer->SetViewProjMatrix(Matrix::Identity, mProjection);
    // Direct3D 9's half-pixel offset divides by the view size.
    mSpriteRenderer->SetViewPixelSize(target->GetSize());
}

void GraphicsContext::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    SwitchActiveRendererPloxy(mRenderer);
    mRenderer->Clear(flags, color, z, stencil);
}

SpriteRenderer* GraphicsContext::GetSpriteRenderer()
{
    Flush();
    return mSpriteRenderer.Get();
}

}  // namespace zv
