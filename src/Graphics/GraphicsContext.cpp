/*
 * Implements drawing for one context by handing each call to a geometry renderer, a text renderer
 * or the plain renderer, and by giving out a sprite renderer. A shape, text or clear call first
 * goes through SwitchActiveRendererPloxy, which sends pending state and deactivates the previously
 * active renderer, and then passes its arguments on. Projection, view size and transform are also
 * stored here, so that a text renderer created later starts with the same values. Initialize has
 * to run before drawing, and Set2DRenderingMode derives the projection from render target 0.
 */
#include "Graphics/GraphicsContext.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GeometryRenderer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextRenderer.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Renderer.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/Texture.h"
#include "Graphics/Texture2D.h"

namespace zv {

GraphicsContext::GraphicsContext() : mRenderer(nullptr) {}

GraphicsContext::~GraphicsContext() = default;

// GetInstance(nullptr) yields the default manager, which is set at the end of a successful
// GraphicsManager::Initialize; with no default manager the result is null.
GraphicsContext* GraphicsContext::GetContext()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    return manager != nullptr ? manager->GetGraphicsContext() : nullptr;
}

void GraphicsContext::Initialize(GraphicsManager* manager)
{
    // The base call stores the manager and its renderer and binds the back buffer as target 0, so
    // it comes before the steps that build on them.
    IContext::Initialize(manager);
    mRenderer = GetContextRenderer();
    mSpriteRenderer = SpriteRenderer::Create(manager, SpriteCapacity);
    mGeometryRenderer.Attach(new detail::GeometryRenderer(), false);
    mGeometryRenderer->Initialize(manager);
    // With a text system present the text renderer is made now; without one, shapes still work and
    // it is GetTextRenderer, and so SetFont and DrawText, that throws.
    if (manager != nullptr && manager->GetTextSystem() != nullptr) {
        GetTextRenderer();
    }
}

// Builds a left-handed orthographic projection as large as render target 0: an 800 by 600 target
// gives a view 800 units wide and 600 high. The result is a snapshot, so the call has to be
// repeated after target 0 is replaced or resized.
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
    if (mGeometryRenderer) {
        mGeometryRenderer->SetViewProjection(Matrix::Identity, mProjection, target->GetSize());
    }
    // Stored with the projection because GetTextRenderer hands both to a text renderer created
    // after this call.
    mViewPixelSize = Size(target->GetWidth(), target->GetHeight());
    if (mTextRenderer) {
        mTextRenderer->SetViewProjection(mProjection);
        mTextRenderer->SetViewPixelSize(mViewPixelSize);
    }
}

void GraphicsContext::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    // The switch hands a changed target or viewport to the renderer before the clear; without it
    // the clear could still act on the earlier ones.
    SwitchActiveRendererPloxy(mRenderer);
    mRenderer->Clear(flags, color, z, stencil);
}

// Calls Flush before handing the renderer out, but unlike Geometry it does not make the returned
// renderer the active one.
SpriteRenderer* GraphicsContext::GetSpriteRenderer()
{
    Flush();
    return mSpriteRenderer.Get();
}

// Common entry of the path, shape and texture calls. While geometry is already active the switch
// does not deactivate it, so a run of shapes is not broken up by the calls themselves.
detail::GeometryRenderer* GraphicsContext::Geometry()
{
    if (!mGeometryRenderer) {
        ZV_THROW(InvalidOperationException("The graphics context is not initialised."));
    }
    SwitchActiveRendererPloxy(mGeometryRenderer.Get());
    return mGeometryRenderer.Get();
}

// Creates the text renderer on first need and gives it the projection, view size and transform set
// so far, since their setters skip a renderer that does not exist yet. The member is assigned
// last, so an exception during the setup leaves it empty and the next call tries again.
detail::ITextRenderer* GraphicsContext::GetTextRenderer()
{
    if (mTextRenderer.IsNull()) {
        GraphicsManager* manager = GetContextManager();
        detail::ITextSystem* text = manager != nullptr ? manager->GetTextSystem() : nullptr;
        if (text == nullptr) {
            ZV_THROW(InvalidOperationException("The graphics context draws no text without the text parts."));
        }
        RefPtr<detail::ITextRenderer> renderer = text->CreateTextRenderer(manager);
        renderer->SetViewProjection(mProjection);
        renderer->SetViewPixelSize(mViewPixelSize);
        renderer->SetTransform(mTransform);
        mTextRenderer = renderer;
    }
    return mTextRenderer.Get();
}

