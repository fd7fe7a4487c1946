#pragma once

#include "SystemFont.h"

#include <windows.h>

namespace zv::detail {

// The font GDI selects for a family name, kept selected into the screen
// device context while FreeType reads it, so that its bytes are fetched
// once with GetFontData. A face of a collection is found by comparing
// naming tables with the one GDI reports.
class GdiSystemFont : public SystemFont
{
public:
    GdiSystemFont(HDC dc, HFONT font);
    ~GdiSystemFont() override;
    GdiSystemFont(const GdiSystemFont&) = delete;
    GdiSystemFont& operator=(const GdiSystemFont&) = delete;

    // Whether GDI gives the selected font's naming table: a font that is
    // no TrueType or OpenType font has none.
    bool HasNameTable() const;

protected:
    bool Fetch(FT_Library library) override;

private:
    bool FindCollectionFace(FT_Library library, const std::vector<uint8_t>& nameTable);

    HDC mDC;
    HFONT mFont;
    HGDIOBJ mPreviousObject;
};

}  // namespace zv::detail
