#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/FontManager.h"

namespace zv {

// A fixed-cell font cut from a glyph sheet of 16 x 16 cells, the cell of
// character code c at column c % 16 and row c / 16; it needs neither
// FreeType nor a font file. Its description cannot be changed: every setter
// raises zv::InvalidOperationException.
class BitmapFont : public Font
{
public:
    // The question mark, drawn for codes outside the sheet.
    static constexpr UTF32 ReplacementChar = 63;

    // A reference on both. A null sheet or a sheet smaller than 16 x 16
    // pixels: zv::ArgumentException.
    BitmapFont(FontManager* manager, Bitmap* sheet);
    ~BitmapFont() override;

    // The font of the sheet built into the library (6 x 15 pixel cells,
    // white with the coverage in alpha, codes 0x21 to 0x7F drawn).
    static RefPtr<BitmapFont> CreateBuiltInBitmapFont(FontManager* manager);

    void SetName(const String& family) override;
    // The decimal text of one rand() value taken at construction, so that
    // copies get atlases of their own.
    const String& GetName() const override { return mName; }
    void SetSize(int size) override;
    int GetSize() const override { return 0; }
    void SetBold(bool enabled) override;
    bool IsBold() const override { return false; }
    void SetItalic(bool enabled) override;
    bool IsItalic() const override { return false; }
    void SetAntiAlias(bool enabled) override;
    bool IsAntiAlias() const override { return false; }
    Font* Copy() const override;
    int GetLineHeight() override { return mCellHeight; }
    // Every character advances one cell, with no kerning; the stroke size
    // is ignored.
    GlyphPlacement* LookupGlyphData(UTF32 ch, int strokeSize, GlyphPlacement* previous) override;
    // The cell, copied out of the sheet; never a stroke bitmap.
    GlyphBitmapSet* LookupGlyphBitmap(UTF32 ch, int strokeSize) override;
    FontManager* GetManager() const override { return mManager.Get(); }

    Bitmap* GetSheet() const { return mSheet.Get(); }

private:
    RefPtr<FontManager> mManager;
    String mName;
    RefPtr<Bitmap> mSheet;
    int mCellWidth = 0;
    int mCellHeight = 0;
    GlyphPlacement mPlacement;
    RefPtr<Bitmap> mGlyphBitmap;
    GlyphBitmapSet mBitmaps;
};

}  // namespace zv
