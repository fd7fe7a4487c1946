/*
 * Prints colours readably in test failures and hands out bitmap contents as byte vectors. The
 * PrintTo overloads live in namespace zv because googletest finds them by argument-dependent
 * lookup.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zv {
// The casts to int make the channels print as numbers rather than characters.
inline void PrintTo(const Color& c, std::ostream* out)
{
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const ColorF& c, std::ostream* out)
{
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace zv

namespace zvtest {

inline zv::RefPtr<zv::Bitmap> MakeBitmap(int width, int height, zv::PixelFormat format, bool upFlow = false)
{
    return zv::NewObject<zv::Bitmap>(zv::Size(width, height), format, upFlow);
}

// Returns a copy, so the result stays comparable after the bitmap changes.
inline std::vector<uint8_t> Bytes(const zv::Bitmap& bitmap)
{
    const uint8_t* data = bitmap.GetBitmapBuffer().GetConstData();
    return std::vector<uint8_t>(data, data + bitmap.GetByteCount());
}

// The four bytes of pixel (x, y) in memory order, rows as stored.
inline std::vector<uint8_t> PixelBytes(const zv::Bitmap& bitmap, int x, int y)
{
    const size_t size = zv::Bitmap::GetPixelFormatByteCount(bitmap.GetPixelFormat());
    // With 16-byte rows and 4-byte pixels, (1, 2) starts at 2 * 16 + 1 * 4 = 36. The coordinates
    // are not checked and must lie inside the bitmap.
    const uint8_t* at = bitmap.GetBitmapBuffer().GetConstData() + static_cast<size_t>(y) * bitmap.GetRowByteCount() +
                        static_cast<size_t>(x) * size;
    return std::vector<uint8_t>(at, at + size);
}

}  // namespace zvtest
