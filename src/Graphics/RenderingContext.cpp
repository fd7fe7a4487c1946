#include "Graphics/RenderingContext.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderStateBlock.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/SpriteRenderer.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"

namespace zv {

RenderingContext::RenderingContext() : mManager(nullptr) {}

RenderingContext::~RenderingContext() = default;

RenderingContext* RenderingContext::GetContext()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    return manager != nullptr ? manager->GetRenderingContext() : nullptr;
}

void RenderingContext::Initialize(GraphicsManager* manager)
{
    IContext::Initialize(manager);
    mManager = manager;
    mSpriteRenderer = SpriteRenderer::Create(manager, SpriteCapacity);
}

void RenderingContext::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    SwitchActiveRendererPloxy(GetContextRenderer());
    GetContextRenderer()->Clear(flags, color, z, stencil);
}

void RenderingContext::DrawPrimitive(VertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                                     int primitiveCount)
{
    SwitchActiveRendererPloxy(GetContextRenderer());
    GetContextRenderer()->DrawPrimitive(vertexBuffer, primitive, startVertex, primitiveCount);
}

void RenderingContext::DrawPrimitiveIndexed(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
                                            PrimitiveType primitive, int startIndex, int primitiveCount)
{
    SwitchActiveRendererPloxy(GetContextRenderer());
    GetContextRenderer()->DrawPrimitiveIndexed(vertexBuffer, indexBuffer, primitive, startIndex, primitiveCount);
}

void RenderingContext::SetViewProjection(const Matrix& view, const Matrix& projection)
{
    OnStateChanging();
    mViewProjection = view * projection;
    mSpriteRenderer->SetViewProjMatrix(view, projection);
}

void RenderingContext::OnStateFlushRequested()
{
    IContext::OnStateFlushRequested();
    if (Texture* target = GetRenderTarget(0)) {
        mSpriteRenderer->SetViewPixelSize(target->GetSize());
    }
}

SpriteRenderer* RenderingContext::GetSpriteRenderer()
{
    Flush();
    return mSpriteRenderer.Get();
}

void RenderingContext::DrawLine(const Vector3&, const ColorF&, const Vector3&, const ColorF&)
{
    SwitchActiveRendererPloxy(GetPrimitivePloxy());
}

void RenderingContext::DrawSquare(const Vector3&, const Vector2&, const ColorF&, const Vector3&, const Vector2&,
                                  const ColorF&, const Vector3&, const Vector2&, const ColorF&, const Vector3&,
                                  const Vector2&, const ColorF&)
{
    SwitchActiveRendererPloxy(GetPrimitivePloxy());
}

void RenderingContext::Blt(RenderTarget* source, RenderTarget* destination)
{
    Blt(source, destination, Matrix::Identity, nullptr);
}

void RenderingContext::Blt(RenderTarget* source, RenderTarget* destination, const Matrix& transform)
{
    Blt(source, destination, transform, nullptr);
}

void RenderingContext::Blt(RenderTarget* source, RenderTarget* destination, Shader* shader)
{
    Blt(source, destination, Matrix::Identity, shader);
}

void RenderingContext::Blt(RenderTarget* source, RenderTarget* destination, const Matrix&, Shader*)
{
    if (source == nullptr || destination == nullptr) {
        ZV_THROW(ArgumentException("A blit needs a source and a destination render target."));
    }
    SetShaderPass(nullptr);
    detail::RenderStateBlock saved(this);
    SetBlendMode(BlendMode::Alpha);
    SetAlphaTestEnabled(false);
    SetDepthTestEnabled(false);
    SetDepthWriteEnabled(false);
    SwitchActiveRendererPloxy(GetPrimitivePloxy());
    saved.Restore();
}

}  // namespace zv
