/*
 * Shows a camera on a viewport by passing Render on to the camera's scene graph, together with
 * that camera. The layer keeps a reference to the camera; the camera's pointer back to its layer
 * is set and cleared here.
 */
#include "Scene/CameraViewportLayer.h"

#include "Base/Exception.h"
#include "Scene/Camera.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"

namespace zv {

CameraViewportLayer::CameraViewportLayer(Camera* camera) : mCamera(camera, true)
{
    if (camera == nullptr) {
        ZV_THROW(ArgumentException("A camera layer needs a camera."));
    }
    camera->mOwnerLayer = this;
}

CameraViewportLayer::~CameraViewportLayer()
{
    // Another layer made later for the same camera takes over this pointer, and then it must stay
    // as it is.
    if (mCamera && mCamera->mOwnerLayer == this) {
        mCamera->mOwnerLayer = nullptr;
    }
}

void CameraViewportLayer::Render(RenderTarget* target)
{
    SceneGraph* graph = mCamera->GetOwnerSceneGraph();
    if (graph == nullptr) {
        ZV_THROW(InvalidOperationException("The layer's camera belongs to no scene graph."));
    }
    graph->Render(target, mCamera.Get());
}

CameraViewportLayer* CameraViewportLayer::GetDefault2D()
{
    return SceneGraphManager::GetCheckedInstance()->GetDefault2DCameraViewportLayer();
}

CameraViewportLayer* CameraViewportLayer::GetDefault3D()
{
    return SceneGraphManager::GetCheckedInstance()->GetDefault3DCameraViewportLayer();
}

}  // namespace zv
