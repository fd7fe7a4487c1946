/*
 * Measures and renders single characters of one font description through FreeType and its cache
 * manager. The setters only record values; UpdateFont, run at the start of each lookup, opens the
 * face and recomputes what depends on it. LookupGlyphData places a character on a pen line and
 * keeps its metrics per stroke size, while LookupGlyphBitmap hands out pixels, borrowed from a
 * held cache node or from copies the font owns. Both depend on the current stroke size and load
 * flags, so these are set before any glyph is fetched. Faces and sizes belong to the cache and are
 * asked for again before each use.
 */
#include "Graphics/Text/FreeTypeFont.h"

#include "Base/Exception.h"
#include "Base/Hash.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zv {
namespace {

// 26.6 units.
constexpr FT_Pos BoldStrength = 50;
// How many ems a glyph may reach across or down. A damaged font can give a
// glyph of a few points an outline thousands of pixels wide, whose bitmap
// alone would take gigabytes; such a glyph is refused before it is rendered.
constexpr FT_Pos MaxGlyphEms = 16;

// Lets a unique_ptr free glyphs the way FreeType requires, so a copy is also freed when a later
// step throws.
struct GlyphDeleter
{
    void operator()(FT_GlyphRec_* glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

// The copy belongs to the caller and no longer depends on the cache entry it was made from.
GlyphPtr CopyGlyph(FT_Glyph source)
{
    FT_Glyph copy = nullptr;
    const FT_Error error = FT_Glyph_Copy(source, &copy);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_Glyph_Copy : %d\n", error));
    }
    return GlyphPtr(copy);
}

void ToBitmap(GlyphPtr& glyph, FT_Render_Mode mode)
{
    // FreeType overwrites this handle only on success. When it fails, the source glyph is
    // untouched and still owned by the caller's pointer, which frees it as the exception unwinds.
    FT_Glyph converted = glyph.get();
    const FT_Error error = FT_Glyph_To_Bitmap(&converted, mode, nullptr, 1);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_Glyph_To_Bitmap : %d\n", error));
    }
    // On success FreeType destroyed the outline and made a new glyph.
    glyph.release();
    // A glyph that was a bitmap already comes back as the same pointer; the release before this
    // reset keeps it from being freed here.
    glyph.reset(converted);
}

// The casts to FT_OutlineGlyph and the outline functions need this format; a bitmap glyph read
// that way would be misinterpreted memory.
void CheckOutline(FT_Glyph glyph)
{
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        ZV_THROW(InvalidOperationException("glyph->format != FT_GLYPH_FORMAT_OUTLINE"));
    }
}

// The size of a rendered glyph's bitmap. A bitmap without pixels (an
// outline of no width or no height) keeps no rows either.
Size RenderedSize(FT_Glyph glyph)
{
    // The cast holds only for a glyph in bitmap format, so an outline has to go through ToBitmap
    // first.
    const FT_Bitmap& source = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
    const Size size(static_cast<int>(source.width), static_cast<int>(source.rows));
    if (size.width == 0 || size.height == 0 || source.buffer == nullptr) {
        // The width is kept but the height is zero, so callers need to test the height alone to
        // find a glyph without pixels.
        return Size(size.width, 0);
    }
    return size;
}

// A character's entry among the measured glyphs: one per stroke size.
uint64_t MetricsKey(int strokeSize, UTF32 ch)
{
    // The stroke size fills the upper 32 bits and the character the lower: stroke 2 with character
    // 0x41 gives 0x0000000200000041.
    return (static_cast<uint64_t>(static_cast<uint32_t>(strokeSize)) << 32) | ch;
}

// Points the bitmap (made when there is none) at FreeType's pixel rows, at
// their pitch; a negative pitch means the rows run bottom-up.
void PointBitmap(FT_Glyph glyph, RefPtr<Bitmap>& bitmap)
{
    // The pixels stay FreeType's, so the glyph has to outlive every use of the bitmap that points
    // at it.
    const FT_Bitmap& source = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
    PixelFormat format;
    switch (source.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        format = PixelFormat::A1;
        break;
    case FT_PIXEL_MODE_GRAY:
        format = PixelFormat::A8;
        break;
    default:
        ZV_THROW(InvalidOperationException("Invalid pixel format."));
    }
    if (bitmap.IsNull()) {
        bitmap = RefPtr<Bitmap>(new Bitmap(), false);
    }
    const Size size = RenderedSize(glyph);
    if (size.height == 0) {
        bitmap->Borrow(nullptr, size, format, 0);
        return;
    }
    // The direction goes in as a separate flag: a pitch of -8 becomes a row length of 8 bytes with
    // bottom-up set.
    bitmap->Borrow(source.buffer, size, format, std::abs(source.pitch), source.pitch < 0);
}

}  // namespace

