#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ColorF.h"
#include "Graphics/GrowableBuffer.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <cstdint>

namespace zv {

class GraphicsManager;

namespace Driver {
class IIndexBuffer;
class IRenderer;
class IShader;
class IShaderPass;
class IShaderVariable;
class ITexture;
class IVertexBuffer;
}  // namespace Driver

namespace detail {

// The vertex of lines and squares, laid out as the text vertex.
struct PrimitiveVertex
{
    Vector3 position;
    ColorF color;
    Vector2 texUV;
};
static_assert(sizeof(PrimitiveVertex) == 36, "the device layout is 36 bytes");

// One square's corners; corner i takes entry i of each array.
struct SquareData
{
    Vector3 positions[4];
    Vector2 texUVs[4];
    ColorF colors[4];
};

// Squares that their holder writes where they are drawn from (a threaded
// command's data, a buffer of the drawing thread), so that it keeps no copy
// of its own.
class SquareSource
{
public:
    virtual ~SquareSource() = default;
    // Writes squares first to first + count - 1 into out.
    virtual void WriteSquares(int first, int count, SquareData* out) const = 0;
};

// The primitive renderer's device side: it batches lines or squares into
// its caches and draws them with the state last set, and copies a texture
// over a render target. Runs where the rendering commands execute.
class PrimitiveRendererCore : public RefObject
{
public:
    static constexpr int MaxVertexCount = 8192;
    static constexpr int MaxIndexCount = 0x3000;
    static constexpr int KindLines = 0;
    static constexpr int KindTriangles = 1;

    PrimitiveRendererCore();
    ~PrimitiveRendererCore() override;
    PrimitiveRendererCore(const PrimitiveRendererCore&) = delete;
    PrimitiveRendererCore& operator=(const PrimitiveRendererCore&) = delete;

    // Creates the device buffers and the built-in shader; a shader the
    // device refuses is a zv::CompilationException with its result.
    void Initialize(GraphicsManager* manager);
    void SetState(const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize, bool useInternalShader,
                  int kind, Driver::IShader* shader, Driver::ITexture* texture);
    void DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to, const ColorF& toColor);
    void DrawSquare(const SquareData& data);
    // As count DrawSquare calls.
    void DrawSquares(const SquareData* squares, int count);
    // Draws at once; render target 0 is the same afterwards.
    void Blt(Driver::ITexture* source, Driver::ITexture* destination, const Matrix& transform,
             Driver::IShader* shader);
    void Flush();

    Driver::IVertexBuffer* GetVertexBuffer() const { return mVertexBuffer.Get(); }
    Driver::IIndexBuffer* GetIndexBuffer() const { return mIndexBuffer.Get(); }
    Driver::IShader* GetInternalShader() const { return mInternalShader.Get(); }
    const Vector4& GetPixelStep() const { return mPixelStep; }
    int GetPendingVertexCount() const { return mVertexCache.GetCount(); }
    int GetPendingIndexCount() const { return mIndexCache.GetCount(); }

private:
    void AddVertex(const Vector3& position, const Vector2& texUV, const ColorF& color);
    // Draws what is pending when count more vertices and indices would
    // not fit the device buffers.
    void MakeRoom(int vertexCount, int indexCount);
    void SetInternalVariables(const Matrix& world, const Matrix& viewProj, Driver::ITexture* texture);
    void DrawBatch();

    GraphicsManager* mManager;
    Driver::IRenderer* mRenderer;
    RefPtr<Driver::IVertexBuffer> mVertexBuffer;
    RefPtr<Driver::IIndexBuffer> mIndexBuffer;
    RefPtr<Driver::IVertexBuffer> mBltVertexBuffer;
    GrowableBuffer<PrimitiveVertex> mVertexCache;
    GrowableBuffer<uint16_t> mIndexCache;
    RefPtr<Driver::ITexture> mTexture;
    int mPrimitiveKind;
    RefPtr<Driver::IShader> mUserShader;
    bool mUseInternalShader;
    Matrix mWorldMatrix;
    Matrix mViewProjMatrix;
    Vector4 mPixelStep;
    RefPtr<Driver::IShader> mInternalShader;
    // Null when the compiled shader lacks them.
    Driver::IShaderPass* mInternalPass;
    Driver::IShaderVariable* mWorldMatrixVariable;
    Driver::IShaderVariable* mViewProjMatrixVariable;
    Driver::IShaderVariable* mPixelStepVariable;
    Driver::IShaderVariable* mTextureVariable;
};

}  // namespace detail
}  // namespace zv
