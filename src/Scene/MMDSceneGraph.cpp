#include "Scene/MMDSceneGraph.h"

#include "Base/Exception.h"
#include "Scene/Camera.h"
#include "Scene/EffectBatchRendererNode.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"

namespace zv {

MMDSceneGraph::MMDSceneGraph() = default;

MMDSceneGraph::~MMDSceneGraph()
{
    for (RenderingPass* pass : mRenderingPasses) {
        if (pass != nullptr) {
            pass->Release();
        }
    }
    mRenderingPasses.Clear();
    mEffectNode = nullptr;
    mRootNode = nullptr;
    mMainCamera = nullptr;
}

// The built-in basic effect and the MME pass in slot 0 join here; until
// then every slot is empty and the graph draws nothing.
void MMDSceneGraph::Initialize(SceneGraphManager* manager)
{
    CreateCore(manager);
    mRootNode = NewObject<SceneNode>();
    mRootNode->Initialize(this);
    // Before the camera, at the lowest priority: the effects draw after
    // every other node of a pass.
    if (IEffectBatchRenderer* effects = manager->GetEffectBatchRenderer()) {
        mEffectNode = NewObject<EffectBatchRendererNode>();
        mEffectNode->Initialize(this, effects);
        mEffectNode->SetPriority(EffectBatchRendererNode::DefaultPriority);
        mRootNode->AddChild(mEffectNode.Get());
    }
    mMainCamera = NewObject<Camera>();
    mMainCamera->Initialize(this, CameraProjection::Projection3D);
    mRootNode->AddChild(mMainCamera.Get());
    while (mRenderingPasses.GetCount() < RenderingPassCount) {
        mRenderingPasses.Add(nullptr);
    }
}

void MMDSceneGraph::UpdateFrame(float elapsedTime)
{
    SceneGraph::UpdateFrame(elapsedTime);
    if (mRootNode) {
        mRootNode->UpdateTransformHierarchy(nullptr, elapsedTime);
    }
}

}  // namespace zv
