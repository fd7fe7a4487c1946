#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderPass.h"
#include "Text/GenericString.h"

#include <d3dx9.h>

namespace zv {
namespace Driver {

class DX9Renderer;
class DX9Shader;
class DX9ShaderAnnotation;

// One pass of a technique. Applying it begins it on the effect, and the
// renderer keeps it as the current pass until another pass is applied or
// drawing ends.
class DX9ShaderPass : public IShaderPass
{
public:
    DX9ShaderPass(DX9Shader* owner, D3DXHANDLE pass, int passIndex, D3DXHANDLE technique);
    ~DX9ShaderPass() override;

    const char* GetName() const override { return mName.c_str(); }
    int GetAnnotationCount() override;
    IShaderVariable* GetAnnotation(int index) override;
    void Apply() override;

    // Ends the pass and the effect's Begin; the results do not matter to
    // whoever leaves the pass.
    void End();

    DX9Shader* GetOwner() const { return mOwner; }
    // The sampler registers the pass's pixel shader reads.
    const Array<int>& GetSamplerStages() const { return mSamplerStages; }

private:
    void ReadSamplerStages(const DWORD* pixelShader);
    void ApplySamplerStates();

    DX9Shader* mOwner;
    DX9Renderer* mRenderer;
    ID3DXEffect* mEffect;
    D3DXHANDLE mPass;
    D3DXHANDLE mTechnique;
    int mPassIndex;
    String mName;
    Array<RefPtr<DX9ShaderAnnotation>> mAnnotations;
    Array<int> mSamplerStages;
};

}  // namespace Driver
}  // namespace zv
