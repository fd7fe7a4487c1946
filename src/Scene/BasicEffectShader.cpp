#include "BasicEffectShader.h"

#include "BasicEffectShaderText.h"

#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"

namespace zv::detail {

RefPtr<MMEShader> CreateBasicEffect(SceneGraphManager* manager)
{
    MMEShaderErrorInfo errors;
    return MMEShader::Create(BasicEffectShaderText, static_cast<int32_t>(BasicEffectShaderTextSize), &errors, manager);
}

}  // namespace zv::detail
