/*
 * Begins and ends one pass of an effect and sets the sampler states that the bound textures ask
 * for. The constructor reads the pass's name, annotations and the sampler stages its pixel shader
 * uses. Apply either commits changed parameters, when this pass is already current, or ends the
 * current pass and begins this one; it then goes through the stages. The renderer's current pass
 * is the shared record of what is begun, and End leaves clearing it to the caller.
 */
#include "Device/DirectX9/DX9ShaderPass.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9Shader.h"
#include "Device/DirectX9/DX9ShaderAnnotation.h"
#include "Device/DirectX9/DX9StateCache.h"

namespace zv {
namespace Driver {

namespace {

// Indexed by TextureFilterMode and TextureWrapMode.
constexpr DWORD FilterTable[] = {D3DTEXF_POINT, D3DTEXF_LINEAR};
constexpr DWORD AddressTable[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};

// A value outside the table falls back to its first entry: in FilterTable 1 gives linear, while 2
// and -1 both give point.
template<size_t N>
DWORD Lookup(const DWORD (&table)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : table[0];
}

constexpr D3DSAMPLERSTATETYPE FilterStates[] = {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};
constexpr D3DSAMPLERSTATETYPE AddressStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW};

}  // namespace

DX9ShaderPass::DX9ShaderPass(DX9Shader* owner, D3DXHANDLE pass, int passIndex, D3DXHANDLE technique)
    : mOwner(owner),
      mRenderer(owner->GetDevice()->GetDX9Renderer()),
      mEffect(owner->GetEffect()),
      mPass(pass),
      mTechnique(technique),
      mPassIndex(passIndex)
{
    // Zeroed so that a failed GetPassDesc leaves an empty name, no annotations and no sampler
    // stages.
    D3DXPASS_DESC desc = {};
    mEffect->GetPassDesc(pass, &desc);
    mName = String(desc.Name != nullptr ? desc.Name : "");
    mAnnotations = DX9ShaderAnnotation::CreateAll(mEffect, pass, desc.Annotations);
    ReadSamplerStages(desc.pPixelShaderFunction);
}

DX9ShaderPass::~DX9ShaderPass() = default;

// Collects the sampler registers from the shader's constant table; a pass without a pixel shader
// or a readable table keeps an empty list, and ApplySamplerStates then does nothing.
void DX9ShaderPass::ReadSamplerStages(const DWORD* pixelShader)
{
    ID3DXConstantTable* table = nullptr;
    if (pixelShader == nullptr || FAILED(DX9Module::D3DXGetShaderConstantTable(pixelShader, &table)) ||
        table == nullptr) {
        return;
    }
    D3DXCONSTANTTABLE_DESC tableDesc = {};
    if (SUCCEEDED(table->GetDesc(&tableDesc))) {
        for (UINT i = 0; i < tableDesc.Constants; ++i) {
            const D3DXHANDLE constant = table->GetConstant(nullptr, i);
            D3DXCONSTANT_DESC desc = {};
            // Goes in as the room for descriptions, here one, and comes back as the number
            // written.
            UINT count = 1;
            if (constant != nullptr && SUCCEEDED(table->GetConstantDesc(constant, &desc, &count)) &&
                desc.RegisterSet == D3DXRS_SAMPLER) {
                mSamplerStages.Add(static_cast<int>(table->GetSamplerIndex(constant)));
            }
        }
    }
    table->Release();
}

int DX9ShaderPass::GetAnnotationCount()
{
    return mAnnotations.GetCount();
}

IShaderVariable* DX9ShaderPass::GetAnnotation(int index)
{
    return mAnnotations.IsOutOfRange(index) ? nullptr : mAnnotations[index].Get();
}

// The effect sets the pass's states through the device's state cache, its
// state manager. Its Begin captures a state block and its End applies it
// to the device directly, so the cache forgets what it knew around both.
void DX9ShaderPass::Apply()
{
    DX9StateCache* cache = mOwner->GetDevice()->GetStateCache();
    DX9ShaderPass* current = mRenderer->GetCurrentShaderPass();
    if (current == this) {
        // The pass is already begun, so parameter values set since then reach the device only
        // through this call.
        mEffect->CommitChanges();
    } else {
        if (current != nullptr) {
            // The old pass must end before the new one begins: its End puts back captured states,
            // which would otherwise overwrite those the new pass has set.
            current->End();
            mRenderer->SetCurrentShaderPass(nullptr);
        }
        ZV_DX9_CHECK(mEffect->SetTechnique(mTechnique));
        UINT passes = 0;
        const HRESULT started = mEffect->Begin(&passes, 0);
        // Done before the check, so that the cache is also cleared when a failed Begin throws.
        cache->Invalidate();
        ZV_DX9_CHECK(started);
        const HRESULT begun = mEffect->BeginPass(static_cast<UINT>(mPassIndex));
        if (FAILED(begun)) {
            // Begin has succeeded, so it needs its End here; the pass is not yet recorded as
            // current and nobody else would end it.
            mEffect->End();
            cache->Invalidate();
            ZV_THROW(COMException(begun));
        }
        mRenderer->SetCurrentShaderPass(this);
    }
    // An effect that would not take the manager set the device itself.
    if (!mOwner->IsStateManaged()) {
        cache->Invalidate();
    }
    // Comes after the effect's own states, so the texture's filter and wrap modes win at the
    // stages it covers.
    ApplySamplerStates();
}

void DX9ShaderPass::End()
{
    // Closes in the reverse order of Apply: the pass first, then the effect.
    mEffect->EndPass();
    mEffect->End();
    mOwner->GetDevice()->GetStateCache()->Invalidate();
}

// The texture bound at each stage is asked of the device, whoever bound
// it; the states the texture wants go through the cache.
void DX9ShaderPass::ApplySamplerStates()
{
    IDirect3DDevice9* device = mOwner->GetDevice()->GetIDirect3DDevice9();
    DX9StateCache* cache = mOwner->GetDevice()->GetStateCache();
    for (int i = 0; i < mSamplerStages.GetCount(); ++i) {
        const DWORD stage = static_cast<DWORD>(mSamplerStages[i]);
        IDirect3DBaseTexture9* bound = nullptr;
        // GetTexture adds a reference to the texture it returns, which the Release at the end of
        // the loop body gives back.
        device->GetTexture(stage, &bound);
        if (bound == nullptr) {
            continue;
        }
        // A texture that none of the effect's variables holds leaves the stage's sampler states as
        // they are.
        if (const SamplerState* state = mOwner->FindTextureSamplerState(bound)) {
            const DWORD filter = Lookup(FilterTable, static_cast<int>(state->FilterMode));
            const DWORD address = Lookup(AddressTable, static_cast<int>(state->WrapMode));
            // One mode serves magnification, minification and mip levels alike, just as one wrap
            // mode serves all three axes below.
            for (D3DSAMPLERSTATETYPE type : FilterStates) {
                cache->SetSamplerState(stage, type, filter);
            }
            for (D3DSAMPLERSTATETYPE type : AddressStates) {
                cache->SetSamplerState(stage, type, address);
            }
        }
        bound->Release();
    }
}

}  // namespace Driver
}  // namespace zv
