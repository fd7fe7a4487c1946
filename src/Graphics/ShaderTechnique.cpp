/*
 * Builds a wrapper for each pass and annotation of a device technique and finds them by name. When
 * the device effect is replaced, ChangeDevice moves the existing pass wrappers over to the new
 * device passes by name, so pointers handed out by GetPass stay usable.
 */
#include "Graphics/ShaderTechnique.h"

#include "Base/Exception.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "ShaderBinding.h"

namespace zv {

ShaderTechnique::ShaderTechnique(Shader* owner, Driver::IShaderTechnique* deviceTechnique)
    : mOwner(owner), mDeviceObj(deviceTechnique, true)
{
    if (deviceTechnique == nullptr) {
        ZV_THROW(ArgumentException("A shader technique needs its device technique."));
    }
    mName = deviceTechnique->GetName();
    const int passCount = deviceTechnique->GetPassCount();
    for (int i = 0; i < passCount; ++i) {
        mPasses.Add(NewObject<ShaderPass>(owner, deviceTechnique->GetPass(i)));
    }
    mAnnotations = detail::WrapShaderAnnotations(owner, deviceTechnique);
}

ShaderTechnique::~ShaderTechnique() = default;

ShaderPass* ShaderTechnique::GetPass(const char* name) const
{
    // The name must match in case, and a null name looks for an empty one. A miss throws, so
    // callers get no null, unlike with FindAnnotation.
    ShaderPass* pass = detail::FindShaderWrapper(mPasses, name, CaseSensitivity::CaseSensitive);
    if (pass == nullptr) {
        ZV_THROW(KeyNotFoundException("Technique \"%s\" has no pass \"%s\".", mName.c_str(),
                                      name != nullptr ? name : ""));
    }
    return pass;
}

ShaderVariable* ShaderTechnique::FindAnnotation(const char* name, CaseSensitivity cs) const
{
    return detail::FindShaderWrapper(mAnnotations, name, cs);
}

void ShaderTechnique::ChangeDevice(Driver::IShaderTechnique* deviceTechnique)
{
    // Every pass is matched before any is rebound, so that a pass missing
    // on either side leaves the technique as it was; an unmatched wrapper
    // would keep the old device's pass.
    const int passCount = deviceTechnique->GetPassCount();
    // Entry i is the wrapper for new device pass i. With wrappers A, B and a new order B, A it
    // holds B, A, so the index alone pairs them below.
    Array<ShaderPass*> passes;
    for (int i = 0; i < passCount; ++i) {
        passes.Add(GetPass(deviceTechnique->GetPass(i)->GetName()));
    }
    // GetPass above catches a new pass without a wrapper; this catches the reverse. With wrappers
    // A, B and a new technique holding just A, B is not in the list and throws.
    for (const RefPtr<ShaderPass>& pass : mPasses) {
        if (!passes.Contains(pass.Get())) {
            ZV_THROW(KeyNotFoundException("The new effect's technique \"%s\" has no pass \"%s\".", mName.c_str(),
                                          pass->GetName().c_str()));
        }
    }
    mDeviceObj = deviceTechnique;
    for (int i = 0; i < passCount; ++i) {
        passes[i]->ChangeDevice(deviceTechnique->GetPass(i));
    }
    detail::RebindShaderAnnotations(mAnnotations, deviceTechnique);
}

}  // namespace zv
