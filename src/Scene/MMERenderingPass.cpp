#include "Scene/MMERenderingPass.h"

#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/ShaderScriptCommandList.h"
#include "Scene/Material2.h"
#include "Scene/MaterialInstance.h"
#include "Scene/MmdMaterial.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

namespace zv {

MMERenderingPass::MMERenderingPass(SceneGraphManager* manager, MMDPass pass, MMEShader* ownerEffect)
    : RenderingPass(manager), mMMDPass(pass), mOwnerEffect(ownerEffect, true)
{
}

MMERenderingPass::~MMERenderingPass() = default;

MMEShader* MMERenderingPass::GetOwnerEffect() const { return mOwnerEffect.Get(); }

void MMERenderingPass::RenderNode(SceneGraphRenderingContext* context, VisualNode* node) { node->Render(context); }

void MMERenderingPass::RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex)
{
    const NodeEffect selected = SelectNodeEffect(node, subsetIndex);
    if (selected.hide) {
        return;
    }
    MMEShader* effect = selected.effect;
    context->SetCurrentShader(effect);
    effect->UpdateNodeParams(node, context->GetCurrentCamera(), node->GetAffectLightList());
    node->OnPrepareShader(effect);

    const detail::MaterialInstance& material = node->GetMaterialList()->GetMaterialInstance(subsetIndex);
    Material2* owner = material.m_owner;
    const bool useTexture = owner != nullptr && owner->GetTexture() != nullptr;
    bool useSphereMap = false;
    bool useToon = false;
    if (owner != nullptr && owner->GetMaterialTypeId() == detail::MmdMaterialTypeId) {
        auto* mmd = static_cast<MmdMaterial*>(owner);
        useSphereMap = mmd->GetSphereTexture() != nullptr;
        useToon = mmd->GetToonTexture() != nullptr;
    }

    MMEShaderTechnique* technique =
        effect->FindTechnique(mMMDPass, useTexture, useSphereMap, useToon, false, subsetIndex);
    if (technique == nullptr && GetDefaultEffect() != nullptr) {
        technique = GetDefaultEffect()->FindTechnique(mMMDPass, useTexture, useSphereMap, useToon, false, subsetIndex);
    }
    if (technique == nullptr) {
        return;
    }
    ShaderScriptDrawArgs args;
    args.context = context;
    args.node = node;
    args.subsetIndex = subsetIndex;
    technique->GetCommandList()->ExecuteAll(args);
}

}  // namespace zv
