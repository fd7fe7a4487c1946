#pragma once

#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

enum class ShaderCompileResultLevel : int32_t
{
    Success = 0,
    Warning = 1,
    Error = 2,
};

// What the device's compiler made of an effect text.
struct ShaderCompileResult
{
    ShaderCompileResultLevel Level = ShaderCompileResultLevel::Success;
    String Message;
};

}  // namespace zv
