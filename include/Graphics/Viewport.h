#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ColorF.h"
#include "Graphics/ViewportLayer.h"
#include "Math/Matrix.h"
#include "Reflection/ReflectionObject.h"

namespace zv {

struct Color;
class GraphicsManager;
class RenderTarget;
class Texture;

// Composes the main window's picture: its layers are drawn into an
// off-screen target of the back buffer's size, pass through their image
// effects, and the result is copied onto the back buffer scaled to fit.
// Main thread only.
class Viewport : public tr::ReflectionObject
{
public:
    Viewport();
    ~Viewport() override;

    // The default graphics manager's main viewport, or null.
    static Viewport* GetMainViewport();
    // Scales a source into a destination keeping its aspect ratio, centred.
    static Matrix MakeFitTransform(const Size& source, const Size& destination);

    // A null manager or back buffer is a zv::ArgumentException.
    void Initialize(GraphicsManager* manager, RenderTarget* backBuffer);
    Size GetSize() const;
    void SetBackgroundColor(const Color& color);
    const ColorF& GetBackgroundColor() const { return mBackgroundColor; }
    // Null, or a layer that another viewport owns, is a zv::ArgumentException.
    void AddViewportLayer(ViewportLayer* layer);
    // A layer not in the list keeps its owner.
    void RemoveViewportLayer(ViewportLayer* layer);
    int GetViewportLayerCount() const { return mLayers.GetCount(); }
    void Render();
    // Whether Render leaves nothing of what the back buffer and the depth
    // buffer held before it: its layers' opaque copy covers every pixel of
    // the back buffer, when that is this viewport's, and its clear the depth
    // buffer, when that is the rendering context's. A frame that renders
    // the viewport then needs no clear of its own before it.
    bool OverwritesBackBuffer(RenderTarget* backBuffer, Texture* depthBuffer) const;

    RenderTarget* GetPrimaryLayerTarget() const { return mPrimaryLayerTarget.Get(); }
    RenderTarget* GetSecondaryLayerTarget() const { return mSecondaryLayerTarget.Get(); }

private:
    // Rebuilds both layer targets when the back buffer's size changed.
    void UpdateLayerTargets();

    GraphicsManager* mManager;
    RenderTarget* mBackBuffer;
    Array<RefPtr<ViewportLayer>> mLayers;
    ColorF mBackgroundColor;
    RefPtr<RenderTarget> mPrimaryLayerTarget;
    RefPtr<RenderTarget> mSecondaryLayerTarget;
};

}  // namespace zv
