#pragma once

#include "Base/RefPtr.h"
#include "Scene/MME/MMDPass.h"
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
    // No technique in the node's effect nor in the default effect: the
    // subset is skipped.
    void RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex) override;

    MMDPass GetMMDPass() const { return mMMDPass; }

protected:
    MMEShader* GetOwnerEffect() const override;

private:
    MMDPass mMMDPass;
    RefPtr<MMEShader> mOwnerEffect;
};

}  // namespace zv
