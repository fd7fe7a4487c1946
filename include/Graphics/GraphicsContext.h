#pragma once

#include "Base/PointF.h"
#include "Base/Rect.h"
#include "Base/RectF.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/IContext.h"
#include "Graphics/StringFormatFlags.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"

#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

class Brush;
struct Color;
struct ColorF;
class Font;
class SpriteRenderer;
class Texture2D;

namespace detail {
class GeometryRenderer;
class ITextRenderer;
}

// The 2D drawing context of the engine frame, the user interface and the
// diagnostics overlay. Main thread only.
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
    // The renderer that effect scripts set targets and clear through.
    Details::Renderer* GetRenderer() const { return mRenderer; }

    // Flushes the context first; the renderer draws when it is flushed.
    SpriteRenderer* GetSpriteRenderer();

    // The sprites between two flushes.
    static constexpr int SpriteCapacity = 2048;

    // The world transform (of shapes and text), opacity and brush of the
    // following drawing.
    void SetTransform(const Matrix& transform);
    void SetOpacity(float opacity);
    void SetBrush(Brush* brush);
    // Paths, points, triangles and rectangles through the geometry
    // renderer, painted with the brush and the given colours.
    void MoveTo(const Vector3& point, const ColorF& color);
    void LineTo(const Vector3& point, const ColorF& color);
    void BezierCurveTo(const Vector3& control1, const Vector3& control2, const Vector3& end, const ColorF& color);
    void ClosePath();
    void DrawPoint(const Vector3& point, const ColorF& color);
    void DrawTriangle(const Vector3& p1, const ColorF& c1, const Vector3& p2, const ColorF& c2, const Vector3& p3,
                      const ColorF& c3);
    void DrawRectangle(const RectF& rect, const Color& color);
    void DrawRectangle(const RectF& rect, const ColorF& color);
    void DrawTexture(const RectF& rect, Texture2D* texture, const Rect& sourceRect, const ColorF& color);

    // What the setters last set, so that a drawing pass can put back what
    // it changed; the font is null without the text parts.
    const Matrix& GetTransform() const { return mTransform; }
    float GetOpacity() const;
    Brush* GetBrush() const;
    Font* GetFont() const;

    detail::GeometryRenderer* GetGeometryRenderer() const { return mGeometryRenderer.Get(); }

    // Text goes through the manager's text parts
    // (zv::InvalidOperationException without them); an empty text records
    // nothing. Null: the default font.
    void SetFont(Font* font);
    void DrawText(const String& text, const PointF& position);
    void DrawText(const String& text, const RectF& area, StringFormatFlags flags);

private:
    // Makes the geometry renderer the active one and returns it.
    detail::GeometryRenderer* Geometry();
    // Made on first use when the text parts came after the context.
    detail::ITextRenderer* GetTextRenderer();

    Details::Renderer* mRenderer;
    Matrix mProjection;
    Size mViewPixelSize;
    Matrix mTransform;
    RefPtr<SpriteRenderer> mSpriteRenderer;
    RefPtr<detail::GeometryRenderer> mGeometryRenderer;
    RefPtr<detail::ITextRenderer> mTextRenderer;
};

}  // namespace zv
