/*
 * Reads a technique's name, annotations and passes from the effect once, in the constructor, and
 * then answers from the lists built there.
 */
#include "Device/DirectX9/DX9ShaderTechnique.h"

#include "Device/DirectX9/DX9Shader.h"
#include "Device/DirectX9/DX9ShaderAnnotation.h"
#include "Device/DirectX9/DX9ShaderPass.h"

namespace zv {
namespace Driver {

DX9ShaderTechnique::DX9ShaderTechnique(DX9Shader* owner, D3DXHANDLE technique)
    : mEffect(owner->GetEffect()), mTechnique(technique)
{
    D3DXTECHNIQUE_DESC desc = {};
    mEffect->GetTechniqueDesc(technique, &desc);
    mName = String(desc.Name != nullptr ? desc.Name : "");
    mAnnotations = DX9ShaderAnnotation::CreateAll(mEffect, technique, desc.Annotations);
    // The pass at index i of the effect is added at index i of mPasses. A null handle ends the
    // loop, so the list may be shorter than desc.Passes.
    for (UINT i = 0; i < desc.Passes; ++i) {
        const D3DXHANDLE pass = mEffect->GetPass(technique, i);
        if (pass == nullptr) {
            break;
        }
        mPasses.Add(NewObject<DX9ShaderPass>(owner, pass, static_cast<int>(i), technique));
    }
}

DX9ShaderTechnique::~DX9ShaderTechnique() = default;

int DX9ShaderTechnique::GetPassCount()
{
    return mPasses.GetCount();
}

IShaderPass* DX9ShaderTechnique::GetPass(int index)
{
    // The pointer is borrowed: mPasses keeps the reference, and an index outside the list gives
    // null.
    return mPasses.IsOutOfRange(index) ? nullptr : mPasses[index].Get();
}

int DX9ShaderTechnique::GetAnnotationCount()
{
    return mAnnotations.GetCount();
}

IShaderVariable* DX9ShaderTechnique::GetAnnotation(int index)
{
    return mAnnotations.IsOutOfRange(index) ? nullptr : mAnnotations[index].Get();
}

}  // namespace Driver
}  // namespace zv
