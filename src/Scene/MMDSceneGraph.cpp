#include "Scene/MMDSceneGraph.h"

#include "BasicEffectShader.h"

#include "Base/Exception.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MMERenderingPass.h"
#include "Scene/Camera.h"
#include "Scene/RenderingPass.h"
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
    mRootNode = nullptr;
    mMainCamera = nullptr;
}

// The particle-effect node (with an effect manager) joins here with the
// effect manager.
void MMDSceneGraph::Initialize(SceneGraphManager* manager)
{
    CreateCore(manager);
    mRootNode = NewObject<SceneNode>();
    mRootNode->Initialize(this);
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
