#pragma once

#include <cstdint>

namespace zv {

// The rendering pass a technique serves, from its MMDPass annotation.
enum class MMDPass : int32_t
{
    Object = 0,
    ZPlot = 1,
    ObjectSelfShadow = 2,
    Shadow = 3,
    Edge = 4,
};

}  // namespace zv
