/*
 * Draws a stack of layers into an off-screen target and copies the result, scaled to fit and
 * centered, onto a back buffer. Initialize must come first, as it supplies the manager and back
 * buffer that the layer targets are made from. Render checks the targets against the back buffer's
 * size, clears the primary one, lets each layer draw and post-process in list order, and then does
 * the copy.
 */
#include "Graphics/Viewport.h"

#include "Base/Exception.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/TextureFormat.h"

namespace zv {

Viewport::Viewport() : mManager(nullptr), mBackBuffer(nullptr), mBackgroundColor(1.0f, 1.0f, 1.0f, 1.0f) {}

Viewport::~Viewport() = default;

Viewport* Viewport::GetMainViewport()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    return manager != nullptr ? manager->GetMainViewport() : nullptr;
}

Matrix Viewport::MakeFitTransform(const Size& source, const Size& destination)
{
    const float sw = static_cast<float>(source.width);
    const float sh = static_cast<float>(source.height);
    const float dw = static_cast<float>(destination.width);
    const float dh = static_cast<float>(destination.height);
    float w = sw;
    float h = sh;
    float x = 0.0f;
    float y = 0.0f;
    if (source == destination || sw <= 0.0f || sh <= 0.0f) {
        // Nothing to fit; an empty source keeps the identity.
    } else if (dw / sw > dh / sh) {
        h = dh;
        w = sw * (dh / sh);
        x = dw / 2.0f - w / 2.0f;
    } else {
        // The width is the tighter side: 800 x 400 into 800 x 600 keeps its size and moves down by
        // 300 - 200 = 100.
        w = dw;
        h = sh * (dw / sw);
        y = dh / 2.0f - h / 2.0f;
    }
    Matrix transform = Matrix::Identity;
    // Guards the divisions against an empty source.
    if (sw > 0.0f && sh > 0.0f) {
        transform.Scale(w / sw, h / sh, 1.0f);
    }
    transform.Translate(x, y, 0.0f);
    return transform;
}

void Viewport::Initialize(GraphicsManager* manager, RenderTarget* backBuffer)
{
    if (manager == nullptr || backBuffer == nullptr) {
        ZV_THROW(ArgumentException("A viewport needs a graphics manager and a back buffer."));
    }
    mManager = manager;
    mBackBuffer = backBuffer;
    // Reads mManager and mBackBuffer, so it has to follow both assignments.
    UpdateLayerTargets();
}

Size Viewport::GetSize() const
{
    return mBackBuffer != nullptr ? mBackBuffer->GetSize() : Size();
}

void Viewport::SetBackgroundColor(const Color& color)
{
    mBackgroundColor = ColorF(color);
}

void Viewport::AddViewportLayer(ViewportLayer* layer)
{
    if (layer == nullptr) {
        ZV_THROW(ArgumentException("A null viewport layer."));
    }
    if (layer->mOwner != nullptr) {
        ZV_THROW(ArgumentException("The layer belongs to a viewport already."));
    }
    // Added before the owner is set, so a failing Add leaves the layer free to join a viewport.
    // RemoveViewportLayer clears the owner again.
    mLayers.Add(RefPtr<ViewportLayer>(layer, true));
    layer->mOwner = this;
}

void Viewport::RemoveViewportLayer(ViewportLayer* layer)
{
    for (int i = 0; i < mLayers.GetCount(); ++i) {
        if (mLayers[i].Get() == layer) {
            // The list's reference may be the last one.
            const RefPtr<ViewportLayer> removed = mLayers[i];
            mLayers.RemoveAt(i);
            removed->mOwner = nullptr;
            return;
        }
    }
}

void Viewport::UpdateLayerTargets()
{
    const Size size = GetSize();
    // Testing the primary target is enough, since both are made with the same size and stored
    // together.
    if (mPrimaryLayerTarget && mPrimaryLayerTarget->GetSize() == size) {
        return;
    }
    mPrimaryLayerTarget = nullptr;
    mSecondaryLayerTarget = nullptr;
    // Both targets are built in locals first. If either fails, the members stay null and the next
    // call tries again.
    RefPtr<RenderTarget> primary = NewObject<RenderTarget>();
    primary->Initialize(mManager, size, 1, TextureFormat::R8G8B8X8);
    RefPtr<RenderTarget> secondary = NewObject<RenderTarget>();
    secondary->Initialize(mManager, size, 1, TextureFormat::R8G8B8X8);
    mPrimaryLayerTarget = primary;
    mSecondaryLayerTarget = secondary;
}

bool Viewport::OverwritesBackBuffer(RenderTarget* backBuffer, Texture* depthBuffer) const
{
    // The layer targets have no alpha and follow the back buffer's size, so
    // their copy with the fitting (identity) transform puts every one of
    // its pixels over the back buffer's.
    RenderingContext* context = mManager != nullptr ? mManager->GetRenderingContext() : nullptr;
    return context != nullptr && backBuffer != nullptr && mBackBuffer == backBuffer &&
           context->GetDepthBuffer() == depthBuffer;
}

void Viewport::Render()
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The viewport is not initialized."));
    }
    // The back buffer may have changed size since the last frame.
    UpdateLayerTargets();
    RenderingContext* context = mManager->GetRenderingContext();
    if (context == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no rendering context."));
    }
    context->SetRenderTarget(0, mPrimaryLayerTarget.Get());
    context->Clear(ClearFlags::All, mBackgroundColor, 1.0f, 0);
    // A held copy: a layer may leave the viewport while it draws.
    const Array<RefPtr<ViewportLayer>> layers = mLayers;
    for (const RefPtr<ViewportLayer>& layer : layers.GetVector()) {
        // The member is read anew for each layer and for the final copy, so whatever target
        // PostRender leaves there is the one carried on. A layer removed during the loop is still
        // drawn this time, and one added waits for the next Render.
        layer->Render(mPrimaryLayerTarget.Get());
        layer->PostRender(context, mPrimaryLayerTarget, mSecondaryLayerTarget);
    }
    const Matrix transform = MakeFitTransform(mPrimaryLayerTarget->GetSize(), mBackBuffer->GetSize());
    context->Blt(mPrimaryLayerTarget.Get(), mBackBuffer, transform);
}

}  // namespace zv
