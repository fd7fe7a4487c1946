/*
 * Wraps one device pass with its name and annotations and applies it. Apply has the owning shader
 * commit its changes first, then applies the device pass at once or, with a threaded manager,
 * queues a command that carries it. ChangeDevice swaps in a new device pass while this wrapper and
 * its annotation objects stay.
 */
#include "Graphics/ShaderPass.h"

#include "Base/Exception.h"
#include "Graphics/ApplyShaderPassCommand.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/Shader.h"
#include "ShaderBinding.h"

namespace zv {

ShaderPass::ShaderPass(Shader* owner, Driver::IShaderPass* devicePass) : mOwner(owner), mDeviceObj(devicePass, true)
{
    if (devicePass == nullptr) {
        ZV_THROW(ArgumentException("A shader pass needs its device pass."));
    }
    mName = devicePass->GetName();
    mAnnotations = detail::WrapShaderAnnotations(owner, devicePass);
}

ShaderPass::~ShaderPass() = default;

ShaderVariable* ShaderPass::FindAnnotation(const char* name, CaseSensitivity cs) const
{
    return detail::FindShaderWrapper(mAnnotations, name, cs);
}

void ShaderPass::Apply()
{
    GraphicsManager* manager = mOwner->GetManager();
    if (manager == nullptr || mOwner->GetDeviceObject() == nullptr) {
        ZV_THROW(InvalidOperationException("The shader of pass \"%s\" has no device effect.", mName.c_str()));
    }
    mOwner->CommitChanges();
    if (manager->IsThreaded()) {
        manager->GetPrimaryRenderingCommandList()->AddCreatedCommand<ApplyShaderPassCommand>(mDeviceObj.Get());
    } else {
        mDeviceObj->Apply();
    }
}

void ShaderPass::ChangeDevice(Driver::IShaderPass* devicePass)
{
    // mName keeps what the constructor read; ShaderTechnique::ChangeDevice pairs passes by name,
    // so it still fits.
    mDeviceObj = devicePass;
    detail::RebindShaderAnnotations(mAnnotations, devicePass);
}

}  // namespace zv
