#include "Scene/Basic2DSceneGraph.h"

#include "Base/Exception.h"
#include "Scene/Camera.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneNode.h"

namespace zv {

Basic2DSceneGraph::Basic2DSceneGraph() = default;

Basic2DSceneGraph::~Basic2DSceneGraph()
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

// The built-in basic effect and its rendering pass join here with the
// effect shaders; until then the graph draws nothing.
void Basic2DSceneGraph::Initialize(SceneGraphManager* manager)
{
    CreateCore(manager);
    mRootNode = NewObject<SceneNode>();
    mRootNode->Initialize(this);
    mMainCamera = NewObject<Camera>();
    mMainCamera->Initialize(this, CameraProjection::Projection2D);
    mRootNode->AddChild(mMainCamera.Get());
}

void Basic2DSceneGraph::UpdateFrame(float elapsedTime)
{
    SceneGraph::UpdateFrame(elapsedTime);
    if (mRootNode) {
        mRootNode->UpdateTransformHierarchy(nullptr, elapsedTime);
    }
}

}  // namespace zv
