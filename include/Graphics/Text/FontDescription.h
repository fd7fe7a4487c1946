#pragma once

#include "Graphics/Text/Font.h"
#include "Text/GenericString.h"

namespace zv {

// What makes one font's glyphs differ from another's: family, size and
// style. Layouts and atlases hold the description they were made for.
struct FontDescription
{
    String family;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool antiAlias = false;

    static FontDescription Of(const Font& font)
    {
        return FontDescription{font.GetName(), font.GetSize(), font.IsBold(), font.IsItalic(), font.IsAntiAlias()};
    }

    bool operator==(const FontDescription& other) const
    {
        return size == other.size && bold == other.bold && italic == other.italic && antiAlias == other.antiAlias &&
               family == other.family;
    }
    bool operator!=(const FontDescription& other) const { return !(*this == other); }
};

}  // namespace zv
