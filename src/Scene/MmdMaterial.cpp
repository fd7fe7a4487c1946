/*
 * Adds lighting, toon, sphere and edge values to the base material and registers the type id that
 * permits casts to this class.
 */
#include "Scene/MmdMaterial.h"

#include "Graphics/Texture.h"

namespace zv {

MmdMaterial::MmdMaterial()
    : Material2(detail::MmdMaterialTypeId),
      mDiffuse(1.0f, 1.0f, 1.0f, 1.0f),
      mSpecular(0.5f, 0.5f, 0.5f, 0.5f),
      mToonColor(1.0f, 1.0f, 1.0f, 1.0f),
      mEdgeColor(0.0f, 0.0f, 0.0f, 1.0f)
{
}

MmdMaterial::~MmdMaterial() = default;

void MmdMaterial::SetToonTexture(Texture* texture) { mToonTexture = texture; }

void MmdMaterial::SetSphereTexture(Texture* texture) { mSphereTexture = texture; }

}  // namespace zv