// One stroker serves the font for its whole life; RenderStroke sets its radius anew for each
// glyph.
FreeTypeFont::FreeTypeFont(FontManager* manager) : mManager(manager, true)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager"));
    }
    manager->CheckActive();
    const FT_Error error = FT_Stroker_New(manager->GetLibraryHandle(), &mStroker);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_Stroker_New : %d\n", error));
    }
}

FreeTypeFont::~FreeTypeFont()
{
    // The manager reference is a member and outlives this body, which matters because giving back
    // the held node needs its cache manager.
    mManager->ReleaseFaceId(mCacheFaceId);
    ReleaseGlyphCopies();
    ReleaseHeldGlyph();
    if (mGlyphHolder) {
        mManager->RemoveGlyphHolder(this);
    }
    FT_Stroker_Done(mStroker);
}

RefPtr<Font> FreeTypeFont::Create()
{
    FontManager* manager = FontManager::GetInstance();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("there is no font manager"));
    }
    return RefPtr<Font>(new FreeTypeFont(manager), false);
}

// Like the other setters, this opens nothing: the change takes effect at the next UpdateFont, so
// several changes in a row cost one set-up.
void FreeTypeFont::SetName(const String& family)
{
    mFamily = family;
    mModified = true;
}

void FreeTypeFont::SetSize(int size)
{
    // Checked before anything is stored, so a refused size leaves the font as it was.
    if (size < 1 || size > MaxSize) {
        ZV_THROW(ArgumentException("size %d", size));
    }
    mSize = size;
    mModified = true;
}

void FreeTypeFont::SetBold(bool enabled)
{
    mBold = enabled;
    mModified = true;
}

void FreeTypeFont::SetItalic(bool enabled)
{
    mItalic = enabled;
    mModified = true;
}

void FreeTypeFont::SetAntiAlias(bool enabled)
{
    mAntiAlias = enabled;
    mModified = true;
}

// Only the description is copied. Stroke size, metrics and glyphs are not, and the copy sets
// itself up at its first lookup.
Font* FreeTypeFont::Copy() const
{
    auto* font = new FreeTypeFont(mManager.Get());
    font->mFamily = mFamily;
    font->mSize = mSize;
    font->mBold = mBold;
    font->mItalic = mItalic;
    font->mAntiAlias = mAntiAlias;
    font->mModified = true;
    return font;
}

int FreeTypeFont::GetLineHeight()
{
    // The height comes from the face's tables, so the face must match the current description
    // first.
    UpdateFont();
    return mLineHeight;
}

int32_t FreeTypeFont::GetLoadFlags() const
{
    // Stroking and emboldening need an outline, so embedded bitmaps are refused and nothing is
    // rendered at load. A plain font lets FreeType render at once, and the image cache then holds
    // finished bitmaps.
    int32_t flags = (mStrokeSize > 0 || mBold) ? FT_LOAD_NO_BITMAP : FT_LOAD_RENDER;
    if (!mAntiAlias) {
        flags |= FT_LOAD_MONOCHROME;
    }
    return flags;
}

// Leaves mModified alone: the face stays the same and the metrics are keyed by stroke size. Only
// the load flags depend on it, and they select the image cache's entry.
void FreeTypeFont::SetStrokeSize(int strokeSize)
{
    if (strokeSize != mStrokeSize) {
        mStrokeSize = strokeSize;
        mLoadFlags = GetLoadFlags();
    }
}

