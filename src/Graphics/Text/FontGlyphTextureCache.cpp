/*
 * Keeps the glyph images of one font in a texture divided into equal cells, and maps characters to
 * cells. LookupGlyph answers from the map or takes a free cell, lets the texture grow to hold it,
 * and copies the glyph's coverage image in. Initialize must come first. A lookup that completes
 * the use of all cells asks its caller for a flush, and once no cell is free, Clear must run
 * before a new character can be added.
 */
#include "Graphics/Text/FontGlyphTextureCache.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ScopedTextureLock.h"
#include "Graphics/Texture2D.h"

#include <algorithm>
#include <cstdint>

namespace zv::Internal {

FontGlyphTextureCache::FontGlyphTextureCache() = default;

FontGlyphTextureCache::~FontGlyphTextureCache()
{
    mLayoutEngine.SetFont(nullptr);
}

void FontGlyphTextureCache::Initialize(GraphicsManager* manager, Font* font)
{
    if (manager == nullptr || font == nullptr) {
        ZV_THROW(ArgumentException("An atlas needs a graphics manager and a font."));
    }
    // The atlas looks glyphs up in its own copy of the font, not in the caller's object.
    RefPtr<Font> copy(font->Copy(), false);
    if (copy.IsNull()) {
        ZV_THROW(InvalidOperationException("The font gave no copy for its atlas."));
    }
    mManager = manager;
    mFont = copy;
    mLayoutEngine.SetFont(mFont.Get());

    // The cells are square with the line height as side, but the texture
    // stays within what every device can hold: a large font gets fewer
    // cells.
    const Size glyphMax = mFont->GetGlyphMaxSize();
    const int cellWidth = std::clamp(glyphMax.width, 1, MaxTextureSide);
    const int cellHeight = std::clamp(glyphMax.height, 1, MaxTextureSide);
    mGlyphMaxBitmapSize = Size(cellWidth, cellHeight);
    // If side comes to 320 and a cell is 40 by 32, at most 8 columns and 10 rows fit, and the two
    // constants may lower the number of columns and cells further. Each value is at least 1, so
    // the divisions by mGlyphsPerRow stay valid.
    const int lineHeight = std::clamp(mFont->GetLineHeight(), 1, MaxTextureSide);
    const int side = std::min(lineHeight * GlyphsPerRow, MaxTextureSide);
    mGlyphsPerRow = std::max(1, std::min(GlyphsPerRow, side / cellWidth));
    const int rows = std::max(1, side / cellHeight);
    mMaxCacheGlyphs = std::min(MaxCacheGlyphs, mGlyphsPerRow * rows);
    // Rounded up, so a partly filled last row counts: 60 cells in rows of 8 need 8 rows.
    mMaxRows = (mMaxCacheGlyphs + mGlyphsPerRow - 1) / mGlyphsPerRow;

    ResetCells();
    // The texture starts with a single cell and grows through ReserveCell as cells are taken.
    ResizeTexture(1, 1);
}

void FontGlyphTextureCache::ResetCells()
{
    // Pushed from the last cell down, so cell 0 is taken first.
    mFreeIndices.clear();
    mFreeIndices.reserve(static_cast<size_t>(mMaxCacheGlyphs));
    for (int i = mMaxCacheGlyphs - 1; i >= 0; --i) {
        mFreeIndices.push_back(i);
    }
    mCachedGlyphInfoMap.clear();
    mIndexUsedFlags.assign(static_cast<size_t>(mMaxCacheGlyphs), false);
    mUsedCount = 0;
}

// Frees all cells but keeps the texture's size and pixels; old images stay until new glyphs are
// copied over them.
void FontGlyphTextureCache::Clear()
{
    ResetCells();
    ++mGeneration;
}

// Starts a new round of counting used cells. The map and the free list stay, so cached characters
// are still found.
void FontGlyphTextureCache::ClearIndexUsedFlags()
{
    ++mGeneration;
    std::fill(mIndexUsedFlags.begin(), mIndexUsedFlags.end(), false);
    mUsedCount = 0;
}

// Makes sure the texture covers a cell. Cells are handed out in rising order, so a cell beyond the
// first row needs the full width. With 8 per row, cell 2 needs 3 columns and 1 row, while cell 8
// needs 8 columns and 2 rows.
void FontGlyphTextureCache::ReserveCell(int index)
{
    const int column = index % mGlyphsPerRow;
    const int row = index / mGlyphsPerRow;
    const int columns = row > 0 ? mGlyphsPerRow : column + 1;
    if (columns <= mTextureColumns && row < mTextureRows) {
        return;
    }
    // Growing at least twofold keeps the number of copies low, and the limit caps it. From 3
    // columns, a need for 4 gives 6.
    const auto grow = [](int current, int needed, int limit) {
        return needed <= current ? current : std::min(limit, std::max(needed, current * 2));
    };
    ResizeTexture(grow(mTextureColumns, columns, mGlyphsPerRow), grow(mTextureRows, row + 1, mMaxRows));
}

// The new texture is created and filled before it replaces the old one, because the drawn cells
// are copied from the old. A cell's pixel position depends on mGlyphsPerRow and not on the current
// column count, so rectangles given out earlier still point at the same glyphs.
void FontGlyphTextureCache::ResizeTexture(int columns, int rows)
{
    const Size size(columns * mGlyphMaxBitmapSize.width, rows * mGlyphMaxBitmapSize.height);
    auto texture = NewObject<Texture2D>();
    texture->Initialize(mManager, size, TextureFormat::R8G8B8A8, 1);
    if (!mGlyphsTexture.IsNull()) {
        CopyDrawnCells(texture.Get());
    }
    mGlyphsTexture = texture;
    mTextureColumns = columns;
    mTextureRows = rows;
    // The texture and its CPU copy.
    const Size real = texture->GetRealSize();
    // Four bytes per pixel, summed in 64 bits and capped to fit the 32-bit field. Two areas of 256
    // by 64 give 131072.
    const uint64_t bytes =
        (static_cast<uint64_t>(size.width) * size.height + static_cast<uint64_t>(real.width) * real.height) * 4;
    GetCacheObjectInfo().memorySize = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

void FontGlyphTextureCache::CopyDrawnCells(Texture2D* target)
{
    // The CPU copy holds what was drawn when commands are recorded; without
    // a rendering thread the device texture does.
    if (mManager->IsThreaded()) {
        target->Blt(0, 0, mGlyphsTexture->GetPrimarySurface());
        return;
    }
    const Size size = mGlyphsTexture->GetSize();
    Bitmap pixels(size, PixelFormat::R8G8B8A8);
    {
        // The lock ends with this block, before the pixels are drawn to the target.
        ScopedTextureLock lock(mGlyphsTexture.Get());
        const Bitmap* locked = lock.GetBitmap();
        if (locked == nullptr) {
            ZV_THROW(InvalidOperationException("The glyph atlas's texture cannot be read."));
        }
        // Row by row: device rows may be longer than the texture's.
        const size_t rowBytes = static_cast<size_t>(std::min(size.width, locked->GetSize().width)) * 4;
        const int height = std::min(size.height, locked->GetSize().height);
        for (int y = 0; y < height; ++y) {
            const size_t row = static_cast<size_t>(y);
            Bitmap::ConvertPixelFormat(locked->GetBitmapBuffer().GetConstData() + locked->GetRowByteCount() * row,
                                       rowBytes, locked->GetPixelFormat(),
                                       pixels.GetBitmapBuffer().GetData() + pixels.GetRowByteCount() * row, rowBytes,
                                       PixelFormat::R8G8B8A8);
        }
    }
    target->Blt(0, 0, &pixels);
}

Size FontGlyphTextureCache::GetFullTextureSize() const
{
    return Size(mGlyphsPerRow * mGlyphMaxBitmapSize.width, mMaxRows * mGlyphMaxBitmapSize.height);
}

// With cells of 40 by 32 and 8 per row, index 10 is column 2 of row 1, so the rectangle starts at
// (80, 32). Its size is the glyph's, not the cell's.
Rect FontGlyphTextureCache::CellRect(int index, const Size& glyphSize) const
{
    return Rect((index % mGlyphsPerRow) * mGlyphMaxBitmapSize.width,
                (index / mGlyphsPerRow) * mGlyphMaxBitmapSize.height, glyphSize.width, glyphSize.height);
}

void FontGlyphTextureCache::LookupGlyph(UTF32 ch, GlyphAtlasSlot* slot, bool* flushRequested)
{
    if (slot == nullptr || flushRequested == nullptr) {
        ZV_THROW(ArgumentException("A glyph lookup needs its two outputs."));
    }
    if (mGlyphsTexture.IsNull()) {
        ZV_THROW(InvalidOperationException("The glyph atlas is not initialised."));
    }
    int index;
    auto found = mCachedGlyphInfoMap.find(ch);
    if (found != mCachedGlyphInfoMap.end()) {
        index = found->second.Index;
        slot->StrokeOffset = 0;
        slot->SourceRect = CellRect(index, found->second.GlyphSize);
    } else {
        if (mFreeIndices.empty()) {
            ZV_THROW(InvalidOperationException("The glyph atlas is full; it must be cleared first."));
        }
        GlyphBitmapSet* bitmaps = mFont->LookupGlyphBitmap(ch, 0);
        Bitmap* coverage = bitmaps != nullptr ? bitmaps->CoverageBitmap : nullptr;
        const int strokeOffset = bitmaps != nullptr ? bitmaps->StrokeOffset : 0;
        // A glyph larger than its cell keeps to it, or it would overwrite
        // its neighbours.
        Size glyphSize = coverage != nullptr ? coverage->GetSize() : Size(0, 0);
        // The image is placed strokeOffset pixels into the cell, so that much less room is left: a
        // cell 40 wide with an offset of 2 takes at most 38. A character without an image gets
        // size 0, yet still occupies a cell and a map entry, so it is not looked up in the font
        // again.
        glyphSize.width = std::clamp(glyphSize.width, 0, std::max(0, mGlyphMaxBitmapSize.width - strokeOffset));
        glyphSize.height = std::clamp(glyphSize.height, 0, std::max(0, mGlyphMaxBitmapSize.height - strokeOffset));
        index = mFreeIndices.back();
        // Growing the texture may throw, so it comes before the cell leaves the free list and the
        // character enters the map.
        ReserveCell(index);
        mFreeIndices.pop_back();
        mCachedGlyphInfoMap[ch] = CachedGlyphInfo{index, glyphSize};
        slot->StrokeOffset = strokeOffset;
        slot->SourceRect = CellRect(index, glyphSize);
        if (coverage != nullptr && glyphSize.width > 0 && glyphSize.height > 0) {
            CopyGlyph(coverage, Rect(slot->SourceRect.x + strokeOffset, slot->SourceRect.y + strokeOffset,
                                     glyphSize.width, glyphSize.height));
        }
    }
    // A cell counts once per round, however often its character is looked up.
    if (!mIndexUsedFlags[static_cast<size_t>(index)]) {
        mIndexUsedFlags[static_cast<size_t>(index)] = true;
        ++mUsedCount;
    }
    *flushRequested = false;
    // With 3 cells, the lookups A, B, A, C request a flush at C, the first moment all three are in
    // use. The slot is already filled in by then.
    if (mUsedCount == mMaxCacheGlyphs) {
        ClearIndexUsedFlags();
        *flushRequested = true;
    }
}

void FontGlyphTextureCache::CopyGlyph(Bitmap* glyph, const Rect& cell)
{
    if (glyph->GetSize() == cell.GetSize()) {
        mGlyphsTexture->Blt(cell.x, cell.y, glyph);
        return;
    }
    // A glyph larger than its space goes through a temporary bitmap of that size, which keeps its
    // top left part.
    Bitmap clipped(cell.GetSize(), PixelFormat::R8G8B8A8);
    clipped.BitBlt(0, 0, glyph, Rect(0, 0, cell.width, cell.height), Color::White, false);
    mGlyphsTexture->Blt(cell.x, cell.y, &clipped);
}

Driver::ITexture* FontGlyphTextureCache::GetGlyphsTexture() const
{
    return mGlyphsTexture.IsNull() ? nullptr : mGlyphsTexture->GetDeviceObject();
}

Size FontGlyphTextureCache::GetGlyphsTextureSize() const
{
    return mGlyphsTexture.IsNull() ? Size(0, 0) : mGlyphsTexture->GetRealSize();
}

// The layout engine holds the same font copy that the glyph images come from.
void FontGlyphTextureCache::Measure(const UTF32* text, int length, TextLayoutOutput* output)
{
    mLayoutEngine.Layout(text, length, TextLayoutEngine::All, output);
}

}  // namespace zv::Internal
