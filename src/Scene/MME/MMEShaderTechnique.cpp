/*
 * Wraps a compiled technique with its annotations, its passes and their script command lists.
 * Initialize reads the annotations, builds all passes, then fills the technique's list and each
 * pass's list from a Script annotation or a default sequence. The script parser receives this
 * object, and FindScriptVariable and FindScriptPass resolve names for it. Once all lists are
 * filled, cycles between passes are broken.
 */
#include "Scene/MME/MMEShaderTechnique.h"

#include "Graphics/ShaderPass.h"
#include "Graphics/ShaderTechnique.h"
#include "Graphics/ShaderVariable.h"
#include "Scene/MME/MMEScriptParser.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderPass.h"
#include "Text/StringTraits.h"

namespace zv {

namespace {

// ParseMMDPass casts the position to MMDPass, so this order must match the enum's values.
constexpr const char* MMDPassNames[] = {"object", "zplot", "object_ss", "shadow", "edge"};

// The annotation's text when it holds one, else null.
const char* TextAnnotation(ShaderVariable* annotation)
{
    return annotation != nullptr && annotation->GetType() == ShaderVariableType::String ? annotation->GetString()
                                                                                       : nullptr;
}

}  // namespace

MMEShaderTechnique::MMEShaderTechnique() = default;

MMEShaderTechnique::~MMEShaderTechnique() = default;

// Case is ignored, so "ZPlot" gives index 1. Null and unknown texts both give Object.
MMDPass MMEShaderTechnique::ParseMMDPass(const char* text)
{
    if (text != nullptr) {
        for (int i = 0; i < static_cast<int>(sizeof(MMDPassNames) / sizeof(MMDPassNames[0])); ++i) {
            if (StringTraits::StrICmp(text, MMDPassNames[i]) == 0) {
                return static_cast<MMDPass>(i);
            }
        }
    }
    return MMDPass::Object;
}

void MMEShaderTechnique::Initialize(MMEShader* shader, ShaderTechnique* technique, MMEShaderErrorInfo* errors)
{
    if (shader == nullptr || technique == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mErrors = errors;
    mShader = shader;
    mTechnique = technique;
    mCommandList.SetOwnerShader(shader);

    mMMDPass = ParseMMDPass(TextAnnotation(technique->FindAnnotation("MMDPass")));
    const struct
    {
        const char* name;
        OptionalBool* value;
    } flags[] = {
        {"UseTexture", &mUseTexture},
        {"UseSphereMap", &mUseSphereMap},
        {"UseToon", &mUseToon},
        {"UseSelfShadow", &mUseSelfShadow},
    };
    for (const auto& flag : flags) {
        // hasValue is set only when the annotation exists, which keeps an explicit false apart
        // from no setting.
        if (ShaderVariable* annotation = technique->FindAnnotation(flag.name)) {
            flag.value->value = annotation->GetBool();
            flag.value->hasValue = true;
        }
    }
    if (const char* subsets = TextAnnotation(technique->FindAnnotation("Subset"))) {
        mSubsets.Parse(String(subsets));
    }

    // All passes are wrapped before any script is parsed, because FindScriptPass searches mPasses
    // and a script may name a later pass.
    for (const RefPtr<ShaderPass>& compiled : technique->GetPasses()) {
        auto pass = NewObject<MMEShaderPass>();
        pass->SetShaderPass(compiled.Get());
        pass->GetCommandList()->SetOwnerShader(shader);
        mPasses.Add(pass);
        mCommandList.AddChildList(pass->GetCommandList());
    }

    if (const char* script = TextAnnotation(technique->FindAnnotation("Script"))) {
        MMEScriptParser::Parse(script, nullptr, &mCommandList, this, errors);
    } else {
        // Without a Script, every pass runs once in the technique's own order.
        for (const RefPtr<MMEShaderPass>& pass : mPasses) {
            mCommandList.AddPass(pass->GetShaderPass(), pass->GetCommandList(), pass->GetShaderPass()->GetName());
        }
    }
    Array<ShaderScriptCommandList*> passLists;
    for (const RefPtr<MMEShaderPass>& pass : mPasses) {
        ShaderPass* compiled = pass->GetShaderPass();
        if (const char* script = TextAnnotation(compiled->FindAnnotation("Script"))) {
            MMEScriptParser::Parse(script, compiled, pass->GetCommandList(), this, errors);
        } else {
            // A pass without a Script draws the geometry once.
            pass->GetCommandList()->AddDrawGeometry(compiled);
        }
        passLists.Add(pass->GetCommandList());
    }
    // A cycle can run through several lists, so this has to wait until each of them is filled.
    MMEScriptParser::BreakPassCycles(passLists, errors);
    // The errors belong to the caller, who may drop the list after the
    // build.
    mErrors = nullptr;
}

// On failure the output is left untouched. The value is a pointer into the shader's variable, not
// a copy, so it is valid only as long as that variable.
bool MMEShaderTechnique::FindScriptVariable(const String& name, Variable* variable)
{
    ShaderVariable* found = mShader->FindVariable(name);
    if (found == nullptr) {
        return false;
    }
    variable->variable = found;
    variable->type = found->GetType();
    variable->value = &found->GetValue();
    return true;
}

// Gives the first pass whose name equals the text by String's own comparison, and leaves the
// output untouched when none does.
bool MMEShaderTechnique::FindScriptPass(const String& name, Pass* pass)
{
    for (const RefPtr<MMEShaderPass>& candidate : mPasses) {
        if (candidate->GetShaderPass()->GetName() == name) {
            pass->pass = candidate->GetShaderPass();
            pass->list = candidate->GetCommandList();
            return true;
        }
    }
    return false;
}

}  // namespace zv
