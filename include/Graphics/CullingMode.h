#pragma once

#include <cstdint>

namespace zv {

// Which triangles are discarded by their winding.
enum class CullingMode : int32_t
{
    None = 0,
    Front = 1,
    Back = 2,
};

}  // namespace zv
