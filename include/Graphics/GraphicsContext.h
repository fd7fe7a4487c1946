#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/IContext.h"
#include "Math/Matrix.h"

#include <cstdint>

namespace zv {

struct ColorF;
class SpriteRenderer;

// The 2D drawing context of the engine frame, the user interface and the
// diagnostics overlay. Main thread only.
//
// The geometry and text renderers, with the drawing calls that go through
// them, join here: until then the context clears, keeps its 2D projection
// and hands out its sprite renderer.
class GraphicsContext : public RefObject, public detail::IContext
{
public:
    GraphicsContext();
    ~GraphicsContext() override;

    // The default graphics manager's graphics context, or null.
    static GraphicsContext* GetContext();

    void Initialize(GraphicsManager* manager);
    // A left-handed orthographic projection over the renderer's render
    // target 0, which the sprite renderer takes with an identity view and
    // the target's size; zv::InvalidOperationException while it has none.
    void Set2DRenderingMode(float minZ, float maxZ);
    const Matrix& GetProjection() const { return mProjection; }
    void Clear(ClearFlags flags, const ColorF& color, float z = 1.0f, uint8_t stencil = 0);
    // Flushes the context first; the renderer draws when it is flushed.
    SpriteRenderer* GetSpriteRenderer();

    // The sprites between two flushes.
    static constexpr int SpriteCapacity = 2048;

private:
    Details::Renderer* mRenderer;
    Matrix mProjection;
    RefPtr<SpriteRenderer> mSpriteRenderer;
};

}  // namespace zv
