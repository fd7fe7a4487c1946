#pragma once

#include "Graphics/ShaderVariableType.h"

#include <cstdint>

namespace zv {
namespace Driver {

// The shape of a shader variable while a back end builds it.
struct ShaderVariableTypeDesc
{
    ShaderVariableType Type = ShaderVariableType::Unknown;
    int32_t Rows = 0;
    int32_t Columns = 0;
    // Array length as the back end reports it.
    int32_t Elements = 0;
};

}  // namespace Driver
}  // namespace zv
