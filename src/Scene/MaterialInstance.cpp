/*
 * Flattens a material and an optional parent into one record of draw values, where colors combine
 * but the material's own shader wins over the parent's.
 */
#include "Scene/MaterialInstance.h"

#include "Base/Exception.h"
#include "Scene/Material2.h"

namespace zv::detail {

void MaterialInstance::Combine(Material2* material, Material2* parent)
{
    if (material == nullptr) {
        ZV_THROW(ArgumentException());
    }
    m_owner = material;
    colorScale = material->GetColorScale();
    colorScale.a *= material->GetOpacity();
    blendColor = material->GetBlendColor();
    tone = material->GetTone();
    shader = material->GetShader();
    if (parent == nullptr) {
        return;
    }
    colorScale.MultiplyClamp(parent->GetColorScale());
    // Opacities multiply through alpha: 0.5 on the material and 0.5 on the parent, with both color
    // scales at 1, give 0.25.
    colorScale.a *= parent->GetOpacity();
    blendColor.AddClamp(parent->GetBlendColor());
    tone.AddClamp(parent->GetTone());
    if (shader == nullptr) {
        shader = parent->GetShader();
    }
}

}  // namespace zv::detail
