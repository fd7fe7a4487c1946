/*
 * Holds the values that materials share, with a type id that tells code which subclass it may cast
 * to and a color scale that starts neutral.
 */
#include "Scene/Material2.h"

#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

namespace zv {

Material2::Material2(int32_t materialTypeId)
    : mMaterialTypeId(materialTypeId), mColorScale(1.0f, 1.0f, 1.0f, 1.0f)
{
}

Material2::~Material2() = default;

void Material2::SetTexture(Texture* texture) { mTexture = texture; }

void Material2::SetShader(Shader* shader) { mShader = shader; }

}  // namespace zv
