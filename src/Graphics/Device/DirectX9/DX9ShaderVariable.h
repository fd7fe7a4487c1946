#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/ShaderVariableBase.h"

#include <d3dx9.h>

namespace zv {
namespace Driver {

class DX9ShaderAnnotation;

// A parameter of a Direct3D 9 effect. Every setter writes to the effect
// first and keeps the value only when the effect took it.
class DX9ShaderVariable : public ShaderVariableBase
{
public:
    DX9ShaderVariable();
    ~DX9ShaderVariable() override;

    // Reads the description, the current value and the annotations of the
    // parameter or annotation behind handle. The effect outlives this.
    void Initialize(ID3DXEffect* effect, D3DXHANDLE handle);

    // A negative count: zv::ArgumentException.
    void SetBool(bool value) override;
    void SetInt(int value) override;
    void SetFloat(float value) override;
    void SetVector(const Vector4& value) override;
    void SetVectorArray(const Vector4* vectors, int count) override;
    void SetMatrix(const Matrix& value) override;
    void SetMatrixArray(const Matrix* matrices, int count) override;
    // A texture of another back end, a depth buffer or a back buffer:
    // zv::ArgumentException.
    void SetTexture(ITexture* texture) override;

    int GetAnnotationCount() override;
    IShaderVariable* GetAnnotation(int index) override;

    D3DXHANDLE GetHandle() const { return mHandle; }

protected:
    ID3DXEffect* GetEffect() const { return mEffect; }

private:
    void LoadInitialValue(const D3DXPARAMETER_DESC& desc);

    ID3DXEffect* mEffect = nullptr;
    D3DXHANDLE mHandle = nullptr;
    Array<RefPtr<DX9ShaderAnnotation>> mAnnotations;
};

}  // namespace Driver
}  // namespace zv
