/*
 * Collects drawing calls as byte records and hands them to a DrawingContextImpl in batches. The
 * draw methods pack their arguments into a Record for Append, and a changed state value or a
 * record of another batch kind calls Flush first, so that each batch has one state. Flush takes a
 * snapshot of that state and either calls the implementation directly or, with a threaded manager,
 * queues the same steps on the rendering command list. Initialize has to come before drawing, and
 * the last records wait until Flush is called.
 */
#include "Graphics/GeometryRenderer.h"

#include "Base/Exception.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/Brush/FrameTextureBrush.h"
#include "Graphics/DrawingCommandType.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/Texture.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace detail {

namespace {

// One record of the drawing command list, written field by field.
template<size_t Size>
class Record
{
public:
    // The type goes first because the parser reads those four bytes to find out how long the
    // record is.
    explicit Record(DrawingCommandType type)
    {
        static_assert(Size >= 4, "a record starts with its type");
        Put(static_cast<int32_t>(type));
    }

    // The order of the Put calls is the record's layout, which the parser reads at fixed offsets.
    // In a MoveTo the type fills bytes 0 to 3, the point 4 to 15 and the colour 16 to 31.
    Record& Put(int32_t value) { return Bytes(&value, sizeof(value)); }
    Record& Put(float value) { return Bytes(&value, sizeof(value)); }
    Record& Put(const Vector3& v) { return Put(v.X).Put(v.Y).Put(v.Z); }
    Record& Put(const ColorF& c) { return Put(c.r).Put(c.g).Put(c.b).Put(c.a); }
    Record& Put(const RectF& r) { return Put(r.x).Put(r.y).Put(r.width).Put(r.height); }

    const void* GetData() const
    {
        // A missing field would leave the record's tail at zero, so the fields have to add up to
        // the size in the table.
        ZV_ASSERT(mUsed == Size);
        return mBytes;
    }
    static constexpr size_t GetSize() { return Size; }

private:
    Record& Bytes(const void* data, size_t count)
    {
        std::memcpy(mBytes + mUsed, data, count);
        mUsed += count;
        return *this;
    }

    unsigned char mBytes[Size] = {};
    size_t mUsed = 0;
};

// Taken from the table that the parser also uses to step through the list, so the two sides agree
// on record lengths.
template<DrawingCommandType Type>
constexpr size_t RecordSize = DrawingCommandTable[static_cast<int>(Type)].recordSize;

template<DrawingCommandType Type>
constexpr DrawingBatchKind KindOf = DrawingCommandTable[static_cast<int>(Type)].batchKind;

// Copies what drawing needs out of the brush, so that the implementation works on values instead
// of the brush object. A null brush gives the default data, a brush without a texture gives a null
// device texture, and an unknown type throws.
DrawingContextImpl::BrushData Describe(Brush* brush)
{
    DrawingContextImpl::BrushData data;
    if (brush == nullptr) {
        return data;
    }
    data.kind = brush->GetType();
    switch (data.kind) {
    case ColorBrush::TypeNumber:
        data.color = static_cast<ColorBrush*>(brush)->GetColor();
        break;
    case TextureBrush::TypeNumber: {
        auto* textureBrush = static_cast<TextureBrush*>(brush);
        Texture* texture = textureBrush->GetTexture();
        data.texture = texture != nullptr ? texture->GetDeviceObject() : nullptr;
        data.sourceRect = textureBrush->GetSourceRect();
        data.option = textureBrush->GetOption();
        break;
    }
    case FrameTextureBrush::TypeNumber: {
        auto* frameBrush = static_cast<FrameTextureBrush*>(brush);
        Texture* texture = frameBrush->GetTexture();
        data.texture = texture != nullptr ? texture->GetDeviceObject() : nullptr;
        data.sourceRect = frameBrush->GetSourceRect();
        data.frameRect = frameBrush->GetFrameRect();
        data.frameOption = frameBrush->GetFrameOption();
        data.frameValue = frameBrush->GetFrameValue();
        break;
    }
    default:
        ZV_THROW(NotImplementedException());
    }
    return data;
}

}  // namespace

GeometryRenderer::GeometryRenderer()
    : mManager(nullptr), mUsed(0), mBatchKind(DrawingBatchKind::None), mPending(false),
      mTextureBrush(new TextureBrush(), false)
{
}

GeometryRenderer::~GeometryRenderer() = default;

void GeometryRenderer::Initialize(GraphicsManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The geometry renderer needs a graphics manager."));
    }
    mImpl.Attach(new DrawingContextImpl(manager), false);
    // Set only once the implementation exists: if its constructor throws during the first call,
    // GetCheckedManager still reports the renderer as not initialised.
    mManager = manager;
    mCommands.Resize(InitialCommandBufferSize);
    mUsed = 0;
}

