#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObjectList.h"
#include "Scene/Material2.h"
#include "Scene/MaterialInstance.h"

namespace zv {

// One material per subset plus a main material for the node as a whole,
// and the per-subset records derived from them each frame.
class MaterialList2 : public tr::ReflectionObjectList<Material2*>
{
public:
    MaterialList2();
    ~MaterialList2() override;

    // A new MmdMaterial for each subset, and one as the main material when
    // asked for. A list that already holds materials is a
    // zv::NotImplementedException; a negative count, a
    // zv::ArgumentException.
    void Initialize(int subsetCount, bool createMainMaterial);
    Material2* GetMainMaterial() const { return mMainMaterial.Get(); }
    // Neither subset materials nor a main material: zv::NotImplementedException.
    void UpdateMaterialInstances();
    // An index outside the records is a zv::OutOfRangeException.
    detail::MaterialInstance& GetMaterialInstance(int subsetIndex);
    const detail::MaterialInstance& GetMaterialInstance(int subsetIndex) const;
    // A list of copies of these materials, with its records when this list
    // has them. Only MmdMaterial is copied (the engine makes no other
    // kind): any other is a zv::NotImplementedException.
    RefPtr<MaterialList2> Clone() const;
    int GetMaterialInstanceCount() const { return mMaterialInstances.GetCount(); }

private:
    RefPtr<Material2> mMainMaterial;
    Array<detail::MaterialInstance> mMaterialInstances;
};

}  // namespace zv
