#pragma once

#include <cstdint>

namespace zv {
namespace Driver {

enum class TextureType : int32_t
{
    // A sampled texture.
    Normal = 0,
    // A colour target, also the swap chain's back buffer.
    RenderTarget = 1,
    // A depth-stencil surface.
    DepthBuffer = 2,
};

}  // namespace Driver
}  // namespace zv
