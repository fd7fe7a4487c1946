/*
 * Opens font bytes directly with FreeType and works out the line height, baseline, glyph metrics,
 * pixels and kerning that tests compare with. An object stands for one face at one size, set up in
 * the constructor, and the queries all read that face. Load replaces the face's current glyph,
 * which is why it returns copies.
 */
#pragma once

#include "FontTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <stdexcept>

namespace zvtest {

// The test's own FreeType computation of what a font should report: one
// face at size pixels, the line formulas written out once more.
class FreeTypeOracle
{
public:
    FreeTypeOracle(Bytes bytes, int faceIndex, int size, bool italic = false) : mBytes(std::move(bytes))
    {
        // The size is in 64ths of a point, and at 72 dpi a point is a pixel: 12 becomes 768.
        // FreeType reads the face from mBytes without copying, so the bytes must live as long as
        // the face.
        if (FT_Init_FreeType(&mLibrary) != 0 ||
            FT_New_Memory_Face(mLibrary, mBytes.data(), FT_Long(mBytes.size()), faceIndex, &mFace) != 0 ||
            FT_Select_Charmap(mFace, FT_ENCODING_UNICODE) != 0 || FT_Set_Char_Size(mFace, 0, size * 64, 72, 72) != 0) {
            throw std::runtime_error("oracle face");
        }
        if (italic) {
            // Values are 16.16 fixed point: 0x5800 is 0.34375, so a point 16 pixels up moves 5.5
            // to the right.
            FT_Matrix shear = {0x10000, 0x5800, 0, 0x10000};
            FT_Set_Transform(mFace, &shear, nullptr);
        }
    }
    ~FreeTypeOracle()
    {
        // The face goes first, since it belongs to the library.
        FT_Done_Face(mFace);
        FT_Done_FreeType(mLibrary);
    }
    FreeTypeOracle(const FreeTypeOracle&) = delete;
    FreeTypeOracle& operator=(const FreeTypeOracle&) = delete;

    int LineHeight() const
    {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(mFace, FT_SFNT_HHEA));
        const FT_Fixed scale = mFace->size->metrics.y_scale;
        // Scaled values are 64ths of a pixel; adding 32 rounds to the nearest, so 100 gives 2.
        const auto round = [scale](FT_Long v) { return int((FT_MulFix(v, scale) + 32) >> 6); };
        const FT_Long win = FT_Long(os2->usWinAscent) + os2->usWinDescent;
        // Each part is rounded before adding, as rounding the sum could differ by a pixel. A
        // negative extra gap counts as zero.
        return round(win - mFace->units_per_EM) + round(os2->usWinAscent) + round(os2->usWinDescent) +
               std::max(0, round(hhea->Line_Gap + (hhea->Ascender - hhea->Descender) - win));
    }
    int Baseline() const
    {
        // The division drops the fraction: 1901 units at 16 pixels and 2048 units per em give 14.
        return int((long long)(mFace->height + mFace->descender) * mFace->size->metrics.y_ppem / mFace->units_per_EM);
    }

    struct Glyph
    {
        unsigned index = 0;
        int left = 0;
        int bearingY = 0;
        int width = 0;
        int rows = 0;
        int pitch = 0;
        int advance = 0;
        Bytes pixels;
    };
    Glyph Load(unsigned long ch, FT_Int32 flags = FT_LOAD_RENDER) const
    {
        Glyph g;
        g.index = FT_Get_Char_Index(mFace, ch);
        if (FT_Load_Glyph(mFace, g.index, flags) != 0) {
            throw std::runtime_error("oracle glyph");
        }
        const FT_GlyphSlot slot = mFace->glyph;
        g.left = slot->bitmap_left;
        g.bearingY = int(slot->metrics.horiBearingY >> 6);
        g.width = int(slot->bitmap.width);
        g.rows = int(slot->bitmap.rows);
        g.pitch = slot->bitmap.pitch;
        g.advance = int(slot->advance.x >> 6);
        if (slot->bitmap.buffer != nullptr) {
            // The pitch is negative when rows run upwards, so its absolute value gives the byte
            // count.
            g.pixels.assign(slot->bitmap.buffer, slot->bitmap.buffer + g.rows * std::abs(g.pitch));
        }
        return g;
    }
    int Kerning(unsigned long left, unsigned long right) const
    {
        // Starting from zero makes a failed request count as no kerning.
        FT_Vector k = {};
        FT_Get_Kerning(mFace, FT_Get_Char_Index(mFace, left), FT_Get_Char_Index(mFace, right), FT_KERNING_DEFAULT, &k);
        return int(k.x >> 6);
    }

private:
    Bytes mBytes;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

}  // namespace zvtest