GraphicsManager* GeometryRenderer::GetCheckedManager() const
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The geometry renderer is not initialised."));
    }
    return mManager;
}

void GeometryRenderer::SetViewProjection(const Matrix& view, const Matrix& projection, const Size&)
{
    GraphicsManager* manager = GetCheckedManager();
    if (manager->IsThreaded()) {
        // Queued rather than applied at once, so that the matrices change in sequence with the
        // batches already in the list.
        manager->GetPrimaryRenderingCommandList()->AddCommand<DrawingContextImpl::SetViewProjectionCommand>(
            mImpl.Get(), view, projection);
    } else {
        mImpl->SetViewProjection(view, projection);
    }
}

// The flush comes before the assignment, because it builds the batch's state from mState and the
// pending records belong to the old transform. Setting an equal value keeps the batch growing.
void GeometryRenderer::SetTransform(const Matrix& transform)
{
    if (transform != mState.transform) {
        Flush();
        mState.transform = transform;
    }
}

// Compares the pointers only. The brush's contents are read when the batch is flushed, not when it
// is set here.
void GeometryRenderer::SetBrush(Brush* brush)
{
    if (brush != mState.brush.Get()) {
        Flush();
        mState.brush = brush;
    }
}

void GeometryRenderer::SetPen(Pen* pen)
{
    if (pen != mState.pen.Get()) {
        Flush();
        mState.pen = pen;
    }
}

void GeometryRenderer::SetOpacity(float opacity)
{
    if (opacity != mState.opacity) {
        Flush();
        mState.opacity = opacity;
    }
}

void GeometryRenderer::SetTone(const ToneF& tone)
{
    if (tone != mState.tone) {
        Flush();
        mState.tone = tone;
    }
}

void GeometryRenderer::SetFontObject(RefObject* font)
{
    if (font != mState.font.Get()) {
        Flush();
        mState.font = font;
    }
}

// Adds one record to the pending batch. The manager is checked first, so drawing before Initialize
// throws without changing anything.
void GeometryRenderer::Append(DrawingBatchKind kind, const void* record, size_t size)
{
    GetCheckedManager();
    // A batch has a single kind, and the old one has to stay in mBatchKind until Flush has used it
    // for the pending records.
    if (kind != mBatchKind) {
        Flush();
        mBatchKind = kind;
    }
    if (mCommands.GetSize() < mUsed + size) {
        // At least doubles the buffer and always makes room, since mUsed never exceeds the old
        // size. With 1000 of 1024 bytes used, a 60-byte record grows it to 2048.
        mCommands.Resize(mCommands.GetSize() + std::max(mCommands.GetSize(), size));
    }
    mCommands.Copy(mUsed, record, size);
    mUsed += size;
    mPending = true;
}

void GeometryRenderer::MoveTo(const Vector3& point, const ColorF& color)
{
    Record<RecordSize<DrawingCommandType::MoveTo>> record(DrawingCommandType::MoveTo);
    record.Put(point).Put(color);
    Append(KindOf<DrawingCommandType::MoveTo>, record.GetData(), record.GetSize());
}

void GeometryRenderer::LineTo(const Vector3& point, const ColorF& color)
{
    Record<RecordSize<DrawingCommandType::LineTo>> record(DrawingCommandType::LineTo);
    record.Put(point).Put(color);
    Append(KindOf<DrawingCommandType::LineTo>, record.GetData(), record.GetSize());
}

void GeometryRenderer::BezierCurveTo(const Vector3& control1, const Vector3& control2, const Vector3& end,
                                     const ColorF& color)
{
    Record<RecordSize<DrawingCommandType::BezierCurveTo>> record(DrawingCommandType::BezierCurveTo);
    record.Put(control1).Put(control2).Put(end).Put(color);
    Append(KindOf<DrawingCommandType::BezierCurveTo>, record.GetData(), record.GetSize());
}

void GeometryRenderer::ClosePath()
{
    Record<RecordSize<DrawingCommandType::ClosePath>> record(DrawingCommandType::ClosePath);
    Append(KindOf<DrawingCommandType::ClosePath>, record.GetData(), record.GetSize());
}

void GeometryRenderer::DrawPoint(const Vector3& point, const ColorF& color)
{
    Record<RecordSize<DrawingCommandType::DrawPoint>> record(DrawingCommandType::DrawPoint);
    record.Put(point).Put(color);
    Append(KindOf<DrawingCommandType::DrawPoint>, record.GetData(), record.GetSize());
}

