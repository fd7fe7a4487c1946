#pragma once

#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/ShaderVariableTypeDesc.h"
#include "Graphics/ShaderValue.h"
#include "Text/GenericString.h"

namespace zv {
namespace Driver {

// What every back end's variables and annotations share: the description
// and the last value stored. The store setters keep the value; back ends
// that write to the device at once override them and call these after.
class ShaderVariableBase : public IShaderVariable
{
public:
    ShaderVariableBase();
    ~ShaderVariableBase() override;

    // Called once by the back end before the variable is handed out.
    void Initialize(const ShaderVariableTypeDesc& desc, const String& name, const String& semantic);

    ShaderVariableType GetType() const override { return mDesc.Type; }
    const String& GetName() const override { return mName; }
    const String& GetSemanticName() const override { return mSemantic; }
    int GetRows() const override { return mDesc.Rows; }
    int GetColumns() const override { return mDesc.Columns; }
    int GetArrayElements() const override { return mDesc.Elements; }
    void SetBool(bool value) override;
    void SetInt(int value) override;
    void SetFloat(float value) override;
    void SetVector(const Vector4& value) override;
    void SetVectorArray(const Vector4* vectors, int count) override;
    void SetMatrix(const Matrix& value) override;
    void SetMatrixArray(const Matrix* matrices, int count) override;
    void SetTexture(ITexture* texture) override;
    const ShaderValue& GetValue() const override { return mValue; }

    // Text values serve annotations; they never reach a device.
    void SetString(const char* text);
    // The OpenGL effect metadata names the semantic after the build.
    void SetSemanticName(const String& semantic) { mSemantic = semantic; }

    bool GetBool() const { return mValue.GetBool(); }
    int GetInt() const { return mValue.GetInt(); }
    float GetFloat() const { return mValue.GetFloat(); }
    // Null unless the value holds such bytes.
    const Vector4* GetVector() const;
    const Vector4* GetVectorArray() const { return mValue.GetVectorArray(); }
    const Matrix* GetMatrix() const;
    const Matrix* GetMatrixArray() const { return mValue.GetMatrixArray(); }
    ITexture* GetTexture() const;
    const char* GetString() const { return mValue.GetString(); }

    virtual void OnLostDevice() {}
    // Stores the kept value again through the (possibly device-writing)
    // setter of the variable's type.
    virtual void OnResetDevice();

private:
    ShaderVariableTypeDesc mDesc;
    String mName;
    String mSemantic;
    ShaderValue mValue;
};

}  // namespace Driver
}  // namespace zv
