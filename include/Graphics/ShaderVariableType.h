#pragma once

#include <cstdint>

namespace zv {

// What a shader variable or value holds.
enum class ShaderVariableType : int32_t
{
    Unknown = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    Vector = 4,
    VectorArray = 5,
    Matrix = 6,
    MatrixArray = 7,
    DeviceTexture = 8,
    String = 9,
};

}  // namespace zv
