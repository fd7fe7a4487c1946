/*
 * Keeps one material for each subset and an optional main material, and combines them into the
 * instances that drawing reads. The instances are computed copies, so UpdateMaterialInstances has
 * to run before the first read and again after a material changes. Clone makes new materials but
 * shares their textures and shaders with the source.
 */
#include "Scene/MaterialList2.h"

#include "Base/Exception.h"
#include "Scene/MmdMaterial.h"

namespace zv {

MaterialList2::MaterialList2() = default;

MaterialList2::~MaterialList2() = default;

// Does not build the instances, and without createMainMaterial leaves an existing main material in
// place.
void MaterialList2::Initialize(int subsetCount, bool createMainMaterial)
{
    if (subsetCount < 0) {
        ZV_THROW(ArgumentException("A negative subset count: %d.", subsetCount));
    }
    Resize(subsetCount);
    for (int i = 0; i < subsetCount; ++i) {
        SetAt(i, NewObject<MmdMaterial>().Get());
    }
    if (createMainMaterial) {
        mMainMaterial = NewObject<MmdMaterial>();
    }
}

// With three subsets, three instances result, each with the main material as parent, which may be
// null. With none, the main material alone gives one instance at index 0, so it is required then.
void MaterialList2::UpdateMaterialInstances()
{
    Material2* main = mMainMaterial.Get();
    int count = GetCount();
    if (count > 0) {
        if (mMaterialInstances.GetCount() != count) {
            mMaterialInstances.Resize(count);
        }
        for (int i = 0; i < count; ++i) {
            mMaterialInstances.GetAt(i).Combine(GetAt(i), main);
        }
        return;
    }
    mMaterialInstances.Resize(1);
    if (main == nullptr) {
        ZV_THROW(NotImplementedException());
    }
    // The main material is not its own parent: an opacity of 0.5 would otherwise count twice and
    // become 0.25.
    mMaterialInstances.GetAt(0).Combine(main, nullptr);
}

detail::MaterialInstance& MaterialList2::GetMaterialInstance(int subsetIndex)
{
    return mMaterialInstances.GetAt(subsetIndex);
}

const detail::MaterialInstance& MaterialList2::GetMaterialInstance(int subsetIndex) const
{
    return mMaterialInstances.GetAt(subsetIndex);
}

namespace {

RefPtr<Material2> CopyMaterial(const Material2* material)
{
    if (material == nullptr) {
        return RefPtr<Material2>();
    }
    // The id makes the cast below valid. Another type is refused rather than copied without the
    // fields this function does not know.
    if (material->GetMaterialTypeId() != detail::MmdMaterialTypeId) {
        ZV_THROW(NotImplementedException());
    }
    const auto* source = static_cast<const MmdMaterial*>(material);
    RefPtr<MmdMaterial> copy = NewObject<MmdMaterial>();
    // Copies field by field, so a property added to MmdMaterial needs a line here, or clones lose
    // it.
    copy->SetOpacity(source->GetOpacity());
    copy->SetColorScale(source->GetColorScale());
    copy->SetBlendColor(source->GetBlendColor());
    copy->SetTone(source->GetTone());
    copy->SetTexture(source->GetTexture());
    copy->SetUVTransform(source->GetUVTransform());
    copy->SetShader(source->GetShader());
    copy->SetDiffuse(source->GetDiffuse());
    copy->SetAmbient(source->GetAmbient());
    copy->SetSpecular(source->GetSpecular());
    copy->SetEmissive(source->GetEmissive());
    copy->SetPower(source->GetPower());
    copy->SetToonTexture(source->GetToonTexture());
    copy->SetSphereTexture(source->GetSphereTexture());
    copy->SetToonColor(source->GetToonColor());
    copy->SetEdgeColor(source->GetEdgeColor());
    return RefPtr<Material2>(copy.Get(), true);
}

}  // namespace

RefPtr<MaterialList2> MaterialList2::Clone() const
{
    RefPtr<MaterialList2> copy = NewObject<MaterialList2>();
    copy->Resize(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        copy->SetAt(i, CopyMaterial(GetAt(i)).Get());
    }
    copy->mMainMaterial = CopyMaterial(mMainMaterial.Get());
    // Built from the copies, since the source's instances point at the source's materials. The
    // check also spares a list that never had instances, for which the update could throw if it
    // has neither subsets nor a main material.
    if (mMaterialInstances.GetCount() > 0) {
        copy->UpdateMaterialInstances();
    }
    return copy;
}

}  // namespace zv
