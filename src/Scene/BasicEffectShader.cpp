#include "BasicEffectShader.h"

#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderErrorInfo.h"

namespace zv::detail {

RefPtr<MMEShader> CreateBasicEffect(SceneGraphManager* manager)
{
    MMEShaderErrorInfo errors;
    return MMEShader::Create(BasicEffectShaderText, static_cast<int32_t>(BasicEffectShaderSize), &errors, manager);
}

}  // namespace zv::detail
