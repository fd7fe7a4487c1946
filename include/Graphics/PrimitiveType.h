#pragma once

#include <cstdint>

namespace zv {

// Topology of a draw call; the primitive count gives the vertices read.
enum class PrimitiveType : int32_t
{
    TriangleList = 1,
    TriangleStrip = 2,
    LineList = 3,
    LineStrip = 4,
    PointList = 5,
};

}  // namespace zv
