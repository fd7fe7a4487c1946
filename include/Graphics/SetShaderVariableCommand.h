#pragma once

#include "Graphics/RenderingCommand.h"
#include "Graphics/ShaderVariableType.h"

#include <cstddef>

namespace zv {

class ShaderValue;

namespace Driver {
class IShaderVariable;
class ITexture;
}  // namespace Driver

// Sends a copy of one value to a device variable on the rendering thread;
// the list keeps the variable and a texture value until it is reset.
class SetShaderVariableCommand : public RenderingCommand
{
public:
    void Create(Driver::IShaderVariable* variable, const ShaderValue& value);
    void Execute() override;

private:
    union Scalar
    {
        bool boolValue;
        int intValue;
        float floatValue;
        Driver::ITexture* texture;
        size_t dataOffset;
    };

    Scalar mValue;
    int mElementCount = 0;
    ShaderVariableType mType = ShaderVariableType::Unknown;
    Driver::IShaderVariable* mVariable = nullptr;
};

}  // namespace zv
