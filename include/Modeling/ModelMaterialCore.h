#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Modeling/Material.h"
#include "Modeling/MeshAttribute.h"

namespace zv {

// A model's materials and the subsets that draw them.
class ModelMaterialCore : public RefObject
{
public:
    Array<Material> Materials;
    Array<MeshAttribute> Attributes;
    // Filled by no loader.
    Array<Material> OriginalMaterials;
};

}  // namespace zv