void FreeTypeFont::UpdateFont()
{
    // Checked even when nothing has changed, because every lookup goes on to use the manager's
    // caches.
    mManager->CheckActive();
    if (!mModified && mUpdated) {
        return;
    }
    // Each attribute adds its own amount to the hash of the name: size 12, bold and anti-aliased
    // adds 12 + 100 + 10000 = 10112.
    mFaceId = Hash::CalcHash(mFamily.c_str()) + static_cast<uint32_t>(mSize) + 100u * (mBold ? 1u : 0u) +
              1000u * (mItalic ? 1u : 0u) + 10000u * (mAntiAlias ? 1u : 0u);
    // The new id is acquired before the old one is given up, so if this throws, mCacheFaceId still
    // names the former face.
    void* faceId = mManager->AcquireFaceId(mFamily, mFaceId);
    mManager->ReleaseFaceId(mCacheFaceId);
    mCacheFaceId = faceId;
    FT_Face face = AcquireFace();
    // The character map cache takes the map by index, so the index of the face's current map is
    // kept for LookupGlyphIndex.
    mCharmapIndex = FT_Get_Charmap_Index(face->charmap);
    mLineHeight = static_cast<int>(mFaceSize->metrics.height >> 6);
    if (!FT_IS_SCALABLE(face)) {
        ZV_THROW(NotImplementedException());
    }
    UpdateFontMetrics(face);
    // From here on nothing rendered or measured for the former description may answer for the new
    // one.
    ReleaseGlyphCopies();
    ReleaseHeldGlyph();
    ForgetMetrics();
    mHasKerning = FT_HAS_KERNING(face);
    // The descender is negative, so this is the line height less the part below the baseline:
    // height 2300, descender -500, 20 pixels per em and 2000 units per em give 1800 * 20 / 2000 =
    // 18. UpdateFontMetrics has already refused a zero units_per_EM, and the 64-bit product cannot
    // overflow.
    mBaseline = static_cast<int>((static_cast<int64_t>(face->height) + face->descender) *
                                 mFaceSize->metrics.y_ppem / face->units_per_EM);
    mLoadFlags = GetLoadFlags();
    // Set only after every step above has succeeded; after a throw the next call does the whole
    // set-up again.
    mModified = false;
    mUpdated = true;
}

// Returns a face the cache owns and may close at a later lookup, so callers fetch it again instead
// of keeping it. It also refreshes mFaceSize, which has the same limit.
FT_FaceRec_* FreeTypeFont::AcquireFace()
{
    FTC_Manager cache = mManager->GetFaceCacheManager();
    FT_Face face = nullptr;
    FT_Error error = FTC_Manager_LookupFace(cache, mCacheFaceId, &face);
    // Asked before the error code is looked at, so that a fault the manager holds is raised in
    // place of the general FreeType error.
    mManager->RethrowRequesterFault();
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FTC_Manager_LookupFace : %d\n", error));
    }
    // The face may be new since the last use: the slant goes with it.
    if (mItalic) {
        // The matrix is in 16.16 units: 0x5800 is 0.34375, so a point 32 pixels above the baseline
        // moves 11 pixels to the right.
        FT_Matrix shear = {0x10000, 0x5800, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        // The face is shared through the cache, so an upright font has to clear a slant that may
        // still be set on it.
        FT_Set_Transform(face, nullptr, nullptr);
    }
    FTC_ScalerRec scaler = {};
    scaler.face_id = mCacheFaceId;
    scaler.width = 0;
    // With pixel at 0 the height is in 1/64 point, and at 72 dpi a point is one pixel: size 12
    // gives 768, which is 12 pixels. A width of 0 means the same as the height.
    scaler.height = static_cast<FT_UInt>(mSize) * 64;
    scaler.pixel = 0;
    scaler.x_res = 72;
    scaler.y_res = 72;
    FT_Size size = nullptr;
    error = FTC_Manager_LookupSize(cache, &scaler, &size);
    mManager->RethrowRequesterFault();
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FTC_Manager_LookupSize : %d\n", error));
    }
    mFaceSize = size;
    return size->face;
}

void FreeTypeFont::UpdateFontMetrics(FT_FaceRec_* face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Both tables are needed, so a font that lacks either is refused; the zero check also covers
    // the division in UpdateFont.
    if (os2 == nullptr || hhea == nullptr || face->units_per_EM == 0) {
        ZV_THROW(InvalidFormatException());
    }
    const FT_Fixed yScale = mFaceSize->metrics.y_scale;
    // FT_MulFix turns font units into 1/64 pixels, and adding 32 before the shift rounds to the
    // nearest pixel: 100 gives 132 >> 6 = 2, and 90 gives 122 >> 6 = 1.
    const auto round = [yScale](FT_Long value) { return static_cast<int>((FT_MulFix(value, yScale) + 32) >> 6); };
    const FT_Long winSum = static_cast<FT_Long>(os2->usWinAscent) + static_cast<FT_Long>(os2->usWinDescent);
    const int winAscent = round(os2->usWinAscent);
    const int winDescent = round(os2->usWinDescent);
    // Example with 1000 units per em at 20 pixels, win ascent 900 and descent 300, hhea 800 and
    // -200 with a gap of 250: the ascent is 18, the descent 6, this leading 200 units or 4 pixels,
    // the external one 250 + 1000 - 1200 = 50 units or 1 pixel, and the line height 29.
    const int internalLeading = round(winSum - face->units_per_EM);
    const int externalLeading =
        std::max(0, round(static_cast<FT_Long>(hhea->Line_Gap) + (hhea->Ascender - hhea->Descender) - winSum));
    mLineHeight = internalLeading + winAscent + winDescent + externalLeading;
}

