#include "Scene/MMDSceneGraph.h"

#include "Base/Exception.h"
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

// The particle-effect node (with an effect manager), the built-in basic
// effect and the MME pass in slot 0 join here; until then every slot is
// empty and the graph draws nothing.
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
}

void MMDSceneGraph::UpdateFrame(float elapsedTime)
{
    SceneGraph::UpdateFrame(elapsedTime);
    if (mRootNode) {
        mRootNode->UpdateTransformHierarchy(nullptr, elapsedTime);
    }
}

}  // namespace zv