void GraphicsContext::SetTransform(const Matrix& transform)
{
    mTransform = transform;
    if (mGeometryRenderer) {
        mGeometryRenderer->SetTransform(transform);
    }
    if (mTextRenderer) {
        mTextRenderer->SetTransform(transform);
    }
}

// The opacity lives in the geometry renderer alone: without one the value is dropped and
// GetOpacity reports 1.0.
void GraphicsContext::SetOpacity(float opacity)
{
    if (mGeometryRenderer) {
        mGeometryRenderer->SetOpacity(opacity);
    }
}

void GraphicsContext::SetBrush(Brush* brush)
{
    if (mGeometryRenderer) {
        mGeometryRenderer->SetBrush(brush);
    }
}

void GraphicsContext::MoveTo(const Vector3& point, const ColorF& color)
{
    Geometry()->MoveTo(point, color);
}

void GraphicsContext::LineTo(const Vector3& point, const ColorF& color)
{
    Geometry()->LineTo(point, color);
}

void GraphicsContext::BezierCurveTo(const Vector3& control1, const Vector3& control2, const Vector3& end,
                                    const ColorF& color)
{
    Geometry()->BezierCurveTo(control1, control2, end, color);
}

void GraphicsContext::ClosePath()
{
    Geometry()->ClosePath();
}

void GraphicsContext::DrawPoint(const Vector3& point, const ColorF& color)
{
    Geometry()->DrawPoint(point, color);
}

void GraphicsContext::DrawTriangle(const Vector3& p1, const ColorF& c1, const Vector3& p2, const ColorF& c2,
                                   const Vector3& p3, const ColorF& c3)
{
    Geometry()->DrawTriangle(p1, c1, p2, c2, p3, c3);
}

void GraphicsContext::DrawRectangle(const RectF& rect, const Color& color)
{
    DrawRectangle(rect, ColorF(color));
}

void GraphicsContext::DrawRectangle(const RectF& rect, const ColorF& color)
{
    Geometry()->DrawRectangle(rect, color);
}

void GraphicsContext::DrawTexture(const RectF& rect, Texture2D* texture, const Rect& sourceRect, const ColorF& color)
{
    Geometry()->DrawTexture(rect, texture, sourceRect, color);
}

float GraphicsContext::GetOpacity() const
{
    return mGeometryRenderer ? mGeometryRenderer->GetDrawingState().opacity : 1.0f;
}

Brush* GraphicsContext::GetBrush() const
{
    return mGeometryRenderer ? mGeometryRenderer->GetDrawingState().brush.Get() : nullptr;
}

// Reads without creating: the result is null until a text renderer exists, whereas SetFont creates
// one.
Font* GraphicsContext::GetFont() const
{
    return mTextRenderer ? mTextRenderer->GetFont() : nullptr;
}

void GraphicsContext::SetFont(Font* font)
{
    GetTextRenderer()->SetFont(font);
}

void GraphicsContext::DrawText(const String& text, const PointF& position)
{
    // Fetched before the empty test, so a missing text system throws even for an empty string. An
    // empty string then returns before the switch and leaves pending state and the active renderer
    // as they were.
    detail::ITextRenderer* renderer = GetTextRenderer();
    if (text.IsEmpty()) {
        return;
    }
    SwitchActiveRendererPloxy(renderer);
    renderer->DrawString(text.c_str(), text.GetLength(), position);
}

void GraphicsContext::DrawText(const String& text, const RectF& area, StringFormatFlags flags)
{
    detail::ITextRenderer* renderer = GetTextRenderer();
    if (text.IsEmpty()) {
        return;
    }
    SwitchActiveRendererPloxy(renderer);
    renderer->DrawString(text.c_str(), text.GetLength(), area, flags);
}

}  // namespace zv
