#pragma once

#include <cstdint>

namespace zv {

// How the source and destination terms of blending are combined.
enum class BlendOp : int32_t
{
    Add = 0,
    Subtract = 1,
    ReverseSubtract = 2,
    Min = 3,
    Max = 4,
};

}  // namespace zv
