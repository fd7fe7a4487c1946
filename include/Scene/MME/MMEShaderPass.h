#pragma once

#include "Base/RefObject.h"
#include "Scene/MME/ShaderScriptCommandList.h"

namespace zv {

class ShaderPass;

// One pass of an effect technique with its script.
class MMEShaderPass : public RefObject
{
public:
    MMEShaderPass() = default;
    ~MMEShaderPass() override;

    void SetShaderPass(ShaderPass* pass) { mPass = pass; }
    ShaderPass* GetShaderPass() const { return mPass; }
    ShaderScriptCommandList* GetCommandList() { return &mCommandList; }

private:
    ShaderPass* mPass = nullptr;  // the shader owns it
    ShaderScriptCommandList mCommandList;
};

}  // namespace zv
