#pragma once

#include "Base/RefObject.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/IContext.h"
#include "Math/Matrix.h"

#include <cstdint>

namespace zv {

struct ColorF;

// The 2D drawing context of the engine frame, the user interface and the
// diagnostics overlay. Main thread only.
//
// The geometry, sprite and text renderers, with the drawing calls that go
// through them, join here: until then the context clears and keeps its 2D
// projection, and draws nothing else.
class GraphicsContext : public RefObject, public detail::IContext
{
public:
    GraphicsContext();
    ~GraphicsContext() override;

    // The default graphics manager's graphics context, or null.
    static GraphicsContext* GetContext();

    void Initialize(GraphicsManager* manager);
    // A left-handed orthographic projection over the renderer's render
    // target 0; zv::InvalidOperationException while it has none.
    void Set2DRenderingMode(float minZ, float maxZ);
    const Matrix& GetProjection() const { return mProjection; }
    void Clear(ClearFlags flags, const ColorF& color, float z = 1.0f, uint8_t stencil = 0);
    // The renderer that effect scripts set targets and clear through.
    Details::Renderer* GetRenderer() const { return mRenderer; }

private:
    Details::Renderer* mRenderer;
    Matrix mProjection;
};

}  // namespace zv
