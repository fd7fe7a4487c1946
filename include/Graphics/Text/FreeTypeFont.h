#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/FontManager.h"

#include <cstdint>
#include <unordered_map>

struct FT_FaceRec_;
struct FT_GlyphRec_;
struct FT_SizeRec_;
struct FT_StrokerRec_;
struct FTC_NodeRec_;

namespace zv {

// A font whose glyphs FreeType renders from TrueType/OpenType data through
// the font manager's caches. The face and size are looked up again before
// each use, since the cache may have discarded them since the last one.
class FreeTypeFont : public Font
{
public:
    static constexpr int DefaultSize = 16;
    // FreeType's largest pixel size.
    static constexpr int MaxSize = 0xFFFF;

    // One reference on the manager for the font's life.
    explicit FreeTypeFont(FontManager* manager);
    ~FreeTypeFont() override;

    // A font of the engine's font manager; zv::InvalidOperationException
    // while there is none.
    static RefPtr<Font> Create();

    void SetName(const String& family) override;
    const String& GetName() const override { return mFamily; }
    void SetSize(int size) override;
    int GetSize() const override { return mSize; }
    void SetBold(bool enabled) override;
    bool IsBold() const override { return mBold; }
    void SetItalic(bool enabled) override;
    bool IsItalic() const override { return mItalic; }
    void SetAntiAlias(bool enabled) override;
    bool IsAntiAlias() const override { return mAntiAlias; }
    Font* Copy() const override;
    int GetLineHeight() override;
    GlyphPlacement* LookupGlyphData(UTF32 ch, int strokeSize, GlyphPlacement* previous) override;
    GlyphBitmapSet* LookupGlyphBitmap(UTF32 ch, int strokeSize) override;
    FontManager* GetManager() const override { return mManager.Get(); }

    // The description's id: family hash + size + 100 bold + 1000 italic +
    // 10000 anti-alias, as of the last update.
    uint32_t GetFaceId() const { return mFaceId; }

    // The cache is about to free every glyph: the one this font holds for
    // its last bitmap lookup is forgotten, and the bitmaps with it.
    void DropHeldGlyph();

private:
    void UpdateFont();
    FT_FaceRec_* AcquireFace();
    void UpdateFontMetrics(FT_FaceRec_* face);
    void SetStrokeSize(int strokeSize);
    int32_t GetLoadFlags() const;
    unsigned int LookupGlyphIndex(UTF32 ch);
    // zv::InvalidFormatException for a glyph far larger than the font.
    void CheckGlyphExtent(unsigned int glyphIndex);
    // With a node, the cache keeps the glyph until the node is released.
    FT_GlyphRec_* LookupCachedGlyph(unsigned int glyphIndex, FTC_NodeRec_** node = nullptr);
    FT_GlyphRec_* RenderCoverage(FT_GlyphRec_* cached) const;
    FT_GlyphRec_* RenderStroke(FT_GlyphRec_* cached) const;
    void ReleaseGlyphCopies();
    void ReleaseHeldGlyph();
    void ForgetMetrics();

    RefPtr<FontManager> mManager;
    String mFamily;
    int mSize = DefaultSize;
    bool mBold = false;
    bool mItalic = false;
    bool mAntiAlias = false;
    int mStrokeSize = 0;
    bool mModified = false;
    bool mUpdated = false;
    uint32_t mFaceId = 0;
    void* mCacheFaceId = nullptr;
    FT_SizeRec_* mFaceSize = nullptr;
    int mCharmapIndex = 0;
    FT_StrokerRec_* mStroker = nullptr;
    int32_t mLoadFlags = 0;
    int mLineHeight = 0;
    // What laying out a character needs from its loaded glyph, per
    // character and stroke size, so that layouts of text already seen load
    // and render nothing; forgotten when the description changes.
    struct GlyphMetrics
    {
        unsigned int GlyphIndex = 0;
        int Left = 0;
        int Top = 0;
        Size GlyphSize;
        int Advance = 0;
    };
    std::unordered_map<uint64_t, GlyphMetrics> mGlyphMetrics;
    // Kerning in pixels per pair of glyph indices.
    std::unordered_map<uint64_t, int> mKernings;
    bool mHasKerning = false;
    int mBaseline = 0;
    GlyphPlacement mPlacement;
    GlyphBitmapSet mBitmaps;
    // The cache's glyph of the last bitmap lookup, held so that a rendered
    // bitmap is handed out as the cache keeps it, without a copy.
    FTC_NodeRec_* mHeldNode = nullptr;
    // Known to the manager as a font that holds glyphs.
    bool mGlyphHolder = false;
    FT_GlyphRec_* mCoverageCopy = nullptr;
    FT_GlyphRec_* mStrokeCopy = nullptr;
    RefPtr<Bitmap> mCoverageBitmap;
    RefPtr<Bitmap> mStrokeBitmap;
};

}  // namespace zv
