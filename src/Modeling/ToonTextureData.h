#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {
namespace detail {

// The built-in toon pictures as stored PNG files (drawn by
// tools/make-toon-textures, embedded by the build).
struct ToonTexturePicture
{
    const uint8_t* bytes;
    size_t byteCount;
};

constexpr int ToonTextureDataCount = 10;
extern const ToonTexturePicture ToonTextureData[ToonTextureDataCount];

}  // namespace detail
}  // namespace zv
