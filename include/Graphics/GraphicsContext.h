#pragma once

#include "Base/PointF.h"
#include "Base/RectF.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/IContext.h"
#include "Graphics/StringFormatFlags.h"
#include "Math/Matrix.h"

#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

struct ColorF;
class Font;

namespace detail {
class ITextRenderer;
}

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

    // Text goes through the manager's text parts
    // (zv::InvalidOperationException without them); an empty text records
    // nothing.
    void SetTransform(const Matrix& transform);
    // Null: the default font.
    void SetFont(Font* font);
    void DrawText(const String& text, const PointF& position);
    void DrawText(const String& text, const RectF& area, StringFormatFlags flags);

private:
    // Made on first use when the text parts came after the context.
    detail::ITextRenderer* GetTextRenderer();

    Details::Renderer* mRenderer;
    Matrix mProjection;
    Size mViewPixelSize;
    Matrix mTransform;
    RefPtr<detail::ITextRenderer> mTextRenderer;
};

}  // namespace zv
