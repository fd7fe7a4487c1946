#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Device/DirectX9/DX9ShaderVariable.h"

#include <d3dx9.h>

namespace zv {
namespace Driver {

// An annotation of a parameter, technique or pass: read-only, and without
// annotations of its own.
class DX9ShaderAnnotation : public DX9ShaderVariable
{
public:
    // The count annotations of the parameter, technique or pass behind owner.
    static Array<RefPtr<DX9ShaderAnnotation>> CreateAll(ID3DXEffect* effect, D3DXHANDLE owner, UINT count);

    // Every setter: zv::InvalidOperationException.
    void SetBool(bool value) override;
    void SetInt(int value) override;
    void SetFloat(float value) override;
    void SetVector(const Vector4& value) override;
    void SetVectorArray(const Vector4* vectors, int count) override;
    void SetMatrix(const Matrix& value) override;
    void SetMatrixArray(const Matrix* matrices, int count) override;
    void SetTexture(ITexture* texture) override;

    int GetAnnotationCount() override { return 0; }
    IShaderVariable* GetAnnotation(int) override { return nullptr; }
};

}  // namespace Driver
}  // namespace zv
