#pragma once

#include <cstdint>

namespace zv {
namespace Driver {

class GLShaderVariable;

// Where a pass's program takes one variable.
struct GLShaderPassVariableInfo
{
    GLShaderVariable* Variable = nullptr;  // owned by the shader
    int32_t Location = -1;
    // The texture unit of a DeviceTexture variable, −1 otherwise.
    int32_t TextureUnit = -1;
};

}  // namespace Driver
}  // namespace zv
