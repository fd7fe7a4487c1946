/*
 * Wraps the annotations of a parameter, technique or pass in variable objects whose values cannot
 * be changed. CreateAll initializes each one from its effect handle like an ordinary variable,
 * while the setters overridden here all end in the same exception.
 */
#include "Device/DirectX9/DX9ShaderAnnotation.h"

#include "Base/Exception.h"

namespace zv {
namespace Driver {

namespace {

[[noreturn]] void RefuseChange()
{
    ZV_THROW(InvalidOperationException("Annotations are read-only."));
}

}  // namespace

Array<RefPtr<DX9ShaderAnnotation>> DX9ShaderAnnotation::CreateAll(ID3DXEffect* effect, D3DXHANDLE owner,
                                                                 UINT count)
{
    Array<RefPtr<DX9ShaderAnnotation>> annotations;
    for (UINT i = 0; i < count; ++i) {
        const D3DXHANDLE handle = effect->GetAnnotation(owner, i);
        if (handle == nullptr) {
            // A null handle ends the walk early, so the array can hold fewer than count entries; a
            // count of 0 gives an empty one.
            break;
        }
        RefPtr<DX9ShaderAnnotation> annotation = NewObject<DX9ShaderAnnotation>();
        annotation->Initialize(effect, handle);
        annotations.Add(annotation);
    }
    return annotations;
}

void DX9ShaderAnnotation::SetBool(bool) { RefuseChange(); }
void DX9ShaderAnnotation::SetInt(int) { RefuseChange(); }
void DX9ShaderAnnotation::SetFloat(float) { RefuseChange(); }
void DX9ShaderAnnotation::SetVector(const Vector4&) { RefuseChange(); }
void DX9ShaderAnnotation::SetVectorArray(const Vector4*, int) { RefuseChange(); }
void DX9ShaderAnnotation::SetMatrix(const Matrix&) { RefuseChange(); }
void DX9ShaderAnnotation::SetMatrixArray(const Matrix*, int) { RefuseChange(); }
void DX9ShaderAnnotation::SetTexture(ITexture*) { RefuseChange(); }

}  // namespace Driver
}  // namespace zv
