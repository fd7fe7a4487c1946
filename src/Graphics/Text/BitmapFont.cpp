/*
 * Serves fixed-size glyphs from a sheet of 16 x 16 cells, one for each character code from 0 to
 * 255. Placement and coverage are looked up separately, and both return storage that is reused, so
 * a caller must finish with one result before asking for the next. The look is fixed by the sheet,
 * and the property setters throw.
 */
#include "Graphics/Text/BitmapFont.h"

#include "BitmapFontSheetData.h"

#include "Base/Exception.h"
#include "IO/MemoryStream.h"

#include <cstdlib>
#include <string>

namespace zv {

BitmapFont::BitmapFont(FontManager* manager, Bitmap* sheet)
{
    if (sheet == nullptr) {
        ZV_THROW(ArgumentException("sheet"));
    }
    // A smaller sheet would give cells of zero width or height.
    if (sheet->GetSize().width < 16 || sheet->GetSize().height < 16) {
        ZV_THROW(ArgumentException("the glyph sheet is smaller than its 16 x 16 cells"));
    }
    mManager = manager;
    mSheet = sheet;
    mName = String(std::to_string(std::rand()).c_str());
    // The division drops any remainder: a sheet 130 pixels wide has cells of 8, and its last 2
    // columns are never read.
    mCellWidth = sheet->GetSize().width / 16;
    mCellHeight = sheet->GetSize().height / 16;
    mGlyphBitmap = RefPtr<Bitmap>(new Bitmap(Size(mCellWidth, mCellHeight), PixelFormat::R8G8B8A8, false), false);
    mBitmaps.CoverageBitmap = mGlyphBitmap.Get();
}

BitmapFont::~BitmapFont() = default;

RefPtr<BitmapFont> BitmapFont::CreateBuiltInBitmapFont(FontManager* manager)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(detail::BitmapFontSheetData, detail::BitmapFontSheetDataSize, false);
    RefPtr<Bitmap> sheet(new Bitmap(stream.Get()), false);
    return RefPtr<BitmapFont>(new BitmapFont(manager, sheet.Get()), false);
}

void BitmapFont::SetName(const String&)
{
    ZV_THROW(InvalidOperationException());
}

void BitmapFont::SetSize(int)
{
    ZV_THROW(InvalidOperationException());
}

void BitmapFont::SetBold(bool)
{
    ZV_THROW(InvalidOperationException());
}

void BitmapFont::SetItalic(bool)
{
    ZV_THROW(InvalidOperationException());
}

void BitmapFont::SetAntiAlias(bool)
{
    ZV_THROW(InvalidOperationException());
}

// The copy uses the same sheet but gets its own glyph bitmap, so lookups in one font do not
// overwrite the other's result.
Font* BitmapFont::Copy() const
{
    return new BitmapFont(mManager.Get(), mSheet.Get());
}

// Advances the previous placement in place, so with cells 8 wide the origins run 0, 8, 16. A null
// previous starts a new line of text at zero.
GlyphPlacement* BitmapFont::LookupGlyphData(UTF32, int, GlyphPlacement* previous)
{
    GlyphPlacement* placement = previous;
    if (placement != nullptr) {
        placement->GlyphOrigin.x += mCellWidth;
        placement->AnchorOrigin = placement->GlyphOrigin;
    } else {
        placement = &mPlacement;
        placement->GlyphOrigin = Point::Zero;
        placement->StrokeOrigin = Point::Zero;
        placement->AnchorOrigin = Point::Zero;
    }
    placement->GlyphSize = Size(mCellWidth, mCellHeight);
    return placement;
}

GlyphBitmapSet* BitmapFont::LookupGlyphBitmap(UTF32 ch, int)
{
    // Also keeps the source cell inside the sheet.
    if (ch >= 256) {
        ch = ReplacementChar;
    }
    // The low four bits give the column and the rest the row: code 65 is column 1, row 4.
    const int code = static_cast<int>(ch);
    // Replaced, not blended: the cell keeps nothing of the last glyph.
    mGlyphBitmap->BitBlt(Rect(0, 0, mCellWidth, mCellHeight), mSheet.Get(),
                         Rect((code & 15) * mCellWidth, (code / 16) * mCellHeight, mCellWidth, mCellHeight),
                         Color(255, 255, 255, 255), false);
    return &mBitmaps;
}

}  // namespace zv
