#pragma once

#include "Base/RefPtr.h"
#include "Scene/MME/MMDPass.h"
#include "Scene/NodeBatch.h"
#include "Scene/RenderingPass.h"

namespace zv {

// The pass that draws with MME effects: for each subset it picks the
// effect, lets it take the node's values, picks the technique that serves
// this pass and the subset's material, and runs the technique's script,
// whose draw commands draw the subset.
class MMERenderingPass : public RenderingPass
{
public:
    // The owner effect may be null; it is held.
    MMERenderingPass(SceneGraphManager* manager, MMDPass pass, MMEShader* ownerEffect);
    ~MMERenderingPass() override;

    void RenderNode(SceneGraphRenderingContext* context, VisualNode* node) override;
    // Runs of neighbouring nodes that draw alike (one square each, the same
    // effect, technique, states and material values, an effect that reads
    // no per-node value but its world matrix) go out as one draw: the first
    // node renders and draws the squares of all. Each other node renders on
    // its own. Node order is kept.
    void RenderNodes(SceneGraphRenderingContext* context, const Array<VisualNode*>& nodes) override;
    // No technique in the node's effect nor in the default effect: the
    // subset is skipped.
    void RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex) override;

    MMDPass GetMMDPass() const { return mMMDPass; }

protected:
    MMEShader* GetOwnerEffect() const override;

private:
    // The batch key of a node that may share a draw; false for one that
    // renders alone.
    bool MakeBatchKey(VisualNode* node, detail::NodeBatch::Key* key);
    // The technique of the subset, as RenderSubset finds it; null for none.
    MMEShaderTechnique* FindSubsetTechnique(MMEShader* effect, VisualNode* node, int subsetIndex) const;
    void FlushBatch(SceneGraphRenderingContext* context);

    MMDPass mMMDPass;
    RefPtr<MMEShader> mOwnerEffect;
    detail::NodeBatch mBatch;
};

}  // namespace zv