unsigned int FreeTypeFont::LookupGlyphIndex(UTF32 ch)
{
    // A character the font lacks gives index 0, the missing-glyph index. That is no error here,
    // and the lookup goes on with that glyph.
    const FT_UInt index =
        FTC_CMapCache_Lookup(mManager->GetCharMapCache(), mCacheFaceId, mCharmapIndex, static_cast<FT_UInt32>(ch));
    mManager->RethrowRequesterFault();
    return index;
}

// Without a node the glyph is only good until the next cache lookup, so it must be copied at once.
// With one, the caller owns a reference and has to give it back through FTC_Node_Unref.
FT_GlyphRec_* FreeTypeFont::LookupCachedGlyph(unsigned int glyphIndex, FTC_NodeRec_** node)
{
    FTC_ImageTypeRec imageType = {};
    imageType.face_id = mCacheFaceId;
    imageType.width = 0;
    imageType.height = static_cast<FT_UInt>(mSize);
    // The flags are part of the cache's key, so SetStrokeSize has to run before this lookup or the
    // entry has the wrong format.
    imageType.flags = mLoadFlags;
    FT_Glyph glyph = nullptr;
    const FT_Error error = FTC_ImageCache_Lookup(mManager->GetImageCache(), &imageType, glyphIndex, &glyph, node);
    mManager->RethrowRequesterFault();
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FTC_ImageCache_Lookup : %d\n", error));
    }
    if (mBold) {
        CheckOutline(glyph);
    }
    return glyph;
}

void FreeTypeFont::CheckGlyphExtent(unsigned int glyphIndex)
{
    // The outline as the font's transform leaves it, unhinted: only its box
    // is wanted. The cache would render it at its lookup.
    FT_Face face = AcquireFace();
    const FT_Error error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FTC_ImageCache_Lookup : %d\n", error));
    }
    // Without an outline there is no box to measure.
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return;
    }
    FT_BBox box;
    // The control box also takes in the curves' control points, so it is never smaller than the
    // outline itself.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Sixteen ems plus the stroke on both sides and two pixels to spare, in 1/64 pixels: size 20
    // with stroke 2 allows 320 + 4 + 2 = 326 pixels, or 20864.
    const FT_Pos limit = (MaxGlyphEms * mSize + 2 * std::max(mStrokeSize, 0) + 2) * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) {
        ZV_THROW(InvalidFormatException("glyph %u of a %d-pixel font reaches past %ld pixels", glyphIndex, mSize,
                                        static_cast<long>(limit / 64)));
    }
}

