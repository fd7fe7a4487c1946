#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ShaderValue.h"
#include "Graphics/ShaderVariableType.h"
#include "Text/GenericString.h"
#include "Text/StringTraits.h"

namespace zv {

class Matrix;
class Shader;
class Texture;
class Vector4;

namespace Driver {
class IShaderVariable;
}

// The main thread's side of one effect variable (or annotation): it keeps
// the value and flags its shader when the value changes, so that the next
// Apply sends it.
class ShaderVariable : public RefObject
{
public:
    ShaderVariable(Shader* owner, Driver::IShaderVariable* deviceVariable);
    ~ShaderVariable() override;

    ShaderVariableType GetType() const;
    const String& GetName() const;
    const String& GetSemanticName() const;
    int GetRows() const;
    int GetColumns() const;
    int GetArrayElements() const;

    // Store and flag only when the type or the value differs.
    void SetBool(bool value);
    void SetInt(int value);
    void SetFloat(float value);
    void SetVector(const Vector4& value);
    void SetMatrix(const Matrix& value);
    // Always store and flag.
    void SetVectorArray(const Vector4* values, int count);
    void SetMatrixArray(const Matrix* values, int count);
    // Stores the texture's device texture when it differs.
    void SetTexture(Texture* texture);
    // Text never reaches the device and flags nothing.
    void SetString(const char* text);

    bool GetBool() const { return mValue.GetBool(); }
    int GetInt() const { return mValue.GetInt(); }
    float GetFloat() const { return mValue.GetFloat(); }
    const Vector4& GetVector() const { return mValue.GetVector(); }
    const Vector4* GetVectorArray() const { return mValue.GetVectorArray(); }
    const Matrix& GetMatrix() const { return mValue.GetMatrix(); }
    const Matrix* GetMatrixArray() const { return mValue.GetMatrixArray(); }
    const char* GetString() const { return mValue.GetString(); }
    Texture* GetTexture() const { return mTexture.Get(); }
    const ShaderValue& GetValue() const { return mValue; }

    const Array<RefPtr<ShaderVariable>>& GetAnnotations() const { return mAnnotations; }
    ShaderVariable* FindAnnotation(const char* name, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;

    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    Driver::IShaderVariable* GetDeviceObject() const { return mDeviceObj.Get(); }
    // A device change: the same variable of the new effect.
    void ChangeDevice(Driver::IShaderVariable* deviceVariable);

private:
    void MarkChanged();

    Shader* mOwner;  // owns this variable
    RefPtr<Driver::IShaderVariable> mDeviceObj;
    ShaderValue mValue;
    RefPtr<Texture> mTexture;
    Array<RefPtr<ShaderVariable>> mAnnotations;
    bool mModified;
};

}  // namespace zv
