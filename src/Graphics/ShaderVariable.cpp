/*
 * Keeps the current value of one shader variable, first read from the device variable, and records
 * when it changes. The scalar, vector, matrix and texture setters compare with the held value and
 * do nothing if it is equal. Otherwise MarkChanged runs before the new value is stored, since it
 * may have to get pending primitives drawn, and it flags both the variable and the owning shader
 * as modified. Name, type and dimensions are asked of the device variable.
 */
#include "Graphics/ShaderVariable.h"

#include "Base/Exception.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/IContext.h"
#include "Graphics/Shader.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/Texture.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"
#include "ShaderBinding.h"

namespace zv {

namespace {

// A NaN component differs even from itself, so setting a vector that holds one counts as a change
// each time. Zero and negative zero compare equal and do not.
bool Differs(const Vector4& a, const Vector4& b)
{
    return a.X != b.X || a.Y != b.Y || a.Z != b.Z || a.W != b.W;
}

}  // namespace

// Starts as modified, although no setter has run yet.
ShaderVariable::ShaderVariable(Shader* owner, Driver::IShaderVariable* deviceVariable)
    : mOwner(owner), mDeviceObj(deviceVariable, true), mModified(true)
{
    if (deviceVariable == nullptr) {
        ZV_THROW(ArgumentException("A shader variable needs its device variable."));
    }
    mValue = deviceVariable->GetValue();
    mAnnotations = detail::WrapShaderAnnotations(owner, deviceVariable);
}

ShaderVariable::~ShaderVariable() = default;

ShaderVariableType ShaderVariable::GetType() const
{
    return mDeviceObj->GetType();
}

const String& ShaderVariable::GetName() const
{
    // Not cached, so after ChangeDevice this is the new device variable's name.
    return mDeviceObj->GetName();
}

const String& ShaderVariable::GetSemanticName() const
{
    return mDeviceObj->GetSemanticName();
}

int ShaderVariable::GetRows() const
{
    return mDeviceObj->GetRows();
}

int ShaderVariable::GetColumns() const
{
    return mDeviceObj->GetColumns();
}

int ShaderVariable::GetArrayElements() const
{
    return mDeviceObj->GetArrayElements();
}

void ShaderVariable::MarkChanged()
{
    if (mOwner != nullptr) {
        // Primitives batched under the old value are drawn with it first.
        GraphicsManager* manager = mOwner->GetManager();
        detail::IContext* context = manager != nullptr ? manager->GetActiveContext() : nullptr;
        ShaderPass* pass = context != nullptr ? context->GetShaderPass() : nullptr;
        // Pending primitives matter here just when the active pass belongs to the same shader; a
        // pass of another shader does not use this variable.
        if (pass != nullptr && pass->GetOwnerShader() == mOwner) {
            context->OnStateChanging();
        }
        mOwner->SetModified(true);
    }
    mModified = true;
}

void ShaderVariable::SetBool(bool value)
{
    // The type is tested first, because the held value can be of another type, whose bits mean
    // nothing as a bool.
    if (mValue.GetType() != ShaderVariableType::Bool || mValue.GetBool() != value) {
        MarkChanged();
        mValue.SetBool(value);
    }
}

void ShaderVariable::SetInt(int value)
{
    if (mValue.GetType() != ShaderVariableType::Int || mValue.GetInt() != value) {
        MarkChanged();
        mValue.SetInt(value);
    }
}

void ShaderVariable::SetFloat(float value)
{
    if (mValue.GetType() != ShaderVariableType::Float || mValue.GetFloat() != value) {
        MarkChanged();
        mValue.SetFloat(value);
    }
}

void ShaderVariable::SetVector(const Vector4& value)
{
    if (mValue.GetType() != ShaderVariableType::Vector || Differs(mValue.GetVector(), value)) {
        MarkChanged();
        mValue.SetVector(value);
    }
}

void ShaderVariable::SetMatrix(const Matrix& value)
{
    if (mValue.GetType() != ShaderVariableType::Matrix || mValue.GetMatrix() != value) {
        MarkChanged();
        mValue.SetMatrix(value);
    }
}

void ShaderVariable::SetVectorArray(const Vector4* values, int count)
{
    // Arrays are not compared with the held ones, so setting equal contents still counts as a
    // change.
    MarkChanged();
    mValue.SetVectorArray(values, count);
}

void ShaderVariable::SetMatrixArray(const Matrix* values, int count)
{
    MarkChanged();
    mValue.SetMatrixArray(values, count);
}

void ShaderVariable::SetTexture(Texture* texture)
{
    // No texture and a texture without a device object both give null. Once null is held as a
    // texture value, setting either again changes nothing.
    Driver::ITexture* deviceTexture = texture != nullptr ? texture->GetDeviceObject() : nullptr;
    if (mValue.GetType() != ShaderVariableType::DeviceTexture || mValue.GetDeviceTexture() != deviceTexture) {
        MarkChanged();
        mValue.SetDeviceTexture(deviceTexture);
        mTexture = texture;
    }
}

void ShaderVariable::SetString(const char* text)
{
    mValue.SetString(text);
}

ShaderVariable* ShaderVariable::FindAnnotation(const char* name, CaseSensitivity cs) const
{
    return detail::FindShaderWrapper(mAnnotations, name, cs);
}

void ShaderVariable::ChangeDevice(Driver::IShaderVariable* deviceVariable)
{
    // mValue is not read again from the new variable, so a value set earlier is still held after
    // the switch.
    mDeviceObj = deviceVariable;
    detail::RebindShaderAnnotations(mAnnotations, deviceVariable);
}

}  // namespace zv
