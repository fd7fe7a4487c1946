#pragma once

#include "Graphics/ColorF.h"
#include "Graphics/ToneF.h"

namespace zv {

class Material2;
class Shader;

namespace detail {

// What drawing reads for one subset: the subset's material combined with
// the node's main material. Holds no references; valid while the material
// list holds the materials.
class MaterialInstance
{
public:
    // From material alone when parent is null; otherwise colour scale
    // multiplied, blend colour and tone added, each clamped to 0 to 1, the
    // parent's opacity applied, and the parent's effect when the material
    // has none. A null material is a zv::ArgumentException.
    void Combine(Material2* material, Material2* parent);

    Material2* m_owner = nullptr;
    ColorF colorScale;
    ColorF blendColor;
    ToneF tone;
    Shader* shader = nullptr;
};

}  // namespace detail
}  // namespace zv
