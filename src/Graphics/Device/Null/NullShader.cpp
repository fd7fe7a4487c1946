/*
 * Acts as an effect with nothing in it: device loss and reset are merely reported, and both
 * lookups throw for whatever index they get, in line with the zero counts in the class.
 */
#include "Device/Null/NullShader.h"

#include "Base/Exception.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zv {
namespace Driver {

void NullShader::OnLostDevice()
{
    mDevice->OnDriverCall("Shader.OnLostDevice", "");
}

void NullShader::OnResetDevice()
{
    mDevice->OnDriverCall("Shader.OnResetDevice", "");
}

IShaderVariable* NullShader::GetVariable(int index)
{
    ZV_THROW(OutOfRangeException("Variable %d of an effect without variables.", index));
}

IShaderTechnique* NullShader::GetTechnique(int index)
{
    ZV_THROW(OutOfRangeException("Technique %d of an effect without techniques.", index));
}

}  // namespace Driver
}  // namespace zv
