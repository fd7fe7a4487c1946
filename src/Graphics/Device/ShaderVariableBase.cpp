/*
 * Keeps a shader variable's description, name and semantic beside the last value set for it. The
 * setters write into mValue, the typed getters read it back, and OnResetDevice passes the kept
 * value through the matching setter again.
 */
#include "Graphics/Device/ShaderVariableBase.h"

#include "Graphics/Device/ITexture.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

namespace zv {
namespace Driver {

ShaderVariableBase::ShaderVariableBase() = default;

ShaderVariableBase::~ShaderVariableBase() = default;

void ShaderVariableBase::Initialize(const ShaderVariableTypeDesc& desc, const String& name, const String& semantic)
{
    mDesc = desc;
    mName = name;
    mSemantic = semantic;
}

void ShaderVariableBase::SetBool(bool value)
{
    mValue.SetBool(value);
}

void ShaderVariableBase::SetInt(int value)
{
    mValue.SetInt(value);
}

void ShaderVariableBase::SetFloat(float value)
{
    mValue.SetFloat(value);
}

void ShaderVariableBase::SetVector(const Vector4& value)
{
    mValue.SetVector(value);
}

void ShaderVariableBase::SetVectorArray(const Vector4* vectors, int count)
{
    mValue.SetVectorArray(vectors, count);
}

void ShaderVariableBase::SetMatrix(const Matrix& value)
{
    mValue.SetMatrix(value);
}

void ShaderVariableBase::SetMatrixArray(const Matrix* matrices, int count)
{
    mValue.SetMatrixArray(matrices, count);
}

void ShaderVariableBase::SetTexture(ITexture* texture)
{
    mValue.SetDeviceTexture(texture);
}

void ShaderVariableBase::SetString(const char* text)
{
    mValue.SetString(text);
}

// Answers null unless the value held is a single vector, so a caller can tell an unset or
// differently typed variable from a real one.
const Vector4* ShaderVariableBase::GetVector() const
{
    return mValue.GetType() == ShaderVariableType::Vector ? mValue.GetVectorArray() : nullptr;
}

const Matrix* ShaderVariableBase::GetMatrix() const
{
    return mValue.GetType() == ShaderVariableType::Matrix ? mValue.GetMatrixArray() : nullptr;
}

ITexture* ShaderVariableBase::GetTexture() const
{
    return mValue.GetType() == ShaderVariableType::DeviceTexture ? mValue.GetDeviceTexture() : nullptr;
}

// Chooses the setter by the type given to Initialize, not by the type of the value now held.
void ShaderVariableBase::OnResetDevice()
{
    switch (mDesc.Type) {
    case ShaderVariableType::Bool:
        SetBool(GetBool());
        break;
    case ShaderVariableType::Int:
        SetInt(GetInt());
        break;
    case ShaderVariableType::Float:
        SetFloat(GetFloat());
        break;
    case ShaderVariableType::Vector:
        // The getter is null when no single vector is held, and then there is nothing to set again
        // or to dereference.
        if (const Vector4* vector = GetVector()) {
            SetVector(*vector);
        }
        break;
    case ShaderVariableType::VectorArray:
        // The array length comes from the stored value, so as many elements go back as were kept.
        SetVectorArray(GetVectorArray(), mValue.GetArrayLength());
        break;
    case ShaderVariableType::Matrix:
        if (const Matrix* matrix = GetMatrix()) {
            SetMatrix(*matrix);
        }
        break;
    case ShaderVariableType::MatrixArray:
        SetMatrixArray(GetMatrixArray(), mValue.GetArrayLength());
        break;
    case ShaderVariableType::DeviceTexture:
        SetTexture(GetTexture());
        break;
    // Variables of these types are left as they are.
    case ShaderVariableType::Unknown:
    case ShaderVariableType::String:
        break;
    }
}

}  // namespace Driver
}  // namespace zv
