/*
 * Copies one annotation of the effect metadata into a variable object when it is constructed; the
 * setters defined here then throw whatever they are given. The value can therefore only be filled
 * in through the base class.
 */
#include "Device/OpenGL/GLShaderAnnotation.h"

#include "Base/Exception.h"

namespace zv {
namespace Driver {

GLShaderAnnotation::GLShaderAnnotation(const GLEffectAnnotation& annotation)
{
    Initialize(annotation.Desc, annotation.Name, String());
    const ShaderValue& value = annotation.Value;
    switch (value.GetType()) {
    case ShaderVariableType::Bool:
        // The qualified name is needed here and in the cases below: a plain SetBool would pick
        // this class's own override, which throws.
        ShaderVariableBase::SetBool(value.GetBool());
        break;
    case ShaderVariableType::Int:
        ShaderVariableBase::SetInt(value.GetInt());
        break;
    case ShaderVariableType::Float:
        ShaderVariableBase::SetFloat(value.GetFloat());
        break;
    case ShaderVariableType::Vector:
        ShaderVariableBase::SetVector(value.GetVector());
        break;
    case ShaderVariableType::String:
        // This class has no override of SetString, so the plain name does not throw here.
        SetString(value.GetString());
        break;
    // Other types keep the state that Initialize left.
    default:
        break;
    }
}

void GLShaderAnnotation::SetBool(bool)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetInt(int)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetFloat(float)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetVector(const Vector4&)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetVectorArray(const Vector4*, int)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetMatrix(const Matrix&)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetMatrixArray(const Matrix*, int)
{
    ZV_THROW(InvalidOperationException());
}

void GLShaderAnnotation::SetTexture(ITexture*)
{
    ZV_THROW(InvalidOperationException());
}

}  // namespace Driver
}  // namespace zv
