/*
 * Logs each value set on a shader variable, then stores it through the base class. Recording comes
 * first, so when the device throws for a chosen call, the variable keeps its old value. Arrays and
 * matrices are logged in short form.
 */
#include "RecordingShaderVariable.h"

#include "Graphics/Device/Null/NullGraphicsDevice.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <sstream>

namespace zvtest {

void RecordingShaderVariable::Record(const char* call, const std::string& value)
{
    // The variable's name leads the arguments, so setting an int named Count to 3 logs "Count, 3".
    mDevice->OnDriverCall(call, std::string(GetName().c_str()) + ", " + value);
}

void RecordingShaderVariable::SetBool(bool value)
{
    Record("ShaderVariable.SetBool", value ? "true" : "false");
    ShaderVariableBase::SetBool(value);
}

void RecordingShaderVariable::SetInt(int value)
{
    Record("ShaderVariable.SetInt", std::to_string(value));
    ShaderVariableBase::SetInt(value);
}

void RecordingShaderVariable::SetFloat(float value)
{
    std::ostringstream text;
    // The stream's default precision is six significant digits: 0.5 logs as "0.5", 1234567 as
    // "1.23457e+06".
    text << value;
    Record("ShaderVariable.SetFloat", text.str());
    ShaderVariableBase::SetFloat(value);
}

void RecordingShaderVariable::SetVector(const zv::Vector4& value)
{
    std::ostringstream text;
    text << value.X << ", " << value.Y << ", " << value.Z << ", " << value.W;
    Record("ShaderVariable.SetVector", text.str());
    ShaderVariableBase::SetVector(value);
}

void RecordingShaderVariable::SetVectorArray(const zv::Vector4* vectors, int count)
{
    std::ostringstream text;
    text << count;
    // Only X of each vector is logged: two vectors with X 1 and 5 give "2, 1, 5". A null pointer
    // logs the count alone.
    for (int i = 0; vectors != nullptr && i < count; ++i) {
        text << ", " << vectors[i].X;
    }
    Record("ShaderVariable.SetVectorArray", text.str());
    ShaderVariableBase::SetVectorArray(vectors, count);
}

void RecordingShaderVariable::SetMatrix(const zv::Matrix& value)
{
    std::ostringstream text;
    // Two diagonal elements stand for the whole matrix; an identity matrix logs "1, 1".
    text << value.m11 << ", " << value.m44;
    Record("ShaderVariable.SetMatrix", text.str());
    ShaderVariableBase::SetMatrix(value);
}

void RecordingShaderVariable::SetMatrixArray(const zv::Matrix* matrices, int count)
{
    Record("ShaderVariable.SetMatrixArray", std::to_string(count));
    ShaderVariableBase::SetMatrixArray(matrices, count);
}

void RecordingShaderVariable::SetTexture(zv::Driver::ITexture* texture)
{
    std::ostringstream text;
    // Logs the address, which tells textures apart without reading them.
    text << static_cast<const void*>(texture);
    Record("ShaderVariable.SetTexture", text.str());
    ShaderVariableBase::SetTexture(texture);
}

}  // namespace zvtest
