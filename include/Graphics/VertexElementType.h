#pragma once

#include <cstdint>

namespace zv {

// Data type of a vertex attribute; 0 only in layouts read back from a device.
enum class VertexElementType : int32_t
{
    Unknown = 0,
    Float1 = 1,
    Float2 = 2,
    Float3 = 3,
    Float4 = 4,
    Ubyte4 = 5,
    Color = 6,
    Short2 = 7,
    Short4 = 8,
};

}  // namespace zv
