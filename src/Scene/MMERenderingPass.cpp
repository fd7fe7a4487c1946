/*
 * Draws visual nodes with effects: a subset gets its effect selected, the node's values set and a
 * technique found for its material, whose script then does the drawing. With batching on,
 * successive nodes with matching keys gather in mBatch and are drawn through one render of the
 * first, the leader. The rendering context carries the batch during that render, and RenderSubset
 * looks for it there. A node joins only the batch directly before it, so the draw order of the
 * list is kept.
 */
#include "Scene/MMERenderingPass.h"

#include "Math/Matrix.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/ShaderScriptCommandList.h"
#include "Scene/Material2.h"
#include "Scene/MaterialInstance.h"
#include "Scene/MmdMaterial.h"
#include "Scene/SceneGraphManager.h"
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

// For nodes with keys A, A, B, A this makes three draws: the pair, then B, then the last A.
// Merging that last one into the first batch would draw it before B and change the result wherever
// they overlap or blend.
void MMERenderingPass::RenderNodes(SceneGraphRenderingContext* context, const Array<VisualNode*>& nodes)
{
    if (!GetManager()->IsNodeBatchingEnabled()) {
        RenderingPass::RenderNodes(context, nodes);
        return;
    }
    // Nothing of a failed render may be drawn by the next one.
    struct BatchGuard
    {
        detail::NodeBatch* batch;
        SceneGraphRenderingContext* context;
        ~BatchGuard()
        {
            // Runs on a throw as well. The context holds a plain pointer to mBatch, so it has to
            // be reset along with the nodes.
            batch->Clear();
            context->SetNodeBatch(nullptr);
        }
    } guard{&mBatch, context};
    mBatch.Clear();
    detail::NodeBatch::Key key;
    for (VisualNode* node : nodes) {
        if (node->GetSceneNodeType() != SceneNodeType::VisualNode) {
            continue;
        }
        if (!MakeBatchKey(node, &key)) {
            // The waiting nodes come earlier in the list and must be drawn before this one.
            FlushBatch(context);
            RenderNode(context, node);
            continue;
        }
        // An empty batch accepts nothing, so the first node comes through here too and starts one.
        if (!mBatch.Accepts(key)) {
            FlushBatch(context);
            mBatch.Start(key);
        }
        mBatch.Add(node);
    }
    // The last batch is still waiting when the loop ends.
    FlushBatch(context);
}

void MMERenderingPass::FlushBatch(SceneGraphRenderingContext* context)
{
    if (mBatch.IsEmpty()) {
        return;
    }
    // Read before either Clear below, which empties the node list.
    VisualNode* leader = mBatch.GetLeader();
    // A single node is drawn the ordinary way, with no batch in the context, so it keeps its own
    // world matrix.
    if (mBatch.GetCount() == 1) {
        mBatch.Clear();
        RenderNode(context, leader);
        return;
    }
    context->SetNodeBatch(&mBatch);
    RenderNode(context, leader);
    context->SetNodeBatch(nullptr);
    const std::vector<VisualNode*>& drawn = mBatch.GetNodes();
    // Starts at 1 because the leader went through RenderNode itself; the others were drawn without
    // a render of their own.
    for (size_t i = 1; i < drawn.size(); ++i) {
        drawn[i]->CountDraw();
    }
    mBatch.Clear();
}

// Looks in the given effect first and then in the default effect, with the same material features.
// The result may thus belong to another effect than the one passed in, or be null if neither has a
// match. A material without an owner counts as having no textures.
MMEShaderTechnique* MMERenderingPass::FindSubsetTechnique(MMEShader* effect, VisualNode* node,
                                                          int subsetIndex) const
{
    const detail::MaterialInstance& material = node->GetDrawingMaterialList()->GetMaterialInstance(subsetIndex);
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
    return technique;
}

// Fills the key only when it returns true. A false result is no error: the caller draws the node
// alone, and a node without an effect or with a hiding entry is dealt with in RenderSubset.
bool MMERenderingPass::MakeBatchKey(VisualNode* node, detail::NodeBatch::Key* key)
{
    // The batch asks for the square itself when it writes the squares.
    if (node->GetSubsetCount() != 1 || !node->GetBatchSquare(0, nullptr)) {
        return false;
    }
    NodeEffect selected;
    if (!FindNodeEffect(node, 0, &selected) || selected.hide) {
        return false;
    }

    MMEShader* effect = selected.effect;
    const MMEShader::NodeBatching batching = effect->GetNodeBatching();
    if (batching == MMEShader::NodeBatching::None) {
        return false;
    }
    const detail::MaterialInstance* material = &node->GetDrawingMaterialList()->GetMaterialInstance(0);
    // The record the batch's nodes share (sprites of one texture) chooses
    // the batch's technique again.
    const detail::NodeBatch::Key& current = mBatch.GetKey();
    MMEShaderTechnique* technique = nullptr;
    // The same record address means the same material features, so the search for a technique can
    // be spared.
    if (!mBatch.IsEmpty() && current.effect == effect && current.material == material) {
        technique = current.technique;
    } else {
        // A technique of the default effect draws with values that this
        // node did not give it.
        technique = FindSubsetTechnique(effect, node, 0);
        if (technique == nullptr || technique->GetCommandList()->GetOwnerShader() != effect ||
            !technique->GetCommandList()->DrawsGeometryOnce()) {
            return false;
        }
    }
    key->effect = effect;
    key->technique = technique;
    key->state = node->GetRenderStateRecord();
    key->material = material;
    // Decides where the world matrix is applied: WriteSquares places the corners if this is true,
    // and RenderSubset then passes the identity.
    key->transformed = batching == MMEShader::NodeBatching::PositionsOnCpu;
    return true;
}

void MMERenderingPass::RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex)
{
    const NodeEffect selected = SelectNodeEffect(node, subsetIndex);
    if (selected.hide) {
        return;
    }
    MMEShader* effect = selected.effect;
    context->SetCurrentShader(effect);
    // A batch placed its squares already.
    const detail::NodeBatch* batch = context->GetNodeBatch();
    // Applying the node's matrix here would move the square twice: for a node at x = 5, a corner
    // at 1 is already written as 6 and would land at 11.
    if (batch != nullptr && batch->GetLeader() == node && batch->GetKey().transformed) {
        effect->UpdateNodeParams(node, context->GetCurrentCamera(), node->GetAffectLightList(), Matrix::Identity);
    } else {
        effect->UpdateNodeParams(node, context->GetCurrentCamera(), node->GetAffectLightList());
    }
    node->OnPrepareShader(effect);

    MMEShaderTechnique* technique = FindSubsetTechnique(effect, node, subsetIndex);
    // Neither the effect nor the default one handles this material in this pass, so the subset is
    // left out without an error.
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
