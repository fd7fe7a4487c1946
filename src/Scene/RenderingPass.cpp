/*
 * Base for passes: it registers with the manager for its lifetime and chooses the effect that
 * draws a node. The first matching priority entry decides; with no entries at all, the material's
 * shader does, and the default effect fills in where neither gives one. The matched index is
 * cached in the node's data for this pass and found again when the serial changes. The drawing
 * hooks are empty here and meant for overriding.
 */
#include "Scene/RenderingPass.h"

#include "Base/Exception.h"
#include "Graphics/Texture.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MaterialInstance.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"
#include "Scene/VisualNode.h"
#include "Text/StringTraits.h"

namespace zv {

RenderingPass::RenderingPass(SceneGraphManager* manager) : mManager(manager, true)
{
    // Throwing before the registration is enough: the destructor does not run for a pass whose
    // constructor failed, so nothing is removed from a null manager.
    if (manager == nullptr) {
        ZV_THROW(ArgumentException());
    }
    manager->AddRenderingPass(this);
}

RenderingPass::~RenderingPass() { mManager->RemoveRenderingPass(this); }

void RenderingPass::RenderNode(SceneGraphRenderingContext*, VisualNode*) {}

void RenderingPass::RenderNodes(SceneGraphRenderingContext* context, const Array<VisualNode*>& nodes)
{
    for (VisualNode* node : nodes) {
        if (node->GetSceneNodeType() == SceneNodeType::VisualNode) {
            RenderNode(context, node);
        }
    }
}

void RenderingPass::RenderSubset(SceneGraphRenderingContext*, VisualNode*, int) {}

void RenderingPass::PostRender(SceneGraphRenderingContext*) {}

void RenderingPass::SetDefaultEffect(MMEShader* effect) { mDefaultEffect = RefPtr<MMEShader>(effect, true); }

MMEShader* RenderingPass::GetDefaultEffect() const { return mDefaultEffect.Get(); }

bool RenderingPass::Matches(const PriorityParamsEntry& entry, SceneNode* node) const
{
    if (entry.pattern == "*") {
        return true;
    }
    // Here "self" means that the node's main material uses this pass's owner effect. For other
    // kinds of nodes the word falls through and is matched as an ordinary name pattern.
    if (entry.pattern == "self" && node->GetSceneNodeType() == SceneNodeType::VisualNode) {
        Material2* main = static_cast<VisualNode*>(node)->GetDrawingMaterialList()->GetMainMaterial();
        Shader* effect = main != nullptr ? main->GetShader() : nullptr;
        return effect != nullptr && effect == static_cast<Shader*>(GetOwnerEffect());
    }
    return StringTraits::Match(entry.pattern.c_str(), node->GetName().c_str());
}

// The strict form of FindNodeEffect: a null node or a node without an effect throws instead of
// returning false.
RenderingPass::NodeEffect RenderingPass::SelectNodeEffect(SceneNode* node, int subsetIndex)
{
    if (node == nullptr) {
        ZV_THROW(InvalidOperationException("No node to choose an effect for."));
    }
    NodeEffect result;
    if (!FindNodeEffect(node, subsetIndex, &result)) {
        ZV_THROW(InvalidOperationException());
    }
    return result;
}

bool RenderingPass::FindNodeEffect(SceneNode* node, int subsetIndex, NodeEffect* found)
{
    if (node == nullptr || found == nullptr) {
        return false;
    }
    SceneNode::RenderingPassClientData& entry = node->GetRenderingPassClientData(mPassId);
    // The slot may hold another pass's result or one from an older list of entries, so both values
    // must agree.
    if (entry.pass != this || entry.serial != mSerial) {
        entry.pass = this;
        entry.serial = mSerial;
        // A miss is cached as well, so a node that matches nothing is not searched again until the
        // serial changes.
        entry.index = -1;
        for (int i = 0; i < mPriorityParams.GetCount(); ++i) {
            if (Matches(mPriorityParams.GetAt(i), node)) {
                entry.index = i;
                break;
            }
        }
    }

    NodeEffect result;
    // Only the index is cached; effect and hide are read from the entry each time. Entries are
    // tried in order, so with "*" placed first no later entry can ever win.
    if (entry.index >= 0 && entry.index < mPriorityParams.GetCount()) {
        const PriorityParamsEntry& matched = mPriorityParams.GetAt(entry.index);
        result.effect = matched.effect;
        result.hide = matched.hide;
    } else if (mPriorityParams.IsEmpty() && node->GetSceneNodeType() == SceneNodeType::VisualNode) {
        // A plain Shader on the material is no effect for this pass.
        auto* visual = static_cast<VisualNode*>(node);
        const detail::MaterialInstance& material = visual->GetDrawingMaterialList()->GetMaterialInstance(subsetIndex);
        result.effect = dynamic_cast<MMEShader*>(material.shader);
    }
    if (result.effect == nullptr) {
        result.effect = mDefaultEffect.Get();
    }
    *found = result;
    return result.effect != nullptr;
}

}  // namespace zv
