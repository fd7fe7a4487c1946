/*
 * Carries one shader variable assignment through the command list. Create copies the value while
 * recording: small ones into the command itself, vectors, matrices and arrays into the list's
 * extra data. Execute finds them again and calls the setter for the stored type, so the two
 * switches must agree on where each type is kept.
 */
#include "Graphics/SetShaderVariableCommand.h"

#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/ShaderValue.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

namespace zv {

void SetShaderVariableCommand::Create(Driver::IShaderVariable* variable, const ShaderValue& value)
{
    // The list holds this reference until PostExecute, so the variable lives at least until
    // Execute has run.
    MarshalObject(variable);
    mVariable = variable;
    mType = value.GetType();
    // 0 stands for no extra data, and an empty array leaves it so.
    mValue.dataOffset = 0;
    switch (mType) {
    case ShaderVariableType::Bool:
        mValue.boolValue = value.GetBool();
        break;
    case ShaderVariableType::Int:
        mValue.intValue = value.GetInt();
        break;
    case ShaderVariableType::Float:
        mValue.floatValue = value.GetFloat();
        break;
    case ShaderVariableType::DeviceTexture:
        MarshalObject(value.GetDeviceTexture());
        mValue.texture = value.GetDeviceTexture();
        break;
    case ShaderVariableType::Vector:
        // An offset is kept, not a pointer, because later allocations may move the buffer.
        mValue.dataOffset = AllocExtData(sizeof(Vector4), &value.GetVector());
        break;
    case ShaderVariableType::Matrix:
        mValue.dataOffset = AllocExtData(sizeof(Matrix), &value.GetMatrix());
        break;
    case ShaderVariableType::VectorArray:
    case ShaderVariableType::MatrixArray:
        mElementCount = value.GetArrayLength();
        if (value.GetByteCount() > 0) {
            // The casts give both branches one type, which the conditional expression needs.
            mValue.dataOffset = AllocExtData(value.GetByteCount(),
                                             mType == ShaderVariableType::VectorArray
                                                 ? static_cast<const void*>(value.GetVectorArray())
                                                 : static_cast<const void*>(value.GetMatrixArray()));
        }
        break;
    // No value is recorded for these types, and Execute sends nothing for them.
    case ShaderVariableType::Unknown:
    case ShaderVariableType::String:
        break;
    }
}

void SetShaderVariableCommand::Execute()
{
    // Looked up at run time, when the buffer may lie elsewhere than while recording. An empty
    // array reaches its setter as a null pointer.
    const void* data = mValue.dataOffset != 0 ? GetExtData(mValue.dataOffset) : nullptr;
    switch (mType) {
    case ShaderVariableType::Bool:
        mVariable->SetBool(mValue.boolValue);
        break;
    case ShaderVariableType::Int:
        mVariable->SetInt(mValue.intValue);
        break;
    case ShaderVariableType::Float:
        mVariable->SetFloat(mValue.floatValue);
        break;
    case ShaderVariableType::DeviceTexture:
        mVariable->SetTexture(mValue.texture);
        break;
    case ShaderVariableType::Vector:
        mVariable->SetVector(*static_cast<const Vector4*>(data));
        break;
    case ShaderVariableType::Matrix:
        mVariable->SetMatrix(*static_cast<const Matrix*>(data));
        break;
    case ShaderVariableType::VectorArray:
        mVariable->SetVectorArray(static_cast<const Vector4*>(data), mElementCount);
        break;
    case ShaderVariableType::MatrixArray:
        mVariable->SetMatrixArray(static_cast<const Matrix*>(data), mElementCount);
        break;
    case ShaderVariableType::Unknown:
    case ShaderVariableType::String:
        break;
    }
}

}  // namespace zv
