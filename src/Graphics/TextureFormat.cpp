#include "Graphics/TextureFormat.h"

#include <iterator>

namespace zv {
namespace Utils {

namespace {

struct TextureFormatInfo
{
    int byteCount;
    int32_t pixelFormat;
};

// Indexed by the format value.
constexpr TextureFormatInfo TextureFormatTable[] = {
    {0, PixelFormat::Unknown},             // Unknown
    {4, PixelFormat::R8G8B8A8},            // R8G8B8A8
    {4, PixelFormat::R8G8B8X8},            // R8G8B8X8
    {4, PixelFormat::B8G8R8A8},            // B8G8R8A8
    {4, PixelFormat::B8G8R8X8},            // B8G8R8X8
    {8, PixelFormat::Unknown},             // R16G16B16A16_Float
    {16, PixelFormat::R32G32B32A32_Float}, // R32G32B32A32_Float
    {2, PixelFormat::Unknown},             // R16_Float
    {4, PixelFormat::Unknown},             // R32_Float
    {4, PixelFormat::Unknown},             // D24S8
};

// A value from outside (a file, the exported interface) may be anything.
const TextureFormatInfo& Lookup(TextureFormat format)
{
    const auto index = static_cast<int32_t>(format);
    if (index < 0 || index >= static_cast<int32_t>(std::size(TextureFormatTable))) {
        return TextureFormatTable[0];
    }
    return TextureFormatTable[index];
}

}  // namespace

int GetTextureFormatByteCount(TextureFormat format)
{
    return Lookup(format).byteCount;
}

PixelFormat TranslatePixelFormat(TextureFormat format)
{
    return PixelFormat(Lookup(format).pixelFormat);
}

}  // namespace Utils
}  // namespace zv
