#pragma once

#include <cstdint>

namespace zv {

// What a vertex attribute means to the shaders; 0 only in layouts read back from a device.
enum class VertexElementUsage : int32_t
{
    Unknown = 0,
    Position = 1,
    Normal = 2,
    Color = 3,
    TexCoord = 4,
    PointSize = 5,
    BlendIndices = 6,
    BlendWeight = 7,
};

}  // namespace zv
