#pragma once

#include "Base/CacheManager.h"
#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/TextLayoutEngine.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zv {

class GraphicsManager;
class Texture2D;
struct TextLayoutOutput;

namespace Driver {
class ITexture;
}

namespace Internal {

// Where a character sits in its atlas.
struct GlyphAtlasSlot
{
    int StrokeOffset = 0;
    // Texels of the atlas.
    Rect SourceRect;
};

// A character held by an atlas: its cell and the size of its glyph there.
struct CachedGlyphInfo
{
    int Index = 0;
    Size GlyphSize;
};

// The glyph atlas of one font description: an RGBA texture of equal cells,
// one rendered character each, taken row by row from the top left. The
// texture starts with one cell and doubles its columns, then its rows, as
// glyphs arrive, up to the rows of cells the description can have; a grown
// texture takes the cells drawn so far along, at the same places, and what
// was recorded before still draws from the old texture. The atlas charges
// its texture and the texture's CPU copy to the cache that parks it. It
// never evicts on its own: when its last cell is taken it asks the caller
// to draw what it batched and Clear it. Main thread only; the texture's
// copies travel as rendering commands.
class FontGlyphTextureCache : public CacheableRefObject<RefObject>
{
public:
    static constexpr int MaxCacheGlyphs = 2048;
    // Cells per row the atlas aims for: int(sqrt(2048) + 1).
    static constexpr int GlyphsPerRow = 46;
    // Larger textures are not safe on every device the engine runs on.
    static constexpr int MaxTextureSide = 4096;

    FontGlyphTextureCache();
    ~FontGlyphTextureCache() override;
    FontGlyphTextureCache(const FontGlyphTextureCache&) = delete;
    FontGlyphTextureCache& operator=(const FontGlyphTextureCache&) = delete;

    // A null manager or font is a zv::ArgumentException. The atlas lays out
    // and renders with a copy of the font: the font may change later, and
    // other fonts of its description share the atlas.
    void Initialize(GraphicsManager* manager, Font* font);
    // The character's rectangle, its glyph copied in when new. flushRequested
    // is set when that took the last free cell: the caller draws what it
    // holds and calls Clear before the next lookup. A new character with no
    // cell left is a zv::InvalidOperationException.
    void LookupGlyph(UTF32 ch, GlyphAtlasSlot* slot, bool* flushRequested);
    // Forgets every character and frees every cell; what was recorded
    // before still draws from the old cells.
    void Clear();
    void ClearIndexUsedFlags();
    // Counts the Clear and ClearIndexUsedFlags calls: a rectangle looked up
    // holds its character while the count stays.
    uint64_t GetGeneration() const { return mGeneration; }

    Driver::ITexture* GetGlyphsTexture() const;
    Texture2D* GetTexture() const { return mGlyphsTexture.Get(); }
    // The device texture's real size.
    Size GetGlyphsTextureSize() const;
    // The texture when every row of cells is in use.
    Size GetFullTextureSize() const;
    TextLayoutEngine* GetTextLayoutEngine() { return &mLayoutEngine; }
    Font* GetFont() const { return mFont.Get(); }
    const Size& GetCellSize() const { return mGlyphMaxBitmapSize; }
    int GetGlyphsPerRow() const { return mGlyphsPerRow; }
    int GetCapacity() const { return mMaxCacheGlyphs; }
    int GetCachedGlyphCount() const { return static_cast<int>(mCachedGlyphInfoMap.size()); }
    void Measure(const UTF32* text, int length, TextLayoutOutput* output);

private:
    Rect CellRect(int index, const Size& glyphSize) const;
    void CopyGlyph(Bitmap* glyph, const Rect& cell);
    void ResetCells();
    // Grows the texture until it holds the cell.
    void ReserveCell(int index);
    void ResizeTexture(int columns, int rows);
    // Copies the cells drawn so far into a grown texture, at their places.
    void CopyDrawnCells(Texture2D* target);

    GraphicsManager* mManager = nullptr;
    RefPtr<Font> mFont;
    int mMaxCacheGlyphs = MaxCacheGlyphs;
    Size mGlyphMaxBitmapSize;
    int mGlyphsPerRow = GlyphsPerRow;
    int mMaxRows = 1;
    // The texture's extent in cells.
    int mTextureColumns = 0;
    int mTextureRows = 0;
    // The top is the next cell to take.
    std::vector<int> mFreeIndices;
    std::map<UTF32, CachedGlyphInfo> mCachedGlyphInfoMap;
    std::vector<bool> mIndexUsedFlags;
    int mUsedCount = 0;
    uint64_t mGeneration = 0;
    RefPtr<Texture2D> mGlyphsTexture;
    TextLayoutEngine mLayoutEngine;
};

}  // namespace Internal
}  // namespace zv
