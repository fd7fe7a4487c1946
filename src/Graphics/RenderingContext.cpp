/*
 * Gives drawing code one entry point and hands the work to one of three renderers: the context's
 * own for clears and buffer draws, the primitive renderer for lines, squares and blits, and the
 * sprite renderer, which callers draw on directly. A drawing method first makes its renderer the
 * active one, then issues the call. The primitive and sprite renderers learn the target size when
 * a state flush is requested, and the matrices when SetViewProjection runs. Initialize has to come
 * before drawing.
 */
#include "Graphics/RenderingContext.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/PrimitiveRenderer.h"
#include "Graphics/RenderStateBlock.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureFormat.h"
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
    // Held in a local until it is ready: if a step throws, the member stays null and
    // GetCheckedPrimitiveRenderer reports the context as not initialised.
    auto primitiveRenderer = NewObject<detail::PrimitiveRenderer>();
    primitiveRenderer->Initialize(manager);
    primitiveRenderer->SetUseInternalShader(true);
    mPrimitiveRenderer = primitiveRenderer;
    mSpriteRenderer = SpriteRenderer::Create(manager, SpriteCapacity);
}

void RenderingContext::OnStateFlushRequested()
{
    IContext::OnStateFlushRequested();
    Texture* target = GetRenderTarget(0);
    if (mPrimitiveRenderer) {
        // Without render target 0 the primitive renderer gets a default size, while the sprite
        // renderer keeps its last one.
        mPrimitiveRenderer->SetViewPixelSize(target != nullptr ? target->GetSize() : Size());
        // The internal shader is used only while the caller has set no shader pass of its own.
        mPrimitiveRenderer->SetUseInternalShader(GetShaderPass() == nullptr);
    }
    if (mSpriteRenderer && target != nullptr) {
        mSpriteRenderer->SetViewPixelSize(target->GetSize());
    }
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
    // Has to run while the old matrices are still in place.
    OnStateChanging();
    // In this order the view applies first to a row vector. The primitive renderer takes the
    // finished product, the sprite renderer both matrices.
    mViewProjection = view * projection;
    if (mPrimitiveRenderer) {
        mPrimitiveRenderer->SetViewProjMatrix(mViewProjection);
    }
    mSpriteRenderer->SetViewProjMatrix(view, projection);
}

SpriteRenderer* RenderingContext::GetSpriteRenderer()
{
    // The caller draws on the returned renderer itself, outside this context's switching, so the
    // context flushes before handing it over.
    Flush();
    return mSpriteRenderer.Get();
}

void RenderingContext::DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to,
                                const ColorF& toColor)
{
    detail::PrimitiveRenderer* renderer = GetCheckedPrimitiveRenderer();
    SwitchActiveRendererPloxy(renderer);
    renderer->DrawLine(from, fromColor, to, toColor);
}

void RenderingContext::DrawSquare(const Vector3& position1, const Vector2& uv1, const ColorF& color1,
                                  const Vector3& position2, const Vector2& uv2, const ColorF& color2,
                                  const Vector3& position3, const Vector2& uv3, const ColorF& color3,
                                  const Vector3& position4, const Vector2& uv4, const ColorF& color4)
{
    detail::PrimitiveRenderer* renderer = GetCheckedPrimitiveRenderer();
    SwitchActiveRendererPloxy(renderer);
    renderer->DrawSquare(position1, uv1, color1, position2, uv2, color2, position3, uv3, color3, position4, uv4,
                         color4);
}

void RenderingContext::DrawSquares(const detail::SquareSource& source, int count)
{
    detail::PrimitiveRenderer* renderer = GetCheckedPrimitiveRenderer();
    SwitchActiveRendererPloxy(renderer);
    renderer->DrawSquares(source, count);
}

// Turns use before Initialize into an exception. The drawing methods call it before they switch
// renderers, so a throw leaves the active one as it was.
detail::PrimitiveRenderer* RenderingContext::GetCheckedPrimitiveRenderer() const
{
    if (mPrimitiveRenderer.IsNull()) {
        ZV_THROW(InvalidOperationException("The rendering context is not initialised."));
    }
    return mPrimitiveRenderer.Get();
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

// The other overloads end here, with the identity matrix or a null shader filled in. The arguments
// and the renderer are checked before any state changes, so a throw from those checks leaves the
// context untouched.
void RenderingContext::Blt(RenderTarget* source, RenderTarget* destination, const Matrix& transform,
                           Shader* shader)
{
    if (source == nullptr || destination == nullptr) {
        ZV_THROW(ArgumentException("A blit needs a source and a destination render target."));
    }
    detail::PrimitiveRenderer* renderer = GetCheckedPrimitiveRenderer();
    // Cleared before the state is saved, so Restore cannot bring back the caller's shader pass; a
    // caller that still needs it sets it again.
    SetShaderPass(nullptr);
    detail::RenderStateBlock saved(this);
    // A source without alpha is opaque: alpha blending would give its
    // texels unchanged, which writing them without blending does cheaper.
    const TextureFormat format = source->GetFormat();
    // A shader may output alpha even from a source without it, so only a blit with no shader can
    // skip blending.
    const bool opaque = shader == nullptr && (format == TextureFormat::R8G8B8X8 || format == TextureFormat::B8G8R8X8);
    SetBlendMode(opaque ? BlendMode::Normal : BlendMode::Alpha);
    // With these off, alpha and depth values cannot discard texels, and the blit writes no depth.
    SetAlphaTestEnabled(false);
    SetDepthTestEnabled(false);
    SetDepthWriteEnabled(false);
    SwitchActiveRendererPloxy(renderer);
    renderer->Blt(source, destination, transform, shader);
    saved.Restore();
}

}  // namespace zv
