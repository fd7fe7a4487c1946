#include "Scene/MMDSceneGraph.h"

#include "BasicEffectShader.h"

#include "Base/Exception.h"
#include "Scene/Camera.h"
#include "Scene/EffectBatchRendererNode.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MMERenderingPass.h"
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
    RefPtr<MMEShader> effect = detail::CreateBasicEffect(manager);
    RefPtr<MMERenderingPass> pass = NewObject<MMERenderingPass>(manager, MMDPass::Object, nullptr);
    pass->SetDefaultEffect(effect.Get());
    // The list owns one reference of each pass.
    pass->AddRef();
    mRenderingPasses.GetAt(0) = pass.Get();
}

void MMDSceneGraph::UpdateFrame(float elapsedTime)
{
    SceneGraph::UpdateFrame(elapsedTime);
    if (mRootNode) {
        mRootNode->UpdateTransformHierarchy(nullptr, elapsedTime);
    }
}

}  // namespace zv