FT_GlyphRec_* FreeTypeFont::RenderCoverage(FT_GlyphRec_* cached) const
{
    // The measurement keeps no glyph of the cache, which may discard its
    // own at any later lookup, of this font or another.
    GlyphPtr copy = CopyGlyph(cached);
    // A glyph loaded with FT_LOAD_RENDER is a bitmap already and goes out as the plain copy; only
    // outlines are emboldened and rendered here.
    if (copy->format != FT_GLYPH_FORMAT_BITMAP) {
        if (mBold) {
            CheckOutline(copy.get());
            const FT_Error error =
                FT_Outline_Embolden(&reinterpret_cast<FT_OutlineGlyph>(copy.get())->outline, BoldStrength);
            if (error != 0) {
                ZV_THROW(InvalidOperationException("failed FT_Outline_Embolden : %d\n", error));
            }
        }
        ToBitmap(copy, mAntiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    }
    // Ownership leaves the smart pointer, so the caller has to free the glyph with FT_Done_Glyph.
    return copy.release();
}

// Needs an outline, which the load flags ensure once the stroke size is above zero. The result is
// the caller's to free.
FT_GlyphRec_* FreeTypeFont::RenderStroke(FT_GlyphRec_* cached) const
{
    GlyphPtr copy = CopyGlyph(cached);
    // The radius is in 1/64 pixel: stroke 2 gives 128, which widens the glyph by two pixels on
    // each side.
    FT_Stroker_Set(mStroker, static_cast<FT_Fixed>(mStrokeSize) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph stroked = copy.get();
    // The 0 picks the outer border, the glyph grown by the radius. The 1 destroys the source on
    // success, so ownership moves to the new glyph below just as in ToBitmap.
    const FT_Error error = FT_Glyph_StrokeBorder(&stroked, mStroker, 0, 1);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_Glyph_StrokeBorder : %d\n", error));
    }
    copy.release();
    copy.reset(stroked);
    ToBitmap(copy, mAntiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    return copy.release();
}

// Returns the font's single placement record, or the one passed in, advanced by a character. The
// next call overwrites it, so the caller copies what it needs first. A null previous starts a new
// chain at pen position 0; a later link ignores strokeSize.
GlyphPlacement* FreeTypeFont::LookupGlyphData(UTF32 ch, int strokeSize, GlyphPlacement* previous)
{
    // A chain's later links keep the description of its first, unless the
    // font has never been set up.
    UpdateFont();
    GlyphPlacement* record = previous;
    if (record == nullptr) {
        SetStrokeSize(strokeSize);
        mPlacement = GlyphPlacement();
        record = &mPlacement;
    }
    const uint64_t metricsKey = MetricsKey(mStrokeSize, ch);
    auto found = mGlyphMetrics.find(metricsKey);
    if (found == mGlyphMetrics.end()) {
        GlyphMetrics metrics;
        const FT_UInt index = LookupGlyphIndex(ch);
        CheckGlyphExtent(index);
        FT_Glyph cached = LookupCachedGlyph(index);
        // The glyph size is that of the bitmap LookupGlyphBitmap hands out,
        // so both come from the same rendering. Bold and stroked glyphs
        // load as outlines, and their rendering gives the origin as well.
        GlyphPtr rendered(RenderCoverage(cached));
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(rendered.get());
        metrics.GlyphSize = RenderedSize(rendered.get());
        // Loaded as outlines, these have no rendered bitmap in the slot, so their origin comes
        // from the copy; a plain glyph takes its origin from the slot below.
        if (mBold || mStrokeSize > 0) {
            metrics.Left = bitmapGlyph->left;
            metrics.Top = bitmapGlyph->top;
        }
        // The image lookup may have made the cache drop and reopen the face.
        FT_Face face = AcquireFace();
        const FT_Error error = FT_Load_Glyph(face, index, mLoadFlags);
        if (error != 0) {
            ZV_THROW(InvalidOperationException("failed FTC_ImageCache_Lookup : %d\n", error));
        }
        const FT_GlyphSlot slot = face->glyph;
        if (!mBold && mStrokeSize <= 0) {
            metrics.Left = slot->bitmap_left;
            metrics.Top = static_cast<int>(slot->metrics.horiBearingY >> 6);
        }
        metrics.GlyphIndex = index;
        metrics.Advance = static_cast<int>(slot->advance.x >> 6);
        // Stored only when every step has succeeded, so a character that failed is tried afresh
        // next time.
        found = mGlyphMetrics.emplace(metricsKey, metrics).first;
    }
    const GlyphMetrics& metrics = found->second;
    const FT_UInt index = metrics.GlyphIndex;
    // Kerning needs a pair of real glyphs: the first character of a chain has no left neighbour,
    // and index 0 is the missing glyph.
    if (previous != nullptr && mHasKerning && record->GlyphIndex != 0 && index != 0) {
        const uint64_t pair = (static_cast<uint64_t>(static_cast<uint32_t>(record->GlyphIndex)) << 32) | index;
        auto kerning = mKernings.find(pair);
        if (kerning == mKernings.end()) {
            FT_Vector vector = {};
            const FT_Error error = FT_Get_Kerning(AcquireFace(), static_cast<FT_UInt>(record->GlyphIndex), index,
                                                  FT_KERNING_DEFAULT, &vector);
            // A failed lookup is kept as 0, so the pair is not asked for again. Otherwise 1/64
            // pixels become whole ones: -128 gives -2.
            kerning = mKernings.emplace(pair, error == 0 ? static_cast<int>(vector.x >> 6) : 0).first;
        }
        // Applied before the origin is computed, so the pair's adjustment moves this glyph as well
        // as those after it.
        record->PenX += kerning->second;
    }
    record->Baseline = mBaseline;
    // With the pen at 10 after kerning, Left 0, Top 12 and a baseline of 18, the origin is (10,
    // 6); an advance of 9 then moves the pen to 19.
    record->GlyphOrigin = Point(record->PenX + metrics.Left, record->Baseline - metrics.Top);
    record->GlyphSize = metrics.GlyphSize;
    record->GlyphIndex = static_cast<int>(index);
    record->PenX += metrics.Advance;
    if (mStrokeSize <= 0) {
        record->StrokeOrigin = Point(0, 0);
        record->AnchorOrigin = record->GlyphOrigin;
    } else {
        // The stroke reaches out by its size on each side, so its image starts that far up and to
        // the left: (10, 6) with stroke 2 gives (8, 4).
        record->StrokeOrigin = Point(record->GlyphOrigin.x - mStrokeSize, record->GlyphOrigin.y - mStrokeSize);
        record->AnchorOrigin = record->StrokeOrigin;
    }
    return record;
}

// The returned set belongs to the font. Its bitmaps are good until the next bitmap lookup, a
// change of description or DropHeldGlyph.
GlyphBitmapSet* FreeTypeFont::LookupGlyphBitmap(UTF32 ch, int strokeSize)
{
    UpdateFont();
    SetStrokeSize(strokeSize);
    ReleaseGlyphCopies();
    ReleaseHeldGlyph();
    // The cache renders through the shared face, so the slant has to be on it before the image
    // lookup; a measured character makes no other call that would set it.
    AcquireFace();
    // A character measured already had its glyph found and its extent
    // checked for this stroke size.
    FT_UInt index = 0;
    const auto measured = mGlyphMetrics.find(MetricsKey(mStrokeSize, ch));
    if (measured != mGlyphMetrics.end()) {
        index = measured->second.GlyphIndex;
    } else {
        index = LookupGlyphIndex(ch);
        CheckGlyphExtent(index);
    }
    FTC_Node node = nullptr;
    FT_Glyph cached = LookupCachedGlyph(index, &node);
    // Held from here: the cache frees no glyph it is asked to keep, and
    // drops this one only with the whole cache (DropHeldGlyph).
    mHeldNode = node;
    if (!mGlyphHolder) {
        mManager->AddGlyphHolder(this);
        mGlyphHolder = true;
    }

    // A finished bitmap is borrowed straight from the held cache entry. An outline is rendered
    // into a copy the font owns until ReleaseGlyphCopies.
    if (cached->format == FT_GLYPH_FORMAT_BITMAP) {
        PointBitmap(cached, mCoverageBitmap);
    } else {
        mCoverageCopy = RenderCoverage(cached);
        PointBitmap(mCoverageCopy, mCoverageBitmap);
    }
    mBitmaps.CoverageBitmap = mCoverageBitmap.Get();
    // The set was reset by the releases above, so no stroke of an earlier character is left in it.
    if (mStrokeSize < 1) {
        return &mBitmaps;
    }
    mStrokeCopy = RenderStroke(cached);
    PointBitmap(mStrokeCopy, mStrokeBitmap);
    mBitmaps.StrokeBitmap = mStrokeBitmap.Get();
    mBitmaps.StrokeOffset = mStrokeSize;
    return &mBitmaps;
}

void FreeTypeFont::ReleaseHeldGlyph()
{
    if (mHeldNode == nullptr) {
        return;
    }
    // The bitmaps may point into the glyph.
    mBitmaps = GlyphBitmapSet();
    FTC_Node_Unref(mHeldNode, mManager->GetFaceCacheManager());
    mHeldNode = nullptr;
}

// The node goes away with the cache, so it is not unreferenced here. Clearing mGlyphHolder makes
// the next bitmap lookup register the font again.
void FreeTypeFont::DropHeldGlyph()
{
    mBitmaps = GlyphBitmapSet();
    mHeldNode = nullptr;
    mGlyphHolder = false;
}

// Glyph indices and kerning belong to one face. LookupGlyphBitmap takes a measured index without
// checking it, so an old entry would draw another glyph.
void FreeTypeFont::ForgetMetrics()
{
    mGlyphMetrics.clear();
    mKernings.clear();
}

void FreeTypeFont::ReleaseGlyphCopies()
{
    // The bitmap objects stay, to be pointed at the next glyph.
    mBitmaps = GlyphBitmapSet();
    // Set to null after freeing, so repeated calls from lookups, UpdateFont and the destructor do
    // no harm.
    if (mCoverageCopy != nullptr) {
        FT_Done_Glyph(mCoverageCopy);
        mCoverageCopy = nullptr;
    }
    if (mStrokeCopy != nullptr) {
        FT_Done_Glyph(mStrokeCopy);
        mStrokeCopy = nullptr;
    }
}

}  // namespace zv
