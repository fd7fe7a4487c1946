#include "Scene/RenderingPass.h"

#include "Base/Exception.h"
#include "Scene/SceneGraphManager.h"

namespace zv {

RenderingPass::RenderingPass(SceneGraphManager* manager) : mManager(manager, true)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException());
    }
    manager->AddRenderingPass(this);
}

RenderingPass::~RenderingPass() { mManager->RemoveRenderingPass(this); }

void RenderingPass::RenderNode(SceneGraphRenderingContext*, VisualNode*) {}

void RenderingPass::RenderSubset(SceneGraphRenderingContext*, VisualNode*, int) {}

void RenderingPass::PostRender(SceneGraphRenderingContext*) {}

}  // namespace zv
