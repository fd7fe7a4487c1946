#pragma once

#include <cstdint>

namespace zv {

// Width of one index.
enum class IndexBufferFormat : int32_t
{
    Index16 = 0,
    Index32 = 1,
};

}  // namespace zv
