#include "Scene/MaterialList2.h"

#include "Base/Exception.h"
#include "Scene/MmdMaterial.h"

namespace zv {

MaterialList2::MaterialList2() = default;

MaterialList2::~MaterialList2() = default;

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
    mMaterialInstances.GetAt(0).Combine(main, nullptr);
}

detail::MaterialInstance& MaterialList2::GetMaterialInstance(int subsetIndex)
{
    return mMaterialInstances.GetAt(subsetIndex);
}

}  // namespace zv
