#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"

#include <algorithm>
#include <cstdint>

namespace zvtest {

inline zv::RefPtr<zv::Bitmap> MakeTarget(int width, int height)
{
    return zv::RefPtr<zv::Bitmap>(new zv::Bitmap(zv::Size(width, height), zv::PixelFormat::R8G8B8A8), false);
}

// One pixel of an R8G8B8A8 bitmap.
inline zv::Color PixelAt(const zv::Bitmap* bitmap, int x, int y)
{
    const uint8_t* p = bitmap->GetBitmapBuffer().GetConstData() +
                       (size_t(y) * size_t(bitmap->GetSize().width) + size_t(x)) * 4;
    return zv::Color(p[0], p[1], p[2], p[3]);
}

// The smallest rectangle holding every pixel of non-zero alpha; width -1
// when there is none.
inline zv::Rect InkBounds(const zv::Bitmap* bitmap)
{
    int left = bitmap->GetSize().width, top = bitmap->GetSize().height, right = -1, bottom = -1;
    for (int y = 0; y < bitmap->GetSize().height; ++y) {
        for (int x = 0; x < bitmap->GetSize().width; ++x) {
            if (PixelAt(bitmap, x, y).a != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return zv::Rect(0, 0, -1, -1);
    }
    return zv::Rect(left, top, right - left + 1, bottom - top + 1);
}

// A glyph sheet of 16 x 16 cells of the given size, each cell transparent
// but those of the listed codes, which are opaque white.
inline zv::RefPtr<zv::Bitmap> MakeSheet(int cellWidth, int cellHeight, std::initializer_list<int> solidCodes)
{
    auto sheet = MakeTarget(cellWidth * 16, cellHeight * 16);
    for (int code : solidCodes) {
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                sheet->SetPixel((code % 16) * cellWidth + x, (code / 16) * cellHeight + y,
                                zv::Color(255, 255, 255, 255));
            }
        }
    }
    return sheet;
}

}  // namespace zvtest
