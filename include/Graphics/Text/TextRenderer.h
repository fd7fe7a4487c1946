#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Point.h"
#include "Base/RectF.h"
#include "Base/RefPtr.h"
#include "Graphics/ITextRenderer.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/TextLayoutOutput.h"
#include "Graphics/Text/TextLayoutResultItem.h"

#include <vector>

namespace zv {

class GlyphRun;
class GraphicsManager;

namespace Internal {
class FontGlyphTextureCache;
}

namespace detail {

class TextRendererCore;

// The main-thread front end of text drawing on the device: lays text out
// with its font's atlas and hands the core batches of at most
// TextRendererCore::MaxCharacters, at once (immediate) or as recorded
// commands (threaded). Each drawing call draws what it laid out before it
// returns.
class TextRenderer : public ITextRenderer
{
public:
    TextRenderer();
    ~TextRenderer() override;

    // A null manager or core is a zv::ArgumentException.
    void Initialize(GraphicsManager* manager, TextRendererCore* core);

    void SetTransform(const Matrix& transform) override;
    void SetViewProjection(const Matrix& viewProjection) override;
    void SetViewPixelSize(const Size& size) override;
    void SetFont(Font* font) override;
    Font* GetFont() const override { return mFont.Get(); }

    void DrawString(const char* text, int length, const PointF& position) override;
    void DrawString(const char* text, int length, const RectF& area, StringFormatFlags flags) override;
    void DrawString(const String& text, const PointF& position);
    // Text already in UTF-32, which no code page has to hold.
    void DrawUTF32String(const UTF32* text, int length, const PointF& position);
    // A null run draws nothing.
    void DrawGlyphRun(const PointF& position, GlyphRun* run);
    void DrawGlyphRun(const Point& position, GlyphRun* run);

    void Flush() override {}
    void OnActivated() override { mStateModified = true; }
    void OnDeactivated() override { Flush(); }

private:
    void CheckUpdateState();
    void DrawLaidOut(const char* text, int length, const RectF* area, StringFormatFlags flags,
                     const PointF& position);
    void DrawLaidOut(const UTF32* text, int count, const RectF* area, StringFormatFlags flags,
                     const PointF& position);
    void DrawGlyphsInternal(const PointF& position, const TextLayoutResultItem* items, int count,
                            Internal::FontGlyphTextureCache* atlas);
    void SubmitBatch(const PointF& position, int count, Internal::FontGlyphTextureCache* atlas);

    GraphicsManager* mManager = nullptr;
    RefPtr<TextRendererCore> mCore;
    ByteBuffer mGlyphData;
    // Scratch of every string drawn, kept so that a frame's text is
    // converted and laid out without allocating again.
    std::vector<UTF32> mUTF32;
    TextLayoutOutput mLayout;
    Matrix mTransform;
    Matrix mViewProjection;
    Size mViewPixelSize;
    RefPtr<Font> mFont;
    bool mStateModified = false;
};

}  // namespace detail
}  // namespace zv
