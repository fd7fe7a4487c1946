#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/IRendererPloxy.h"
#include "Math/Matrix.h"

namespace zv {

struct ColorF;
class GraphicsManager;
struct RectF;
class Shader;
class Texture;
class Vector2;
class Vector3;

namespace detail {

class PrimitiveRendererCore;
class SquareSource;
struct SquareData;

// The rendering context's lines, squares and blits on the main thread: in
// immediate mode it calls its core at once, in threaded mode it records
// one command per call. What is batched is drawn when the renderer is
// flushed or deactivated, or when its state changes.
class PrimitiveRenderer : public RefObject, public IRendererPloxy
{
public:
    PrimitiveRenderer();
    ~PrimitiveRenderer() override;
    PrimitiveRenderer(const PrimitiveRenderer&) = delete;
    PrimitiveRenderer& operator=(const PrimitiveRenderer&) = delete;

    // Creates and initialises the core; the core's zv::CompilationException
    // passes through.
    void Initialize(GraphicsManager* manager);

    void SetTransform(const Matrix& transform);
    void SetViewProjMatrix(const Matrix& viewProj);
    void SetViewPixelSize(const Size& size);
    void SetUseInternalShader(bool use);
    void SetTexture(Texture* texture);
    void SetShader(Shader* shader);

    void DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to, const ColorF& toColor);
    // Corners in order around the square; the triangles share the diagonal
    // from corner 2 to corner 4.
    void DrawSquare(const Vector3& position1, const Vector2& uv1, const ColorF& color1, const Vector3& position2,
                    const Vector2& uv2, const ColorF& color2, const Vector3& position3, const Vector2& uv3,
                    const ColorF& color3, const Vector3& position4, const Vector2& uv4, const ColorF& color4);
    // Squares of the same state in one call: one command, their corners
    // copied, when rendering is threaded.
    // The source's first count squares.
    void DrawSquares(const SquareSource& source, int count);
    // An opaque white square at z = 0 over rect, the whole texture on it.
    void DrawRectangle(const RectF& rect);
    // Copies source over destination through shader, or the internal
    // shader for null. A null source or destination is a
    // zv::ArgumentException with nothing recorded.
    void Blt(Texture* source, Texture* destination, const Matrix& transform, Shader* shader);

    void Flush() override;
    void OnActivated() override;
    void OnDeactivated() override;

    PrimitiveRendererCore* GetCore() const { return mCore.Get(); }

private:
    void SetPrimitiveKind(int kind);
    // Draws what is pending with the old state, then hands the new state to
    // the core.
    void CheckUpdateState();
    bool IsThreaded() const;

    GraphicsManager* mManager;
    RefPtr<PrimitiveRendererCore> mCore;
    Matrix mTransform;
    Matrix mViewProj;
    Size mViewPixelSize;
    RefPtr<Texture> mTexture;
    RefPtr<Shader> mShader;
    int mPrimitiveKind;
    bool mUseInternalShader;
    bool mStateModified;
    bool mFlushRequested;
};

}  // namespace detail
}  // namespace zv
