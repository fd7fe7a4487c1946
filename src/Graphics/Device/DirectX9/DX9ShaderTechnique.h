/*
 * Describes one technique of an effect, built whole by its constructor. It holds its passes and
 * annotations by reference, while the effect is a plain pointer that must outlive it.
 */
#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Text/GenericString.h"

#include <d3dx9.h>

namespace zv {
namespace Driver {

class DX9Shader;
class DX9ShaderAnnotation;
class DX9ShaderPass;

class DX9ShaderTechnique : public IShaderTechnique
{
public:
    DX9ShaderTechnique(DX9Shader* owner, D3DXHANDLE technique);
    // Defined in the .cpp, where the types held in the arrays are complete.
    ~DX9ShaderTechnique() override;

    const char* GetName() const override { return mName.c_str(); }
    int GetPassCount() override;
    IShaderPass* GetPass(int index) override;
    int GetAnnotationCount() override;
    IShaderVariable* GetAnnotation(int index) override;

private:
    ID3DXEffect* mEffect;
    D3DXHANDLE mTechnique;
    String mName;
    Array<RefPtr<DX9ShaderAnnotation>> mAnnotations;
    Array<RefPtr<DX9ShaderPass>> mPasses;
};

}  // namespace Driver
}  // namespace zv
