#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::detail {

// The built-in bitmap font's glyph sheet, a PNG image compiled into the
// library from Resource/BitmapFont.png (made by tools/gen-bitmap-font-sheet).
extern const uint8_t BitmapFontSheetData[];
extern const size_t BitmapFontSheetSize;

}  // namespace zv::detail
