#pragma once

#include "Graphics/PixelFormat.h"

#include <cstdint>

namespace zv {

// Layouts of device textures; the names give the byte order of one pixel.
enum class TextureFormat : int32_t
{
    Unknown = 0,
    R8G8B8A8 = 1,
    R8G8B8X8 = 2,
    B8G8R8A8 = 3,
    B8G8R8X8 = 4,
    R16G16B16A16_Float = 5,
    R32G32B32A32_Float = 6,
    R16_Float = 7,
    R32_Float = 8,
    D24S8 = 9,
};

namespace Utils {

// Bytes of one pixel; 0 for Unknown and for values outside the enumeration.
int GetTextureFormatByteCount(TextureFormat format);
// The CPU bitmap format with the same byte order; Unknown where there is
// none and for values outside the enumeration.
PixelFormat TranslatePixelFormat(TextureFormat format);

}  // namespace Utils
}  // namespace zv
