/*
 * Turns a byte list of drawing records into vertices and indices and draws them on the graphics
 * device. SetState stores a batch's state and derives its colour multiplier and texture mapping,
 * DoCommandList parses the records into paths and points, and Flush expands those into strokes,
 * points or fills, uploads them and issues one draw call. The calls have to come in that order,
 * because points take the colour multiplier while they are parsed. Paths and points gather until
 * Flush empties them, whereas the device buffers are kept between batches and replaced when they
 * no longer fit.
 */
#include "Graphics/DrawingContextImpl.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/DrawingCommandType.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/VertexElement.h"
#include "Graphics/BuiltInEffect.h"
#include "PainterEffectBinary.h"
#include "PainterShaderText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zv {
namespace detail {

namespace {

// The device reads vertices by this layout while Flush uploads mVertices as raw bytes, so Vertex
// has to hold the same fields in the same order: 12 + 16 + 8 + 16 = 52 bytes.
const VertexElement VertexLayout[] = {
    {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
    {0, VertexElementType::Float4, VertexElementUsage::Color, 0},
    {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 0},
    {0, VertexElementType::Float4, VertexElementUsage::TexCoord, 1},
};
// Has to equal the number of entries above, since it is passed beside the array whenever a vertex
// buffer is created.
constexpr int VertexLayoutCount = 4;
constexpr int ReservedElements = 1024;
// Past this the fills take 32-bit indices (65535 is kept free, the
// value some devices read as a strip restart).
constexpr int MaxNarrowVertexCount = 65535;

// Treats the buffer's storage as an array of T and does not check the index, so callers have to
// stay below the element count.
template<typename T>
T& At(GrowableBuffer<T>& buffer, int index)
{
    return reinterpret_cast<T*>(buffer.GetBuffer())[index];
}

template<typename T>
const T& At(const GrowableBuffer<T>& buffer, int index)
{
    return reinterpret_cast<const T*>(buffer.GetBuffer())[index];
}

// Copies the bytes instead of casting the pointer, because a field inside a record need not be
// aligned for a float.
float ReadFloat(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

Vector3 ReadPoint(const uint8_t* bytes)
{
    return Vector3(ReadFloat(bytes), ReadFloat(bytes + 4), ReadFloat(bytes + 8));
}

ColorF ReadColor(const uint8_t* bytes)
{
    return ColorF(ReadFloat(bytes), ReadFloat(bytes + 4), ReadFloat(bytes + 8), ReadFloat(bytes + 12));
}

int32_t ReadType(const uint8_t* bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The next capacity of at least needed, doubling from current.
int GrownCapacity(int current, int needed)
{
    // Starting from at least 1 keeps the doubling from sticking at 0. With 1024 as the current
    // capacity and 3000 needed, the loop gives 2048 and then 4096.
    int capacity = std::max(current, 1);
    while (capacity < needed) {
        // Tested before the multiplication, because a signed overflow would be undefined
        // behaviour.
        if (capacity > std::numeric_limits<int>::max() / 2) {
            ZV_THROW(OverflowException("A batch of %d elements does not fit a device buffer.", needed));
        }
        capacity *= 2;
    }
    return capacity;
}

// Cubic Bézier of one coordinate.
float Bezier(float p0, float p1, float p2, float p3, float t)
{
    // The four weights add up to 1. At t = 0 only p0 counts, and at t = 0.5 the weights are 0.125,
    // 0.375, 0.375 and 0.125.
    const float s = 1.0f - t;
    return s * s * s * p0 + 3.0f * t * s * s * p1 + 3.0f * t * t * s * p2 + t * t * t * p3;
}

// Empties the path and point lists when a flush ends, also by an exception.
class PathListReset
{
public:
    PathListReset(GrowableBuffer<DrawingContextImpl::Path>& paths, GrowableBuffer<DrawingContextImpl::PathPoint>& points)
        : mPaths(paths), mPoints(points)
    {
    }
    ~PathListReset()
    {
        mPaths.Clear();
        mPoints.Clear();
    }
    PathListReset(const PathListReset&) = delete;
    PathListReset& operator=(const PathListReset&) = delete;

private:
    GrowableBuffer<DrawingContextImpl::Path>& mPaths;
    GrowableBuffer<DrawingContextImpl::PathPoint>& mPoints;
};

}  // namespace

// Looks the record bytes up by their offset only when the command runs, then parses them just as a
// direct call would.
void DrawingContextImpl::DoCommandListCommand::Execute()
{
    mImpl->DoCommandList(GetExtData(mExtDataOffset), mByteCount, mBatchKind);
}

DrawingContextImpl::DrawingContextImpl(GraphicsManager* manager)
    : mManager(manager),
      mVertexCapacity(InitialVertexCapacity),
      mIndexCapacity(InitialIndexCapacity),
      mWideIndices(false),
      mView(Matrix::Identity),
      mProjection(Matrix::Identity),
      mTexScale(1.0f, 1.0f),
      mPathOpen(false),
      mHasCurrent(false),
      mWorldMatrixVariable(nullptr),
      mViewProjMatrixVariable(nullptr),
      mPixelStepVariable(nullptr),
      mTextureVariable(nullptr),
      mPass(nullptr)
{
    Driver::IGraphicsDevice* device = manager != nullptr ? manager->GetGraphicsDevice() : nullptr;
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The drawing context needs a graphics device."));
    }
    mPaths.Reserve(ReservedElements);
    mPoints.Reserve(ReservedElements);
    mVertices.Reserve(ReservedElements);
    mIndices.Reserve(ReservedElements);
    mIndices16.Reserve(ReservedElements);

    mVertexBuffer.Attach(device->CreateVertexBuffer(VertexLayout, VertexLayoutCount, mVertexCapacity, nullptr,
                                                    DeviceResourceUsage::Dynamic),
                         false);
    // Starts with 16-bit indices to agree with mWideIndices being false; EnsureIndexCapacity
    // relies on the flag describing the buffer that exists.
    mIndexBuffer.Attach(
        device->CreateIndexBuffer(mIndexCapacity, nullptr, IndexBufferFormat::Index16, DeviceResourceUsage::Dynamic),
        false);

    const BuiltInEffect effect = {PainterShaderText, PainterShaderTextSize, PainterEffectBinary,
                                  PainterEffectBinarySize};
    ShaderCompileResult result;
    // The built-in effect is carried in two forms, and the device's graphics API decides which
    // code and size are handed over.
    mShader.Attach(device->CreateShader(effect.GetCode(device->GetGraphicsAPI()),
                                        effect.GetCodeSize(device->GetGraphicsAPI()), &result),
                   false);
    // A missing shader counts as a failure even if the result reports no error, so the level is
    // raised before the exception takes the result.
    if (mShader.IsNull() || result.Level == ShaderCompileResultLevel::Error) {
        if (result.Level != ShaderCompileResultLevel::Error) {
            result.Level = ShaderCompileResultLevel::Error;
        }
        ZV_THROW(CompilationException(result));
    }
    if (result.Level == ShaderCompileResultLevel::Warning) {
        std::printf("%s\n", result.Message.c_str());
    }
    // Flush tests each of these pointers before using it, so a null one just means that the value
    // is not passed on.
    mWorldMatrixVariable = mShader->GetVariableByName("g_worldMatrix");
    mViewProjMatrixVariable = mShader->GetVariableByName("g_viewProjMatrix");
    mPixelStepVariable = mShader->GetVariableByName("g_pixelStep");
    mTextureVariable = mShader->GetVariableByName("g_texture");
    // The null device's effect has no technique; its draws then apply none.
    if (mShader->GetTechniqueCount() > 0) {
        Driver::IShaderTechnique* technique = mShader->GetTechnique(0);
        if (technique != nullptr && technique->GetPassCount() > 0) {
            mPass = technique->GetPass(0);
        }
    }
}

DrawingContextImpl::~DrawingContextImpl() = default;

const char* DrawingContextImpl::GetPainterShaderText()
{
    return PainterShaderText;
}

size_t DrawingContextImpl::GetPainterShaderTextLength()
{
    return PainterShaderTextSize;
}

const DrawingContextImpl::Path& DrawingContextImpl::GetPath(int index) const
{
    if (index < 0 || index >= mPaths.GetCount()) {
        ZV_THROW(OutOfRangeException("Path %d of %d.", index, mPaths.GetCount()));
    }
    return At(mPaths, index);
}

const DrawingContextImpl::PathPoint& DrawingContextImpl::GetPoint(int index) const
{
    if (index < 0 || index >= mPoints.GetCount()) {
        ZV_THROW(OutOfRangeException("Point %d of %d.", index, mPoints.GetCount()));
    }
    return At(mPoints, index);
}

void DrawingContextImpl::SetViewProjection(const Matrix& view, const Matrix& projection)
{
    mView = view;
    mProjection = projection;
}

// Copies the state and computes from it what the parsing and expanding steps need. It has to run
// before DoCommandList, as AddPoint reads the multiplier for each point it stores.
void DrawingContextImpl::SetState(const State& state)
{
    mState = state;
    const BrushData& brush = mState.brush;
    // A brush of kind 1 tints the vertex colours with its own colour. Other kinds leave red, green
    // and blue alone, and opacity scales alpha in both cases.
    if (brush.kind == 1) {
        mState.colorMultiplier = ColorF(brush.color.r, brush.color.g, brush.color.b, brush.color.a * mState.opacity);
    } else {
        mState.colorMultiplier = ColorF(1.0f, 1.0f, 1.0f, mState.opacity);
    }

    // The source rectangle, clamped to the texture, maps onto each shape's
    // box; coordinates are relative to the texture's allocated size.
    mTexOffset = Vector2(0.0f, 0.0f);
    // The identity mapping stays in place when the brush has no texture or a size is not positive,
    // which also keeps zero out of the divisions below.
    mTexScale = Vector2(1.0f, 1.0f);
    if ((brush.kind == 2 || brush.kind == 3) && brush.texture) {
        const Size& size = brush.texture->GetSize();
        const Size& realSize = brush.texture->GetRealSize();
        if (size.width > 0 && size.height > 0 && realSize.width > 0 && realSize.height > 0) {
            // Works in 64 bits so that x + width cannot overflow before it is limited to the
            // texture.
            auto clamp = [](int64_t value, int limit) {
                return static_cast<int>(std::min<int64_t>(std::max<int64_t>(value, 0), limit));
            };
            const Rect& src = brush.sourceRect;
            const int left = clamp(src.x, size.width);
            const int top = clamp(src.y, size.height);
            const int right = clamp(static_cast<int64_t>(src.x) + src.width, size.width);
            const int bottom = clamp(static_cast<int64_t>(src.y) + src.height, size.height);
            const float realW = static_cast<float>(realSize.width);
            const float realH = static_cast<float>(realSize.height);
            // For a 100 wide texture allocated 128 wide, a source x of 90 and width of 20 give
            // left 90 and right 100, so the offset is 90 / 128 and the scale 10 / 128. A negative
            // extent becomes a scale of 0.
            mTexOffset = Vector2(static_cast<float>(left) / realW, static_cast<float>(top) / realH);
            mTexScale = Vector2(static_cast<float>(std::max(right - left, 0)) / realW,
                                static_cast<float>(std::max(bottom - top, 0)) / realH);
        }
    }
}

// Does nothing while a path is open, so the first caller decides the type. The shape parser
// therefore calls this before AddPoint, which would otherwise open a path of type 3.
void DrawingContextImpl::BeginPath(int32_t type)
{
    if (mPathOpen) {
        return;
    }
    // The path stores the index of its first point and a count rather than the points themselves,
    // so its points have to lie next to each other in mPoints.
    mPaths.Add(Path{type, mPoints.GetCount(), 0, false});
    mPathOpen = true;
}

// Stores the point with the brush colour and opacity already multiplied in, and opens a path if
// none is open, so that there is always a last path to count it in.
void DrawingContextImpl::AddPoint(const Vector3& position, const ColorF& color)
{
    BeginPath(3);
    const ColorF& m = mState.colorMultiplier;
    PathPoint point{};
    point.position = position;
    point.color = ColorF(color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a);
    mPoints.Add(point);
    At(mPaths, mPaths.GetCount() - 1).pointCount += 1;
}

// Closes the open path and computes the edge leaving each of its points. With addCurrent the
// pending current point is stored first, because path records add a point only when the next one
// arrives.
void DrawingContextImpl::EndPath(bool addCurrent, bool closed)
{
    if (!mPathOpen) {
        return;
    }
    if (addCurrent && mHasCurrent) {
        AddPoint(mCurrentPosition, mCurrentColor);
    }
    Path& path = At(mPaths, mPaths.GetCount() - 1);
    path.closed = closed;
    mPathOpen = false;
    // A single point has no edge, so its direction, length and normal keep the zeros from
    // AddPoint.
    if (path.pointCount <= 1) {
        return;
    }
    for (int i = 0; i < path.pointCount; ++i) {
        PathPoint& point = At(mPoints, path.firstPoint + i);
        // The remainder leads the last point back to the first: with 4 points, point 3 is followed
        // by point 0. Closed strokes need that edge.
        const PathPoint& next = At(mPoints, path.firstPoint + (i + 1) % path.pointCount);
        Vector3 direction(next.position.X - point.position.X, next.position.Y - point.position.Y, 0.0f);
        const float length = std::sqrt(direction.X * direction.X + direction.Y * direction.Y);
        // Coinciding points would divide by zero, so their direction is left unnormalised.
        if (length > 0.000001f) {
            direction.X /= length;
            direction.Y /= length;
        }
        point.direction = direction;
        point.length = length;
        // The direction turned by a quarter: an edge along (1, 0) gets the normal (0, -1).
        point.normal = Vector3(direction.Y, -direction.X, 0.0f);
    }
}

// Walks the records from front to back, reading the type of each to find its size. Each check
// guards the next read: four bytes for the type, a type inside the table, then the whole record. A
// failed check throws, and paths from earlier records are already stored by then.
void DrawingContextImpl::DoCommandList(const void* commands, int byteCount, int batchKind)
{
    if (byteCount < 0 || (byteCount > 0 && commands == nullptr)) {
        ZV_THROW(ArgumentException("A drawing command list of %d bytes.", byteCount));
    }
    // Flush picks its expansion and primitive type from this field, so the kind passed here
    // overrides the one that SetState stored.
    mState.batchKind = batchKind;
    // Path state does not carry over between lists: a LineTo at the start of a new list begins a
    // new path.
    mHasCurrent = false;
    mCurrentPosition = Vector3();
    mCurrentColor = ColorF();
    mPathOpen = false;

    const uint8_t* cursor = static_cast<const uint8_t*>(commands);
    const uint8_t* end = cursor + byteCount;
    const bool pathBatch = batchKind == static_cast<int>(DrawingBatchKind::Path);
    while (cursor < end) {
        if (end - cursor < 4) {
            ZV_THROW(InvalidOperationException("A drawing command record is cut short."));
        }
        const int32_t type = ReadType(cursor);
        if (type < 0 || type >= DrawingCommandTypeCount) {
            ZV_THROW(InvalidOperationException());
        }
        const size_t size = DrawingCommandTable[type].recordSize;
        if (static_cast<size_t>(end - cursor) < size) {
            ZV_THROW(InvalidOperationException("A drawing command record is cut short."));
        }
        if (pathBatch) {
            ParsePathRecord(type, cursor);
            cursor += size;
        } else {
            // A shape parser may take several records at once, so the cursor moves by what it
            // reports instead of by one record.
            cursor += ParseShapeRecord(type, cursor, end);
        }
    }
    // Stores the last point of a path that was not closed. After a batch of shapes no path is open
    // and this does nothing.
    EndPath(true, false);
}

// Keeps the newest position as the current point and stores it only when a further record or the
// end of the path needs it. MoveTo A, LineTo B, LineTo C stores A, then B, and EndPath adds C.
void DrawingContextImpl::ParsePathRecord(int32_t type, const uint8_t* record)
{
    // Read before the switch, since BeginPath would change the answer. After a ClosePath, lines
    // and curves are ignored until a MoveTo opens a new path.
    const bool lastClosed = mPaths.GetCount() > 0 && At(mPaths, mPaths.GetCount() - 1).closed && !mPathOpen;
    switch (static_cast<DrawingCommandType>(type)) {
    case DrawingCommandType::MoveTo:
        BeginPath(3);
        mCurrentPosition = ReadPoint(record + 4);
        mCurrentColor = ReadColor(record + 16);
        mHasCurrent = true;
        return;
    case DrawingCommandType::LineTo:
        if (!mHasCurrent) {
            // No MoveTo yet: this point starts the path.
            BeginPath(3);
        } else if (lastClosed) {
            return;
        } else {
            AddPoint(mCurrentPosition, mCurrentColor);
        }
        mCurrentPosition = ReadPoint(record + 4);
        mCurrentColor = ReadColor(record + 16);
        mHasCurrent = true;
        return;
    case DrawingCommandType::BezierCurveTo: {
        const Vector3 p1 = ReadPoint(record + 4);
        const Vector3 p2 = ReadPoint(record + 16);
        const Vector3 p3 = ReadPoint(record + 28);
        const ColorF color = ReadColor(record + 40);
        if (!mHasCurrent) {
            // No MoveTo yet: the curve starts at its first control point.
            BeginPath(3);
            mCurrentPosition = p1;
            mCurrentColor = color;
            mHasCurrent = true;
        } else if (lastClosed) {
            return;
        }
        const Vector3& p0 = mCurrentPosition;
        const float d = (p3 - p0).GetLength();
        // The sample count follows the straight distance between the ends, two per 10 units: a
        // distance of 100 gives 20 samples, with t running from 0 to 0.95.
        const int n = static_cast<int>(d * 2.0f / 10.0f);
        for (int g = 0; g < n; ++g) {
            const float t = static_cast<float>(g) / static_cast<float>(n);
            // Only X and Y follow the curve; each sample takes its depth from the end point.
            const Vector3 point(Bezier(p0.X, p1.X, p2.X, p3.X, t), Bezier(p0.Y, p1.Y, p2.Y, p3.Y, t), p3.Z);
            AddPoint(point, ColorF::Lerp(mCurrentColor, color, t));
        }
        // The end point, at t = 1, was left out of the samples because it becomes the current
        // point and is stored later; storing it here as well would double it.
        mCurrentPosition = p3;
        mCurrentColor = color;
        return;
    }
    case DrawingCommandType::ClosePath:
        EndPath(true, true);
        return;
    default:
        ZV_THROW(InvalidOperationException());
    }
}

// Turns one shape into a finished path and returns the number of bytes used. The offsets count
// from the start of the record, whose first four bytes hold the type.
size_t DrawingContextImpl::ParseShapeRecord(int32_t type, const uint8_t* record, const uint8_t* end)
{
    switch (static_cast<DrawingCommandType>(type)) {
    case DrawingCommandType::DrawPoint: {
        const size_t size = DrawingCommandTable[type].recordSize;
        BeginPath(0);
        size_t used = 0;
        // This record and every point record right after it.
        while (static_cast<size_t>(end - (record + used)) >= 4 &&
               ReadType(record + used) == static_cast<int32_t>(DrawingCommandType::DrawPoint)) {
            if (static_cast<size_t>(end - (record + used)) < size) {
                ZV_THROW(InvalidOperationException("A drawing command record is cut short."));
            }
            AddPoint(ReadPoint(record + used + 4), ReadColor(record + used + 16));
            used += size;
        }
        // A run of points becomes one path: three point records of 32 bytes make a path with 3
        // points and return 96.
        EndPath(false, false);
        return used;
    }
    case DrawingCommandType::DrawLine:
        BeginPath(1);
        AddPoint(ReadPoint(record + 4), ReadColor(record + 28));
        AddPoint(ReadPoint(record + 16), ReadColor(record + 44));
        EndPath(false, false);
        break;
    case DrawingCommandType::DrawTriangle:
        BeginPath(3);
        AddPoint(ReadPoint(record + 4), ReadColor(record + 40));
        AddPoint(ReadPoint(record + 16), ReadColor(record + 56));
        AddPoint(ReadPoint(record + 28), ReadColor(record + 72));
        EndPath(false, true);
        break;
    case DrawingCommandType::DrawRectangle: {
        const float x = ReadFloat(record + 4);
        const float y = ReadFloat(record + 8);
        const float right = x + ReadFloat(record + 12);
        const float bottom = y + ReadFloat(record + 16);
        const ColorF color = ReadColor(record + 20);
        // The corners go round the outline, not across it, because ExpandFills builds its
        // triangles from neighbouring outline points.
        BeginPath(2);
        AddPoint(Vector3(x, y, 0.0f), color);
        AddPoint(Vector3(x, bottom, 0.0f), color);
        AddPoint(Vector3(right, bottom, 0.0f), color);
        AddPoint(Vector3(right, y, 0.0f), color);
        EndPath(false, true);
        break;
    }
    default:
        ZV_THROW(InvalidOperationException());
    }
    return DrawingCommandTable[type].recordSize;
}

// Maps shape coordinates from 0 to 1 into the source rectangle: with an offset of 0.25 and a scale
// of 0.5, u = 0.5 becomes 0.5 and u = 1 becomes 0.75.
Vector2 DrawingContextImpl::MapTexCoord(float u, float v) const
{
    return Vector2(mTexOffset.X + u * mTexScale.X, mTexOffset.Y + v * mTexScale.Y);
}

void DrawingContextImpl::AddVertex(const Vector3& position, const ColorF& color, const Vector2& texUV)
{
    Vertex vertex{};
    vertex.position = position;
    vertex.color = color;
    vertex.texUV = texUV;
    mVertices.Add(vertex);
}

// Builds one triangle strip for all paths, pushing the vertices out to both sides of each segment
// by StrokeHalfWidth along the normals from EndPath. Each segment adds six vertices, and each path
// after the first adds two more to join the strip: two separate lines give 6 + 2 + 6 = 14
// vertices.
void DrawingContextImpl::ExpandStrokes()
{
    const float w = StrokeHalfWidth;
    const Vector2 origin(0.0f, 0.0f);
    for (int p = 0; p < mPaths.GetCount(); ++p) {
        const Path& path = At(mPaths, p);
        // A closed path has as many segments as points, an open one has one fewer, and a path with
        // a lone point is skipped below.
        const int segments = path.closed ? path.pointCount : path.pointCount - 1;
        if (segments <= 0) {
            continue;
        }
        // Separate paths share one strip: two repeated vertices make the
        // triangles between them empty, and keep the strip's winding.
        const bool stitch = mVertices.GetCount() > 0;
        if (stitch) {
            mVertices.Add(At(mVertices, mVertices.GetCount() - 1));
        }
        for (int s = 0; s < segments; ++s) {
            // A closed path starts with the segment from its last point.
            const int from = path.closed ? (s + path.pointCount - 1) % path.pointCount : s;
            const int to = path.closed ? s : s + 1;
            const PathPoint& a = At(mPoints, path.firstPoint + from);
            const PathPoint& b = At(mPoints, path.firstPoint + to);
            // The offsets run against the normals, which winds the strip
            // as the fills are wound: the default culling keeps both.
            const Vector3 nA = a.normal * -w;
            const Vector3 nB = b.normal * -w;
            if (stitch && s == 0) {
                AddVertex(a.position - nA, a.color, origin);
            }
            AddVertex(a.position - nA, a.color, origin);
            AddVertex(a.position + nA, a.color, origin);
            AddVertex(b.position - nA, a.color, origin);
            AddVertex(b.position + nA, a.color, origin);
            AddVertex(b.position - nA, a.color, origin);
            AddVertex(b.position + nB, a.color, origin);
        }
    }
}

void DrawingContextImpl::ExpandPoints()
{
    for (int i = 0; i < mPoints.GetCount(); ++i) {
        const PathPoint& point = At(mPoints, i);
        AddVertex(point.position, point.color, Vector2(0.0f, 0.0f));
    }
}

// Builds an indexed triangle list, with texture coordinates measured inside each path's own
// bounding box. Paths with fewer than three points or a flat box add nothing.
void DrawingContextImpl::ExpandFills()
{
    for (int p = 0; p < mPaths.GetCount(); ++p) {
        const Path& path = At(mPaths, p);
        if (path.pointCount <= 2) {
            continue;
        }
        // Starting from the opposite extremes lets the first point set all four limits, also when
        // coordinates are negative.
        float minX = std::numeric_limits<float>::max();
        float minY = std::numeric_limits<float>::max();
        float maxX = std::numeric_limits<float>::lowest();
        float maxY = std::numeric_limits<float>::lowest();
        for (int i = 0; i < path.pointCount; ++i) {
            const Vector3& position = At(mPoints, path.firstPoint + i).position;
            minX = std::min(minX, position.X);
            minY = std::min(minY, position.Y);
            maxX = std::max(maxX, position.X);
            maxY = std::max(maxY, position.Y);
        }
        const float width = maxX - minX;
        const float height = maxY - minY;
        // A flat box covers no area, and its zero extent would be a divisor for the texture
        // coordinates.
        if (width == 0.0f || height == 0.0f) {
            continue;
        }
        // Outline indices count from 0 within each path, so they are shifted by the vertices that
        // earlier paths have added.
        const uint32_t base = static_cast<uint32_t>(mVertices.GetCount());
        for (int i = 0; i < path.pointCount; ++i) {
            const PathPoint& point = At(mPoints, path.firstPoint + i);
            AddVertex(point.position, point.color,
                      MapTexCoord((point.position.X - minX) / width, (point.position.Y - minY) / height));
        }
        // A zig-zag over the outline, right for convex shapes.
        uint32_t a = 0;
        uint32_t b = 1;
        uint32_t c = static_cast<uint32_t>(path.pointCount - 1);
        // Takes corners in turn from the front and the back of the outline and makes pointCount -
        // 2 triangles. Four points give (0, 1, 3) and (1, 2, 3); a fifth would give (0, 1, 4), (1,
        // 2, 4) and (4, 2, 3).
        for (int s = 0; s <= path.pointCount - 3; ++s) {
            mIndices.Add(base + a);
            mIndices.Add(base + b);
            mIndices.Add(base + c);
            if (s % 2 == 0) {
                a = b;
                ++b;
            } else {
                a = c;
                --c;
            }
        }
    }
}

void DrawingContextImpl::EnsureVertexCapacity(int vertexCount)
{
    if (vertexCount <= mVertexCapacity) {
        return;
    }
    const int capacity = GrownCapacity(mVertexCapacity, vertexCount);
    RefPtr<Driver::IVertexBuffer> buffer(
        mManager->GetGraphicsDevice()->CreateVertexBuffer(VertexLayout, VertexLayoutCount, capacity, nullptr,
                                                          DeviceResourceUsage::Dynamic),
        false);
    // The member and its capacity change only after the new buffer has been created, so an
    // exception from the device leaves the old pair matching. The old contents are not copied, as
    // Flush uploads the whole batch afterwards.
    mVertexBuffer = std::move(buffer);
    mVertexCapacity = capacity;
}

// Replaces the buffer when it is too small or when the index width differs, in either direction. A
// change of width alone keeps the capacity.
void DrawingContextImpl::EnsureIndexCapacity(int indexCount, bool wide)
{
    if (indexCount <= mIndexCapacity && wide == mWideIndices) {
        return;
    }
    const int capacity = GrownCapacity(mIndexCapacity, indexCount);
    RefPtr<Driver::IIndexBuffer> buffer(
        mManager->GetGraphicsDevice()->CreateIndexBuffer(
            capacity, nullptr, wide ? IndexBufferFormat::Index32 : IndexBufferFormat::Index16,
            DeviceResourceUsage::Dynamic),
        false);
    mIndexBuffer = std::move(buffer);
    mIndexCapacity = capacity;
    mWideIndices = wide;
}

// Draws what has been parsed, in a fixed order: set the matrices, expand, upload, set the texture,
// apply the pass, draw. Without paths it returns before touching the device.
void DrawingContextImpl::Flush()
{
    if (mPaths.GetCount() == 0) {
        return;
    }
    // Placed before the first step that can fail or return early, so that the paths of this batch
    // cannot show up in the next one.
    PathListReset reset(mPaths, mPoints);
    Driver::IGraphicsDevice* device = mManager->GetGraphicsDevice();
    Driver::IRenderer* renderer = device->GetRenderer();
    if (mWorldMatrixVariable != nullptr) {
        mWorldMatrixVariable->SetMatrix(mState.transform);
    }
    if (mViewProjMatrixVariable != nullptr) {
        mViewProjMatrixVariable->SetMatrix(mView * mProjection);
    }
    if (mPixelStepVariable != nullptr) {
        // The target this thread draws into, read from the device's own
        // renderer so that the rendering thread reads no main-thread state.
        Driver::ITexture* target = renderer->GetRenderTarget(0);
        Vector4 step(0.0f, 0.0f, 0.0f, 0.0f);
        if (target != nullptr && target->GetSize().width > 0 && target->GetSize().height > 0) {
            // Half a pixel as a fraction of the target: a width of 800 gives 0.000625. Without a
            // usable target the step stays zero.
            step.X = 0.5f / static_cast<float>(target->GetSize().width);
            step.Y = 0.5f / static_cast<float>(target->GetSize().height);
        }
        mPixelStepVariable->SetVector(step);
    }

    mVertices.Clear();
    mIndices.Clear();
    const DrawingBatchKind kind = static_cast<DrawingBatchKind>(mState.batchKind);
    // Kinds other than these three are filled, matching the default branch of the switch below.
    const bool fill = kind != DrawingBatchKind::Path && kind != DrawingBatchKind::Points &&
                      kind != DrawingBatchKind::Lines;
    switch (kind) {
    case DrawingBatchKind::Path:
    case DrawingBatchKind::Lines:
        ExpandStrokes();
        break;
    case DrawingBatchKind::Points:
        ExpandPoints();
        break;
    default:
        ExpandFills();
        break;
    }

    const int vertexCount = mVertices.GetCount();
    const int indexCount = mIndices.GetCount();
    int primitiveCount = 0;
    if (fill) {
        primitiveCount = indexCount / 3;
    } else if (kind == DrawingBatchKind::Points) {
        primitiveCount = vertexCount;
    } else {
        // In a strip each vertex after the second adds a triangle, so 14 vertices make 12. An
        // empty strip gives -2, which the test below catches.
        primitiveCount = vertexCount - 2;
    }
    if (primitiveCount <= 0) {
        return;
    }

    EnsureVertexCapacity(vertexCount);
    mVertexBuffer->SetSubData(0, mVertices.GetBuffer(), static_cast<size_t>(mVertices.GetBufferUsedByteCount()));
    if (fill) {
        // With 65535 vertices the highest index is 65534 and still fits the narrow format; one
        // more vertex switches to 32 bits.
        const bool wide = vertexCount > MaxNarrowVertexCount;
        EnsureIndexCapacity(indexCount, wide);
        if (wide) {
            mIndexBuffer->SetSubData(0, mIndices.GetBuffer(), static_cast<size_t>(mIndices.GetBufferUsedByteCount()));
        } else {
            mIndices16.Clear();
            for (int i = 0; i < indexCount; ++i) {
                // The cast loses nothing, since each index is below a vertex count of at most
                // 65535.
                mIndices16.Add(static_cast<uint16_t>(At(mIndices, i)));
            }
            mIndexBuffer->SetSubData(0, mIndices16.GetBuffer(),
                                     static_cast<size_t>(mIndices16.GetBufferUsedByteCount()));
        }
    }

    if (mTextureVariable != nullptr) {
        const bool textured = mState.brush.kind == 2 || mState.brush.kind == 3;
        // Brushes without a texture get the manager's dummy texture, which also replaces the one
        // left by an earlier textured batch.
        mTextureVariable->SetTexture(textured ? mState.brush.texture.Get() : mManager->GetDummyTexture());
    }
    // Comes after the variables are set and before the draw call, so that the pass is applied with
    // this batch's values.
    if (mPass != nullptr) {
        mPass->Apply();
    }

    if (fill) {
        renderer->DrawPrimitiveIndexed(mVertexBuffer.Get(), mIndexBuffer.Get(), PrimitiveType::TriangleList, 0,
                                       primitiveCount);
    } else if (kind == DrawingBatchKind::Points) {
        renderer->DrawPrimitive(mVertexBuffer.Get(), PrimitiveType::PointList, 0, primitiveCount);
    } else {
        renderer->DrawPrimitive(mVertexBuffer.Get(), PrimitiveType::TriangleStrip, 0, primitiveCount);
    }
}

}  // namespace detail
}  // namespace zv
