#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Rect.h"
#include "Base/RectF.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Brush/Brush.h"
#include "Graphics/Brush/Pen.h"
#include "Graphics/Brush/TextureBrush.h"
#include "Graphics/ColorF.h"
#include "Graphics/DrawingBatchKind.h"
#include "Graphics/DrawingContextImpl.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/ToneF.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class GraphicsManager;
class Texture;

namespace detail {

// The main-thread front end of 2D vector drawing. Each call appends a small
// record to a byte buffer; a flush hands the records with a snapshot of the
// state to the drawing context implementation, at once in immediate mode
// or as recorded commands in threaded mode. A change of primitive kind or
// of a state value the drawing depends on flushes first, so one flush is
// one batch of one kind under one state.
class GeometryRenderer : public RefObject, public IRendererPloxy
{
public:
    struct DrawingState
    {
        Matrix transform = Matrix::Identity;
        RefPtr<Brush> brush;
        RefPtr<Pen> pen;
        // A zv::Font of the text library, kept by identity: it only
        // causes flushes here.
        RefPtr<RefObject> font;
        float opacity = 1.0f;
        ToneF tone;
    };

    static constexpr size_t InitialCommandBufferSize = 1024;

    GeometryRenderer();
    ~GeometryRenderer() override;

    void Initialize(GraphicsManager* manager);

    // Reaches the implementation without a flush: pending records draw
    // with the newest matrices.
    void SetViewProjection(const Matrix& view, const Matrix& projection, const Size& viewSize);
    void SetTransform(const Matrix& transform);
    void SetBrush(Brush* brush);
    void SetPen(Pen* pen);
    void SetOpacity(float opacity);
    void SetTone(const ToneF& tone);
    // Takes a zv::Font (any reference-counted object of the text library).
    template<typename TFont>
    void SetFont(TFont* font)
    {
        SetFontObject(font);
    }

    void MoveTo(const Vector3& point, const ColorF& color);
    void LineTo(const Vector3& point, const ColorF& color);
    void BezierCurveTo(const Vector3& control1, const Vector3& control2, const Vector3& end, const ColorF& color);
    void ClosePath();
    void DrawPoint(const Vector3& point, const ColorF& color);
    void DrawLine(const Vector3& from, const Vector3& to, const ColorF& fromColor, const ColorF& toColor);
    void DrawLine(const Vector3& from, const Vector3& to, const ColorF& color);
    void DrawTriangle(const Vector3& p1, const ColorF& c1, const Vector3& p2, const ColorF& c2, const Vector3& p3,
                      const ColorF& c3);
    void DrawRectangle(const RectF& rect, const ColorF& color);
    // Draws with the renderer's own texture brush over sourceRect of the
    // texture (clamped to it; TextureBrush::WholeTexture for all of it).
    void DrawTexture(const RectF& rect, Texture* texture, const Rect& sourceRect, const ColorF& color);

    // A brush whose type is not 1 to 3 is a zv::NotImplementedException;
    // the records then stay pending.
    void Flush() override;
    void OnActivated() override {}
    void OnDeactivated() override { Flush(); }

    const DrawingState& GetDrawingState() const { return mState; }
    DrawingContextImpl* GetImplementation() const { return mImpl.Get(); }
    TextureBrush* GetInternalTextureBrush() const { return mTextureBrush.Get(); }
    DrawingBatchKind GetBatchKind() const { return mBatchKind; }
    bool IsPending() const { return mPending; }
    size_t GetCommandBufferSize() const { return mCommands.GetSize(); }
    size_t GetCommandBytesUsed() const { return mUsed; }
    const uint8_t* GetCommandBytes() const { return mCommands.GetData(); }

private:
    void SetFontObject(RefObject* font);
    void Append(DrawingBatchKind kind, const void* record, size_t size);
    DrawingContextImpl::State MakeState() const;
    GraphicsManager* GetCheckedManager() const;

    GraphicsManager* mManager;
    RefPtr<DrawingContextImpl> mImpl;
    ByteBuffer mCommands;
    size_t mUsed;
    DrawingBatchKind mBatchKind;
    DrawingState mState;
    bool mPending;
    RefPtr<TextureBrush> mTextureBrush;
};

}  // namespace detail
}  // namespace zv
