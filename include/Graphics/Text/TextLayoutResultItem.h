#pragma once

#include "Base/Point.h"
#include "Base/Size.h"

#include <cstdint>

namespace zv {

using UTF32 = uint32_t;

// One laid-out character: where its glyph, its stroke and the larger of the
// two lie relative to the run, and the glyph's size, in pixels.
struct TextLayoutResultItem
{
    UTF32 Char = 0;
    Point GlyphOrigin;
    Point StrokeOrigin;
    Point AnchorOrigin;
    Size GlyphSize;
};

}  // namespace zv
