#include "BasicEffectShader.h"

#include "BasicEffectEffectBinary.h"
#include "BasicEffectShaderText.h"

#include "Graphics/BuiltInEffect.h"
#include "Graphics/GraphicsManager.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/SceneGraphManager.h"

namespace zv::detail {

RefPtr<MMEShader> CreateBasicEffect(SceneGraphManager* manager)
{
    const BuiltInEffect effect = {BasicEffectShaderText, BasicEffectShaderTextSize, BasicEffectEffectBinary,
                                  BasicEffectEffectBinarySize};
    const GraphicsAPI api = manager->GetGraphicsManager()->GetGraphicsAPI();
    MMEShaderErrorInfo errors;
    RefPtr<MMEShader> shader =
        MMEShader::Create(effect.GetCode(api), static_cast<int32_t>(effect.GetCodeSize(api)), &errors, manager);
    // Both of its vertex shaders start with (position, 1) x WORLD and use
    // WORLD for nothing else.
    shader->SetWorldPlacesPositionsOnly(true);
    return shader;
}

}  // namespace zv::detail
