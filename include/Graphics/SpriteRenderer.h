#pragma once

#include "Base/RectF.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/SpriteCoord.h"
#include "Graphics/SpriteSortDepthBasis.h"
#include "Graphics/SpriteSortMode.h"

namespace zv {

struct ColorF;
struct RenderState;
struct Size;
class GraphicsManager;
class Matrix;
class SpriteRendererImpl;
class Texture;
class Vector2;
class Vector3;

// The main-thread front end of the batched sprite renderer. Each call runs
// on its implementation at once in immediate mode and is recorded into the
// manager's primary command list in threaded mode, where failures of the
// implementation (capacity, shader) reach the caller at the next hand-over.
// Sprites are drawn only when flushed.
class SpriteRenderer : public RefObject, public detail::IRendererPloxy
{
public:
    // A capacity of 0 or less is a zv::ArgumentException.
    static RefPtr<SpriteRenderer> Create(GraphicsManager* manager, int maxSpriteCount);

    SpriteRenderer(GraphicsManager* manager, int maxSpriteCount);
    ~SpriteRenderer() override;
    SpriteRenderer(const SpriteRenderer&) = delete;
    SpriteRenderer& operator=(const SpriteRenderer&) = delete;

    void SetTransform(const Matrix& matrix);
    void SetViewProjMatrix(const Matrix& view, const Matrix& proj);
    void SetViewPixelSize(const Size& size);
    void SetRenderState(const RenderState& state);
    void SetSortMode(SpriteSortMode flags, SpriteSortDepthBasis depthBasis);

    // Position and center in the view's units (pixels, y down, in 2D); the
    // center is subtracted from the corners. The source rectangle is in
    // texels. A null texture draws the white dummy texture; a null colour
    // table (4 corner colours) draws white. The colours are copied.
    void DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size, Texture* texture,
                       const RectF& srcRect, const ColorF* colorTable);
    void DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size, Texture* texture,
                       const RectF& srcRect, const ColorF& color);
    // A coordinate kind outside 0 to 5 is a zv::ArgumentException and
    // records nothing.
    void DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size, Texture* texture,
                       const RectF& srcRect, const ColorF* colorTable, SpriteCoord coord);
    void DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size, Texture* texture,
                       const RectF& srcRect, const ColorF& color, SpriteCoord coord);

    void Flush() override;
    void OnActivated() override {}
    void OnDeactivated() override { Flush(); }

    // Touched by the rendering thread in threaded mode: read only after
    // the recorded commands have run.
    SpriteRendererImpl* GetImpl() const { return mImpl.Get(); }

private:
    bool IsThreaded() const;

    GraphicsManager* mManager;  // not owned
    RefPtr<SpriteRendererImpl> mImpl;
};

}  // namespace zv
