#pragma once

#include <cstdint>

namespace zv {

// Magnification and minification filter of a sampled texture.
enum class TextureFilterMode : int32_t
{
    Point = 0,
    Linear = 1,
};

// Addressing outside 0..1.
enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

// How a shader samples a texture.
struct SamplerState
{
    TextureFilterMode FilterMode = TextureFilterMode::Point;
    TextureWrapMode WrapMode = TextureWrapMode::Repeat;

    bool operator==(const SamplerState& other) const
    {
        return FilterMode == other.FilterMode && WrapMode == other.WrapMode;
    }
    bool operator!=(const SamplerState& other) const { return !(*this == other); }
};

}  // namespace zv
