#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Scene/MME/IMMEScriptNameResolver.h"
#include "Scene/MME/MMDPass.h"
#include "Scene/MME/MMESubsetFlags.h"
#include "Scene/MME/ShaderScriptCommandList.h"

#include <cstdint>

namespace zv {

class MMEShader;
class MMEShaderErrorInfo;
class MMEShaderPass;
class ShaderTechnique;

// An effect technique as the scene chooses it: the pass it serves, the
// material configurations it accepts, the subsets it draws, and its
// script with the scripts of its passes.
class MMEShaderTechnique : public RefObject, private IMMEScriptNameResolver
{
public:
    struct OptionalBool
    {
        bool value = false;
        bool hasValue = false;

        // An unset value accepts both.
        bool Accepts(bool requested) const { return !hasValue || value == requested; }
    };

    MMEShaderTechnique();
    ~MMEShaderTechnique() override;

    // Reads the annotations and the scripts; script errors go to errors,
    // which may be null. A Subset piece that is not a number raises the
    // integer conversion's exception.
    void Initialize(MMEShader* shader, ShaderTechnique* technique, MMEShaderErrorInfo* errors);

    ShaderTechnique* GetShaderTechnique() const { return mTechnique; }
    MMDPass GetMMDPass() const { return mMMDPass; }
    const OptionalBool& GetUseTexture() const { return mUseTexture; }
    const OptionalBool& GetUseSphereMap() const { return mUseSphereMap; }
    const OptionalBool& GetUseToon() const { return mUseToon; }
    const OptionalBool& GetUseSelfShadow() const { return mUseSelfShadow; }
    ShaderScriptCommandList* GetCommandList() { return &mCommandList; }
    const Array<RefPtr<MMEShaderPass>>& GetPasses() const { return mPasses; }
    bool IsSubsetTarget(int32_t subsetIndex) const { return mSubsets.IsSubsetTarget(subsetIndex); }
    const MMESubsetFlags& GetSubsetFlags() const { return mSubsets; }

    // The MMDPass annotation's text as a pass; unknown texts serve pass 0.
    static MMDPass ParseMMDPass(const char* text);

private:
    bool FindScriptVariable(const String& name, Variable* variable) override;
    bool FindScriptPass(const String& name, Pass* pass) override;

    MMEShaderErrorInfo* mErrors = nullptr;  // the caller's, during the build
    MMEShader* mShader = nullptr;           // owns this technique
    ShaderTechnique* mTechnique = nullptr;  // the shader owns it
    MMDPass mMMDPass = MMDPass::Object;
    OptionalBool mUseTexture;
    OptionalBool mUseSphereMap;
    OptionalBool mUseToon;
    OptionalBool mUseSelfShadow;
    MMESubsetFlags mSubsets;
    ShaderScriptCommandList mCommandList;
    Array<RefPtr<MMEShaderPass>> mPasses;
};

}  // namespace zv
