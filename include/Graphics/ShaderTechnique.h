#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/ShaderVariable.h"
#include "Text/GenericString.h"
#include "Text/StringTraits.h"

namespace zv {

class Shader;

namespace Driver {
class IShaderTechnique;
}

// A technique of an effect and its passes, in effect order.
class ShaderTechnique : public RefObject
{
public:
    ShaderTechnique(Shader* owner, Driver::IShaderTechnique* deviceTechnique);
    ~ShaderTechnique() override;

    const String& GetName() const { return mName; }
    const Array<RefPtr<ShaderPass>>& GetPasses() const { return mPasses; }
    // zv::KeyNotFoundException when no pass has that name.
    ShaderPass* GetPass(const char* name) const;
    const Array<RefPtr<ShaderVariable>>& GetAnnotations() const { return mAnnotations; }
    ShaderVariable* FindAnnotation(const char* name, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    Driver::IShaderTechnique* GetDeviceObject() const { return mDeviceObj.Get(); }

    // Every device pass must have its wrapper (zv::KeyNotFoundException
    // otherwise).
    void ChangeDevice(Driver::IShaderTechnique* deviceTechnique);

private:
    [[maybe_unused]] Shader* mOwner;  // owns this technique
    RefPtr<Driver::IShaderTechnique> mDeviceObj;
    String mName;
    Array<RefPtr<ShaderPass>> mPasses;
    Array<RefPtr<ShaderVariable>> mAnnotations;
};

}  // namespace zv