void GeometryRenderer::DrawLine(const Vector3& from, const Vector3& to, const ColorF& fromColor,
                                const ColorF& toColor)
{
    Record<RecordSize<DrawingCommandType::DrawLine>> record(DrawingCommandType::DrawLine);
    record.Put(from).Put(to).Put(fromColor).Put(toColor);
    Append(KindOf<DrawingCommandType::DrawLine>, record.GetData(), record.GetSize());
}

void GeometryRenderer::DrawLine(const Vector3& from, const Vector3& to, const ColorF& color)
{
    DrawLine(from, to, color, color);
}

void GeometryRenderer::DrawTriangle(const Vector3& p1, const ColorF& c1, const Vector3& p2, const ColorF& c2,
                                    const Vector3& p3, const ColorF& c3)
{
    Record<RecordSize<DrawingCommandType::DrawTriangle>> record(DrawingCommandType::DrawTriangle);
    // All positions come before all colours: the parser expects the points at bytes 4, 16 and 28
    // and the colours at 40, 56 and 72.
    record.Put(p1).Put(p2).Put(p3).Put(c1).Put(c2).Put(c3);
    Append(KindOf<DrawingCommandType::DrawTriangle>, record.GetData(), record.GetSize());
}

void GeometryRenderer::DrawRectangle(const RectF& rect, const ColorF& color)
{
    Record<RecordSize<DrawingCommandType::DrawRectangle>> record(DrawingCommandType::DrawRectangle);
    record.Put(rect).Put(color);
    Append(KindOf<DrawingCommandType::DrawRectangle>, record.GetData(), record.GetSize());
}

// Draws a rectangle with the renderer's own texture brush, which stays the current brush
// afterwards. Calls with the same texture and source rectangle share a batch.
void GeometryRenderer::DrawTexture(const RectF& rect, Texture* texture, const Rect& sourceRect,
                                   const ColorF& color)
{
    GetCheckedManager();
    if (mTextureBrush->GetTexture() != texture) {
        // The pending records may use this very brush, so they are flushed before its texture
        // changes.
        Flush();
        mTextureBrush->SetTexture(texture);
        mState.brush = mTextureBrush.Get();
    } else if (mState.brush.Get() != mTextureBrush.Get()) {
        // The texture already matches, but another brush was set in between and its records have
        // to go out first.
        Flush();
        mState.brush = mTextureBrush.Get();
    }
    // The brush's rectangle is read when the batch flushes, so a different
    // one ends the batch first.
    if (mTextureBrush->GetSourceRect() != sourceRect) {
        Flush();
        mTextureBrush->SetSourceRect(sourceRect);
    }
    DrawRectangle(rect, color);
}

// Builds the snapshot that travels with a batch. Without a pen the pen fields keep their defaults.
DrawingContextImpl::State GeometryRenderer::MakeState() const
{
    DrawingContextImpl::State state;
    state.batchKind = static_cast<int32_t>(mBatchKind);
    state.transform = mState.transform;
    state.brush = Describe(mState.brush.Get());
    if (mState.pen) {
        state.penBrush = Describe(mState.pen->GetBrush());
        state.penThickness = mState.pen->GetThickness();
    }
    state.opacity = mState.opacity;
    state.tone = mState.tone;
    return state;
}

// Sends the pending records off as one batch, and does nothing when there are none, so the setters
// can call it freely.
void GeometryRenderer::Flush()
{
    if (!mPending) {
        return;
    }
    GraphicsManager* manager = GetCheckedManager();
    // Built before the counters are cleared, so the records stay pending if Describe rejects the
    // brush.
    const DrawingContextImpl::State state = MakeState();
    const int byteCount = static_cast<int>(mUsed);
    const int batchKind = static_cast<int>(mBatchKind);
    // Once the state is built the batch is handed over: a failure of the
    // implementation does not make the same records fail again.
    mUsed = 0;
    mPending = false;
    if (manager->IsThreaded()) {
        RenderingCommandList* list = manager->GetPrimaryRenderingCommandList();
        // The state goes first because parsing multiplies its colour into the points, and the
        // flush goes last because it draws what was parsed.
        list->AddCommand<DrawingContextImpl::SetStateCommand>(mImpl.Get(), state);
        // The command gets an offset into the list's data rather than a pointer to mCommands,
        // which the next Append fills again from the start.
        const size_t offset = list->AllocExtData(static_cast<size_t>(byteCount), mCommands.GetData());
        list->AddCommand<DrawingContextImpl::DoCommandListCommand>(mImpl.Get(), offset, byteCount, batchKind);
        list->AddCommand<DrawingContextImpl::FlushCommand>(mImpl.Get());
    } else {
        mImpl->SetState(state);
        mImpl->DoCommandList(mCommands.GetData(), byteCount, batchKind);
        mImpl->Flush();
    }
}

}  // namespace detail
}  // namespace zv
