#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/IContext.h"
#include "Graphics/PrimitiveType.h"
#include "Math/Matrix.h"

#include <cstdint>

namespace zv {

struct ColorF;
class IndexBuffer;
class RenderTarget;
class Shader;
class SpriteRenderer;
class Vector2;
class Vector3;
class VertexBuffer;

namespace detail {
class PrimitiveRenderer;
class SquareSource;
}

// The low-level drawing context: raw vertex-buffer draws, lines, squares
// and full-target blits, used by the viewport and the scene. Main thread
// only.
//
class RenderingContext : public RefObject, public detail::IContext
{
public:
    RenderingContext();
    ~RenderingContext() override;

    // The default graphics manager's rendering context, or null.
    static RenderingContext* GetContext();

    void Initialize(GraphicsManager* manager);

    void Clear(ClearFlags flags, const ColorF& color, float z = 1.0f, uint8_t stencil = 0);
    void DrawPrimitive(VertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex, int primitiveCount);
    void DrawPrimitiveIndexed(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, PrimitiveType primitive,
                              int startIndex, int primitiveCount);
    void SetViewProjection(const Matrix& view, const Matrix& projection);
    const Matrix& GetViewProjection() const { return mViewProjection; }
    void DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to, const ColorF& toColor);
    void DrawSquare(const Vector3& position1, const Vector2& uv1, const ColorF& color1, const Vector3& position2,
                    const Vector2& uv2, const ColorF& color2, const Vector3& position3, const Vector2& uv3,
                    const ColorF& color3, const Vector3& position4, const Vector2& uv4, const ColorF& color4);
    // The source's first count squares under the same state, drawn as
    // DrawSquare would draw each.
    void DrawSquares(const detail::SquareSource& source, int count);
    // Copies the source over the destination with alpha blending and
    // without depth test; the states afterwards are those before, the
    // shader pass is none. Null targets are a zv::ArgumentException.
    void Blt(RenderTarget* source, RenderTarget* destination);
    void Blt(RenderTarget* source, RenderTarget* destination, const Matrix& transform);
    void Blt(RenderTarget* source, RenderTarget* destination, Shader* shader);
    void Blt(RenderTarget* source, RenderTarget* destination, const Matrix& transform, Shader* shader);
    // Flushes the context first; the renderer draws when it is flushed.
    SpriteRenderer* GetSpriteRenderer();

    // The sprites between two flushes.
    static constexpr int SpriteCapacity = 8192;

    // Also hands the primitive and sprite renderers the size of render
    // target 0, and the primitive renderer whether a shader pass of the
    // caller is bound.
    void OnStateFlushRequested() override;

    detail::PrimitiveRenderer* GetPrimitiveRenderer() const { return mPrimitiveRenderer.Get(); }

private:
    // zv::InvalidOperationException before Initialize.
    detail::PrimitiveRenderer* GetCheckedPrimitiveRenderer() const;

    GraphicsManager* mManager;
    Matrix mViewProjection;
    RefPtr<detail::PrimitiveRenderer> mPrimitiveRenderer;
    RefPtr<SpriteRenderer> mSpriteRenderer;
};

}  // namespace zv
