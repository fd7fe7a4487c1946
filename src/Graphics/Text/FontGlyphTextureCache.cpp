#include "Graphics/Text/FontGlyphTextureCache.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Texture2D.h"

#include <algorithm>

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
    mManager = manager;
    mFont = font;
    mLayoutEngine.SetFont(font);

    // The cells are square with the line height as side, but the texture
    // stays within what every device can hold: a large font gets fewer
    // cells.
    const Size glyphMax = font->GetGlyphMaxSize();
    const int cellWidth = std::clamp(glyphMax.width, 1, MaxTextureSide);
    const int cellHeight = std::clamp(glyphMax.height, 1, MaxTextureSide);
    mGlyphMaxBitmapSize = Size(cellWidth, cellHeight);
    const int lineHeight = std::clamp(font->GetLineHeight(), 1, MaxTextureSide);
    const int side = std::min(lineHeight * GlyphsPerRow, MaxTextureSide);
    mGlyphsPerRow = std::max(1, std::min(GlyphsPerRow, side / cellWidth));
    const int rows = std::max(1, side / cellHeight);
    mMaxCacheGlyphs = std::min(MaxCacheGlyphs, mGlyphsPerRow * rows);

    auto texture = NewObject<Texture2D>();
    texture->Initialize(manager, Size(side, side), TextureFormat::R8G8B8A8, 1);
    mGlyphsTexture = texture;
    ResetCells();
}

void FontGlyphTextureCache::ResetCells()
{
    // Pushed 0 upwards, so the last cell is taken first.
    mFreeIndices.clear();
    mFreeIndices.reserve(static_cast<size_t>(mMaxCacheGlyphs));
    for (int i = 0; i < mMaxCacheGlyphs; ++i) {
        mFreeIndices.push_back(i);
    }
    mCachedGlyphInfoMap.clear();
    mIndexUsedFlags.assign(static_cast<size_t>(mMaxCacheGlyphs), false);
    mUsedCount = 0;
}

void FontGlyphTextureCache::Clear()
{
    ResetCells();
}

void FontGlyphTextureCache::ClearIndexUsedFlags()
{
    std::fill(mIndexUsedFlags.begin(), mIndexUsedFlags.end(), false);
    mUsedCount = 0;
}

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
        glyphSize.width = std::clamp(glyphSize.width, 0, std::max(0, mGlyphMaxBitmapSize.width - strokeOffset));
        glyphSize.height = std::clamp(glyphSize.height, 0, std::max(0, mGlyphMaxBitmapSize.height - strokeOffset));
        index = mFreeIndices.back();
        mFreeIndices.pop_back();
        mCachedGlyphInfoMap[ch] = CachedGlyphInfo{index, glyphSize};
        slot->StrokeOffset = strokeOffset;
        slot->SourceRect = CellRect(index, glyphSize);
        if (coverage != nullptr && glyphSize.width > 0 && glyphSize.height > 0) {
            CopyGlyph(coverage, Rect(slot->SourceRect.x + strokeOffset, slot->SourceRect.y + strokeOffset,
                                     glyphSize.width, glyphSize.height));
        }
    }
    if (!mIndexUsedFlags[static_cast<size_t>(index)]) {
        mIndexUsedFlags[static_cast<size_t>(index)] = true;
        ++mUsedCount;
    }
    *flushRequested = false;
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

void FontGlyphTextureCache::Measure(const UTF32* text, int length, TextLayoutOutput* output)
{
    mLayoutEngine.Layout(text, length, TextLayoutEngine::All, output);
}

}  // namespace zv::Internal
