/*
 * Holds a shader pass from Create until Execute applies it; Create must come first.
 */
#include "Graphics/ApplyShaderPassCommand.h"

#include "Graphics/Device/IShaderPass.h"

namespace zv {

void ApplyShaderPassCommand::Create(Driver::IShaderPass* pass)
{
    MarshalObject(pass);
    mPass = pass;
}

void ApplyShaderPassCommand::Execute()
{
    mPass->Apply();
}

}  // namespace zv
