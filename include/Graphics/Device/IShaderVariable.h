#pragma once

#include "Base/RefObject.h"
#include "Graphics/ShaderValue.h"
#include "Graphics/ShaderVariableType.h"
#include "Text/GenericString.h"

namespace zv {

class Vector4;
class Matrix;

namespace Driver {

class ITexture;

// A parameter of an effect, or an annotation (read-only by convention).
// Setters store the value and flag it for the next Apply.
class IShaderVariable : public RefObject
{
public:
    virtual ShaderVariableType GetType() const = 0;
    virtual const String& GetName() const = 0;
    virtual const String& GetSemanticName() const = 0;
    virtual int GetRows() const = 0;
    virtual int GetColumns() const = 0;
    virtual int GetArrayElements() const = 0;
    virtual void SetBool(bool value) = 0;
    virtual void SetInt(int value) = 0;
    virtual void SetFloat(float value) = 0;
    virtual void SetVector(const Vector4& value) = 0;
    virtual void SetVectorArray(const Vector4* vectors, int count) = 0;
    virtual void SetMatrix(const Matrix& value) = 0;
    virtual void SetMatrixArray(const Matrix* matrices, int count) = 0;
    virtual void SetTexture(ITexture* texture) = 0;
    virtual const ShaderValue& GetValue() const = 0;
    virtual int GetAnnotationCount() = 0;
    virtual IShaderVariable* GetAnnotation(int index) = 0;
};

}  // namespace Driver
}  // namespace zv
