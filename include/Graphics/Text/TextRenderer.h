#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Point.h"
#include "Base/RectF.h"
#include "Base/RefPtr.h"
#include "Graphics/ITextRenderer.h"
#include "Graphics/Text/GlyphDrawData.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/TextLayoutOutput.h"
#include "Graphics/Text/TextLayoutResultItem.h"

#include <cstdint>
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
// returns. The strings drawn lately keep their layout and atlas rectangles,
// so that text drawn frame after frame is laid out once: a string is laid
// out again when its text, its font's atlas (a new description), the
// atlas's cells (cleared), its alignment or its area's size differ.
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
    RefPtr<Internal::FontGlyphTextureCache> LookupAtlas();
    // Looks the items up in the atlas into glyphs and draws them; false when
    // the atlas was cleared on the way (the glyphs then hold cells of both
    // fillings).
    bool DrawGlyphsInternal(const PointF& position, const TextLayoutResultItem* items, int count,
                            Internal::FontGlyphTextureCache* atlas, std::vector<GlyphDrawData>* glyphs);
    // In batches of at most TextRendererCore::MaxCharacters.
    void SubmitGlyphs(const PointF& position, const GlyphDrawData* glyphs, int count,
                      Internal::FontGlyphTextureCache* atlas);

    // What of a drawing area and its flags a layout depends on; the
    // position is not part of it.
    struct LayoutShape
    {
        bool inArea = false;
        int alignment = 0;
        int areaWidth = 0;
        int areaHeight = 0;

        bool operator==(const LayoutShape& other) const
        {
            return inArea == other.inArea && alignment == other.alignment && areaWidth == other.areaWidth &&
                   areaHeight == other.areaHeight;
        }
    };
    static LayoutShape ShapeOf(const RectF* area, StringFormatFlags flags);

    // A string as it was drawn: what laid it out and its glyphs.
    struct LaidOutString
    {
        // The atlas, its font copy (held, so that no later atlas at the same
        // address passes for it) and its generation.
        Internal::FontGlyphTextureCache* atlas = nullptr;
        RefPtr<Font> atlasFont;
        uint64_t generation = 0;
        // The text as given: 1-byte characters, or UTF-32.
        bool utf32 = false;
        std::vector<uint8_t> text;
        LayoutShape shape;
        std::vector<GlyphDrawData> glyphs;
        uint64_t lastUse = 0;
    };
    static constexpr size_t KeptStrings = 32;
    LaidOutString* FindLaidOut(Internal::FontGlyphTextureCache* atlas, bool utf32, const void* text,
                               size_t byteCount, const RectF* area, StringFormatFlags flags);
    // Lays the UTF-32 text out, draws it and keeps it under the text as
    // given.
    void LayOutAndDraw(Internal::FontGlyphTextureCache* atlas, const UTF32* codes, int count, const RectF* area,
                       StringFormatFlags flags, const PointF& position, bool utf32, const void* text,
                       size_t byteCount);

    GraphicsManager* mManager = nullptr;
    RefPtr<TextRendererCore> mCore;
    // Scratch of the strings laid out, kept so that a frame's text is
    // converted and laid out without allocating again.
    std::vector<UTF32> mUTF32;
    TextLayoutOutput mLayout;
    std::vector<GlyphDrawData> mGlyphs;
    std::vector<LaidOutString> mLaidOut;
    uint64_t mUseCount = 0;
    Matrix mTransform;
    Matrix mViewProjection;
    Size mViewPixelSize;
    RefPtr<Font> mFont;
    bool mStateModified = false;
};

}  // namespace detail
}  // namespace zv
