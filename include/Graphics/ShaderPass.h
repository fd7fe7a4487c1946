#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ShaderVariable.h"
#include "Text/GenericString.h"
#include "Text/StringTraits.h"

namespace zv {

class Shader;

namespace Driver {
class IShaderPass;
}

// One pass of a technique.
class ShaderPass : public RefObject
{
public:
    ShaderPass(Shader* owner, Driver::IShaderPass* devicePass);
    ~ShaderPass() override;

    const String& GetName() const { return mName; }
    const Array<RefPtr<ShaderVariable>>& GetAnnotations() const { return mAnnotations; }
    ShaderVariable* FindAnnotation(const char* name, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    Shader* GetOwnerShader() const { return mOwner; }
    Driver::IShaderPass* GetDeviceObject() const { return mDeviceObj.Get(); }

    // Sends the shader's changed values, then makes this pass the active
    // one (recorded in threaded mode). zv::InvalidOperationException while
    // the shader has no device effect.
    void Apply();

    void ChangeDevice(Driver::IShaderPass* devicePass);

private:
    Shader* mOwner;  // owns this pass
    RefPtr<Driver::IShaderPass> mDeviceObj;
    String mName;
    Array<RefPtr<ShaderVariable>> mAnnotations;
};

}  // namespace zv
