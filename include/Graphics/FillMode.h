#pragma once

#include <cstdint>

namespace zv {

// How triangles are rasterised.
enum class FillMode : int32_t
{
    Solid = 0,
    Wireframe = 1,
    Point = 2,
};

}  // namespace zv
