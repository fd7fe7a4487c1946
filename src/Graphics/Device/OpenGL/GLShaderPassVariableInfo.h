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
    // What the program's uniform holds, as far as this pass sent it: a
    // value of up to one matrix that is stored again is not sent again
    // (uniforms are the program's own state, kept across contexts).
    bool Sent = false;
    float SentValue[16] = {};
};

}  // namespace Driver
}  // namespace zv
