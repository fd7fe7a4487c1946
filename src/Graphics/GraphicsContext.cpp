#include "Graphics/GraphicsContext.h"

#include "Base/Exception.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextRenderer.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Renderer.h"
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
    if (manager != nullptr && manager->GetTextSystem() != nullptr) {
        GetTextRenderer();
    }
}

void GraphicsContext::Set2DRenderingMode(float minZ, float maxZ)
{
    Texture* target = mRenderer != nullptr ? mRenderer->GetRenderTarget(0) : nullptr;
    if (target == nullptr) {
        ZV_THROW(InvalidOperationException("2D rendering needs the renderer's render target 0."));
    }
    mProjection = Matrix::Ortho2DLH(static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()),
                                    minZ, maxZ);
    mViewPixelSize = Size(target->GetWidth(), target->GetHeight());
    if (mTextRenderer) {
        mTextRenderer->SetViewProjection(mProjection);
        mTextRenderer->SetViewPixelSize(mViewPixelSize);
    }
}

void GraphicsContext::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    SwitchActiveRendererPloxy(mRenderer);
    mRenderer->Clear(flags, color, z, stencil);
}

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
    if (mTextRenderer) {
        mTextRenderer->SetTransform(transform);
    }
}

void GraphicsContext::SetFont(Font* font)
{
    GetTextRenderer()->SetFont(font);
}

void GraphicsContext::DrawText(const String& text, const PointF& position)
{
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
