#pragma once

#include "Device/OpenGL/GLEffectDescription.h"
#include "Graphics/Device/ShaderVariableBase.h"

namespace zv {
namespace Driver {

// An annotation of the effect metadata; it cannot be changed.
class GLShaderAnnotation : public ShaderVariableBase
{
public:
    explicit GLShaderAnnotation(const GLEffectAnnotation& annotation);

    // Each raises zv::InvalidOperationException.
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
