#pragma once

#include "Base/Rect.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/DrawingBatchKind.h"
#include "Graphics/GrowableBuffer.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/ToneF.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class GraphicsManager;

namespace Driver {
class IShaderPass;
class IShaderVariable;
}  // namespace Driver

namespace detail {

// The rendering side of the geometry renderer: one batch at a time it takes
// a state, parses a drawing command list into paths of points, expands them
// into vertices (and indices for fills), uploads them and draws with the
// painter shader. It runs where the rendering commands run: the rendering
// thread in threaded mode, the main thread otherwise; it takes no locks.
class DrawingContextImpl : public RefObject
{
public:
    struct Vertex
    {
        Vector3 position;
        ColorF color;
        Vector2 texUV;
        // Not read by the painter shader; always zero.
        Vector4 texUV2;
    };
    static_assert(sizeof(Vertex) == 52, "the vertex layout has no padding");

    struct Path
    {
        // 0 points, 1 line, 2 rectangle, 3 path or triangle.
        int32_t type;
        int32_t firstPoint;
        int32_t pointCount;
        bool closed;
    };

    struct PathPoint
    {
        Vector3 position;
        // Already multiplied by the state's colour multiplier.
        ColorF color;
        // To the next point, x and y normalised, z 0.
        Vector3 direction;
        float length;
        Vector3 normal;
        Vector2 reserved;
        int32_t reservedInt;
    };

    // What a batch is painted with. A state holding a device texture keeps
    // a reference to it.
    struct BrushData
    {
        // 0 none, 1 colour, 2 texture, 3 frame texture.
        int32_t kind = 0;
        ColorF color;
        RefPtr<Driver::ITexture> texture;
        Rect sourceRect;
        int32_t option = 0;
        Rect frameRect;
        int32_t frameOption = 0;
        int32_t frameValue = 0;
    };

    struct State
    {
        int32_t batchKind = static_cast<int32_t>(DrawingBatchKind::Points);
        Matrix transform;
        BrushData brush;
        BrushData penBrush;
        float penThickness = 0.0f;
        float opacity = 1.0f;
        ColorF colorMultiplier = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
        ToneF tone;
    };

    // The commands the geometry renderer records in threaded mode. They
    // borrow the implementation: the renderer outlives every list.
    class SetViewProjectionCommand : public RenderingCommand
    {
    public:
        SetViewProjectionCommand(DrawingContextImpl* impl, const Matrix& view, const Matrix& projection)
            : mImpl(impl), mView(view), mProjection(projection)
        {
        }
        void Execute() override { mImpl->SetViewProjection(mView, mProjection); }

    private:
        DrawingContextImpl* mImpl;
        Matrix mView;
        Matrix mProjection;
    };

    class SetStateCommand : public RenderingCommand
    {
    public:
        SetStateCommand(DrawingContextImpl* impl, const State& state) : mImpl(impl), mState(state) {}
        void Execute() override { mImpl->SetState(mState); }

    private:
        DrawingContextImpl* mImpl;
        // Holds the brush's device texture until the command goes.
        State mState;
    };

    class DoCommandListCommand : public RenderingCommand
    {
    public:
        DoCommandListCommand(DrawingContextImpl* impl, size_t extDataOffset, int byteCount, int batchKind)
            : mImpl(impl), mExtDataOffset(extDataOffset), mByteCount(byteCount), mBatchKind(batchKind)
        {
        }
        void Execute() override;

    private:
        DrawingContextImpl* mImpl;
        size_t mExtDataOffset;
        int mByteCount;
        int mBatchKind;
    };

    class FlushCommand : public RenderingCommand
    {
    public:
        explicit FlushCommand(DrawingContextImpl* impl) : mImpl(impl) {}
        void Execute() override { mImpl->Flush(); }

    private:
        DrawingContextImpl* mImpl;
    };

    static constexpr int InitialVertexCapacity = 4096;
    static constexpr int InitialIndexCapacity = 6144;
    static constexpr float StrokeHalfWidth = 5.0f;

    // Creates the device buffers and the painter shader on the manager's
    // device; a painter shader that does not compile is a
    // zv::CompilationException with the compiler's result.
    explicit DrawingContextImpl(GraphicsManager* manager);
    ~DrawingContextImpl() override;

    void SetViewProjection(const Matrix& view, const Matrix& projection);
    void SetState(const State& state);
    // A record cut short, or a type outside the table, is a
    // zv::InvalidOperationException; the records before it stay parsed
    // until the next Flush.
    void DoCommandList(const void* commands, int byteCount, int batchKind);
    void Flush();

    // The painter shader's effect text, with the Direct3D 9 and GLSL blocks.
    static const char* GetPainterShaderText();
    static size_t GetPainterShaderTextLength();

    const State& GetState() const { return mState; }
    int GetPathCount() const { return mPaths.GetCount(); }
    int GetPointCount() const { return mPoints.GetCount(); }
    const Path& GetPath(int index) const;
    const PathPoint& GetPoint(int index) const;
    Driver::IVertexBuffer* GetVertexBuffer() const { return mVertexBuffer.Get(); }
    Driver::IIndexBuffer* GetIndexBuffer() const { return mIndexBuffer.Get(); }
    int GetVertexCapacity() const { return mVertexCapacity; }
    int GetIndexCapacity() const { return mIndexCapacity; }

private:
    void BeginPath(int32_t type);
    void AddPoint(const Vector3& position, const ColorF& color);
    void EndPath(bool addCurrent, bool closed);
    void ParsePathRecord(int32_t type, const uint8_t* record);
    size_t ParseShapeRecord(int32_t type, const uint8_t* record, const uint8_t* end);
    void ExpandStrokes();
    void ExpandPoints();
    void ExpandFills();
    Vector2 MapTexCoord(float u, float v) const;
    void AddVertex(const Vector3& position, const ColorF& color, const Vector2& texUV);
    void EnsureVertexCapacity(int vertexCount);
    void EnsureIndexCapacity(int indexCount, bool wide);

    GraphicsManager* mManager;
    RefPtr<Driver::IVertexBuffer> mVertexBuffer;
    RefPtr<Driver::IIndexBuffer> mIndexBuffer;
    int mVertexCapacity;
    int mIndexCapacity;
    bool mWideIndices;
    Matrix mView;
    Matrix mProjection;
    State mState;
    // The source rectangle of a texture brush as an offset and a scale of
    // the box's 0 to 1 coordinates, computed by SetState.
    Vector2 mTexOffset;
    Vector2 mTexScale;
    GrowableBuffer<Path> mPaths;
    bool mPathOpen;
    GrowableBuffer<PathPoint> mPoints;
    GrowableBuffer<Vertex> mVertices;
    // Built 32 bits wide and narrowed for upload while every vertex fits
    // 16 bits.
    GrowableBuffer<uint32_t> mIndices;
    GrowableBuffer<uint16_t> mIndices16;
    // The point the next path segment starts from.
    bool mHasCurrent;
    Vector3 mCurrentPosition;
    ColorF mCurrentColor;
    RefPtr<Driver::IShader> mShader;
    Driver::IShaderVariable* mWorldMatrixVariable;
    Driver::IShaderVariable* mViewProjMatrixVariable;
    Driver::IShaderVariable* mPixelStepVariable;
    Driver::IShaderVariable* mTextureVariable;
    Driver::IShaderPass* mPass;
};

}  // namespace detail
}  // namespace zv
