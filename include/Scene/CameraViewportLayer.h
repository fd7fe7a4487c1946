#pragma once

#include "Base/RefPtr.h"
#include "Graphics/ViewportLayer.h"

namespace zv {

class Camera;

// The viewport layer that shows one camera: rendering it renders the
// camera's scene graph with that camera. Main thread only.
class CameraViewportLayer : public ViewportLayer
{
public:
    // Holds the camera and becomes its owner layer. Null:
    // zv::ArgumentException.
    explicit CameraViewportLayer(Camera* camera);
    ~CameraViewportLayer() override;

    // A camera whose graph is gone: zv::InvalidOperationException.
    void Render(RenderTarget* target) override;
    Camera* GetCamera() const { return mCamera.Get(); }

    // The layers of the process-wide manager's default graphs; without one:
    // zv::InvalidOperationException.
    static CameraViewportLayer* GetDefault2D();
    static CameraViewportLayer* GetDefault3D();

private:
    RefPtr<Camera> mCamera;
};

}  // namespace zv
