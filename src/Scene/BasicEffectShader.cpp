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
    return MMEShader::Create(effect.GetCode(api), static_cast<int32_t>(effect.GetCodeSize(api)), &errors, manager);
}

}  // namespace zv::detail
