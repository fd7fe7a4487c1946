#pragma once

#include "Base/RefPtr.h"
#include "Base/SizeF.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"
#include "Math/ViewFrustum.h"
#include "Scene/CameraProjection.h"
#include "Scene/SceneNode.h"

namespace zv {

class CameraBehavior;
class CameraViewportLayer;

// The scene node that turns a graph's view into view and projection
// matrices, with their inverse and transposed forms for the effects. The
// derived matrices are identities until the first render. Caller's thread
// only.
class Camera : public SceneNode
{
public:
    Camera();
    // Detaches the behaviour and leaves the manager's and the graph's lists.
    ~Camera() override;

    // Joins the graph and the manager's camera list, and takes the clip
    // planes and start position of the projection.
    void Initialize(SceneGraph* owner, CameraProjection projection);
    // For a view of that size; a width or height that is not a positive
    // finite number: zv::ArgumentException with nothing changed.
    void UpdateMatrices(const SizeF& viewSize);

    void OnOwnerSceneGraphChanged(SceneGraph* newOwner, SceneGraph* oldOwner) override;

    // Takes a reference; null detaches the previous behaviour.
    void SetCameraBehavior(CameraBehavior* behavior);
    CameraBehavior* GetCameraBehavior() const { return mBehavior.Get(); }

    // Through the size of the viewport that shows this camera. A camera no
    // layer shows, or one on no viewport: zv::InvalidOperationException.
    Vector3 WorldToViewportPoint(const Vector3& point) const;
    Vector3 ViewportToWorldPoint(const Vector3& point) const;

    // The main cameras of the process-wide manager's default graphs;
    // without one: zv::InvalidOperationException.
    static Camera* GetDefault2DCamera();
    static Camera* GetDefault3DCamera();

    CameraProjection GetProjection() const { return mProjection; }
    const Vector3& GetLookAt() const { return mLookAt; }
    void SetLookAt(const Vector3& lookAt) { mLookAt = lookAt; }
    const Vector3& GetUpDirection() const { return mUpDirection; }
    float GetFovY() const { return mFovY; }
    float GetNearClip() const { return mNearClip; }
    float GetFarClip() const { return mFarClip; }
    CameraViewportLayer* GetOwnerLayer() const { return mOwnerLayer; }

    const Matrix& GetViewMatrix() const { return mViewMatrix; }
    const Matrix& GetProjectionMatrix() const { return mProjectionMatrix; }
    const Matrix& GetViewProjectionMatrix() const { return mViewProjectionMatrix; }
    const Vector4& GetDirection() const { return mDirection; }
    const ViewFrustum& GetViewFrustum() const { return mViewFrustum; }
    const Matrix& GetViewMatrixI() const { return mViewMatrixI; }
    const Matrix& GetProjectionMatrixI() const { return mProjectionMatrixI; }
    const Matrix& GetViewProjectionMatrixI() const { return mViewProjectionMatrixI; }
    const Matrix& GetViewMatrixT() const { return mViewMatrixT; }
    const Matrix& GetProjectionMatrixT() const { return mProjectionMatrixT; }
    const Matrix& GetViewProjectionMatrixT() const { return mViewProjectionMatrixT; }
    const Matrix& GetViewMatrixIT() const { return mViewMatrixIT; }
    const Matrix& GetProjectionMatrixIT() const { return mProjectionMatrixIT; }
    const Matrix& GetViewProjectionMatrixIT() const { return mViewProjectionMatrixIT; }

private:
    friend class CameraViewportLayer;

    // The shown viewport's size; see the point conversions.
    SizeF GetCheckedViewportSize() const;

    CameraViewportLayer* mOwnerLayer = nullptr;
    CameraProjection mProjection = CameraProjection::Projection2D;
    Vector3 mLookAt;
    Vector3 mUpDirection;
    float mFovY;
    float mNearClip;
    float mFarClip;
    RefPtr<CameraBehavior> mBehavior;
    Matrix mViewMatrix;
    Matrix mProjectionMatrix;
    Matrix mViewProjectionMatrix;
    Vector4 mDirection;
    ViewFrustum mViewFrustum;
    Matrix mViewMatrixI;
    Matrix mProjectionMatrixI;
    Matrix mViewProjectionMatrixI;
    Matrix mViewMatrixT;
    Matrix mProjectionMatrixT;
    Matrix mViewProjectionMatrixT;
    Matrix mViewMatrixIT;
    Matrix mProjectionMatrixIT;
    Matrix mViewProjectionMatrixIT;
};

}  // namespace zv
