/*
 * Turns a scene node's placement into view and projection matrices, and uses them to convert
 * points between world and viewport. UpdateMatrices computes everything derived from the placement
 * and the view size; the conversions read its last results, so it has to run before them and again
 * after a change. They also need a layer that shows the camera on a viewport. The camera enters
 * itself in the lists of its manager and scene graph, and its destructor takes it out of both.
 */
#include "Scene/Camera.h"

#include "Base/Exception.h"
#include "Scene/CameraBehavior.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"

#include <cmath>

namespace zv {

namespace {

constexpr float DefaultFovY = 1.0471976f;  // pi / 3
constexpr float DefaultNearClip = 0.3f;
constexpr float DefaultFarClip = 1000.0f;

// Infinity would pass the comparison with zero and turn 2 / w into 0, so it is ruled out
// separately.
bool IsUsableSize(float width, float height)
{
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

Camera::Camera()
    : mUpDirection(0.0f, 1.0f, 0.0f), mFovY(DefaultFovY), mNearClip(DefaultNearClip), mFarClip(DefaultFarClip)
{
    SetPosition(Vector3(0.0f, 0.0f, 0.0f));
}

Camera::~Camera()
{
    // Detached first, so that a behavior kept alive elsewhere does not point at a destroyed
    // camera.
    SetCameraBehavior(nullptr);
    if (SceneGraphManager* manager = GetManager()) {
        manager->GetCameras().Remove(this);
    }
    if (SceneGraph* owner = GetOwnerSceneGraph()) {
        owner->GetCameras().Remove(this);
    }
}

void Camera::Initialize(SceneGraph* owner, CameraProjection projection)
{
    SceneNode::Initialize(owner);
    mProjection = projection;
    if (SceneGraphManager* manager = GetManager()) {
        // Keeps a repeated Initialize from listing the camera twice.
        if (!manager->GetCameras().Contains(this)) {
            manager->GetCameras().Add(this);
        }
    }
    switch (projection) {
    case CameraProjection::Projection2D:
        // The 2D projection divides only by the distance between the clips, so a near clip of 0
        // works; a perspective one needs it above 0.
        mNearClip = 0.0f;
        mFarClip = 1000.0f;
        SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        break;
    case CameraProjection::Projection3D:
        mNearClip = 0.3f;
        mFarClip = 1000.0f;
        SetPosition(Vector3(0.0f, 0.0f, -20.0f));
        break;
    default:
        break;
    }
}

void Camera::UpdateMatrices(const SizeF& viewSize)
{
    const float w = viewSize.width;
    const float h = viewSize.height;
    if (!IsUsableSize(w, h)) {
        ZV_THROW(ArgumentException("A camera needs a view of positive size, not %g x %g.", static_cast<double>(w),
                                   static_cast<double>(h)));
    }
    const Matrix& global = GetCombinedGlobalMatrix();
    if (mProjection == CameraProjection::Projection3D) {
        const Vector3 eye = global.GetPosition();
        mViewMatrix = Matrix::LookAtLH(eye, mLookAt, mUpDirection);
        mProjectionMatrix = Matrix::PerspectiveFovLH(mFovY, w / h, mNearClip, mFarClip);
        // Not normalized: its length is the distance from the eye to the look-at point.
        const Vector3 direction = mLookAt - eye;
        mDirection = Vector4(direction.X, direction.Y, direction.Z, 0.0f);
    } else {
        // The 2D view is the node's own placement, not its inverse.
        mViewMatrix = global;
        // Maps pixels with the origin at the top left and y downwards. For 640 x 480, x 0 and 640
        // become -1 and 1, y 0 and 480 become 1 and -1; with clips 0 and 1000, z 500 becomes 0.5.
        mProjectionMatrix = Matrix(2.0f / w, 0.0f, 0.0f, 0.0f,
                                   0.0f, -2.0f / h, 0.0f, 0.0f,
                                   0.0f, 0.0f, 1.0f / (mFarClip - mNearClip), 0.0f,
                                   -1.0f, 1.0f, mNearClip / (mNearClip - mFarClip), 1.0f);
        // The +Z axis turned by the rotation and scale rows only.
        mDirection = Vector4(global.m31, global.m32, global.m33, 0.0f);
    }
    mViewProjectionMatrix = mViewMatrix * mProjectionMatrix;
    mViewFrustum = ViewFrustum(mViewProjectionMatrix);

    mViewMatrixI = Matrix::Inverse(mViewMatrix);
    mProjectionMatrixI = Matrix::Inverse(mProjectionMatrix);
    mViewProjectionMatrixI = Matrix::Inverse(mViewProjectionMatrix);
    mViewMatrixT = Matrix::Transpose(mViewMatrix);
    mProjectionMatrixT = Matrix::Transpose(mProjectionMatrix);
    mViewProjectionMatrixT = Matrix::Transpose(mViewProjectionMatrix);
    mViewMatrixIT = Matrix::Transpose(mViewMatrixI);
    mProjectionMatrixIT = Matrix::Transpose(mProjectionMatrixI);
    mViewProjectionMatrixIT = Matrix::Transpose(mViewProjectionMatrixI);
}

void Camera::OnOwnerSceneGraphChanged(SceneGraph* newOwner, SceneGraph* oldOwner)
{
    SceneNode::OnOwnerSceneGraphChanged(newOwner, oldOwner);
    if (oldOwner != nullptr) {
        oldOwner->GetCameras().Remove(this);
    }
    if (newOwner != nullptr) {
        newOwner->GetCameras().Add(this);
    }
}

void Camera::SetCameraBehavior(CameraBehavior* behavior)
{
    if (mBehavior) {
        mBehavior->SetTargetCamera(nullptr);
    }
    // The new reference is taken before the old one is dropped, so passing the current behavior
    // again does not destroy it.
    mBehavior = RefPtr<CameraBehavior>(behavior, true);
    if (mBehavior) {
        mBehavior->SetTargetCamera(this);
    }
}

// Projected x and y run from -1 to 1 with y upwards, the viewport from 0 to its size with y
// downwards: at 640 x 480, (0.5, 0.5) becomes (480, 120). Depth 0 to 1 is spread linearly from
// near to far clip.
Vector3 Camera::WorldToViewportPoint(const Vector3& point) const
{
    const SizeF size = GetCheckedViewportSize();
    const Vector3 p = Vector3::TransformCoord(point, mViewProjectionMatrix);
    return Vector3((1.0f + p.X) / 2.0f * size.width, (1.0f - p.Y) / 2.0f * size.height,
                   mNearClip + p.Z * (mFarClip - mNearClip));
}

// Reverses the steps of WorldToViewportPoint: at 640 x 480, (480, 120) gives back (0.5, 0.5)
// before the inverse matrix is applied. The two clips must differ, as their distance is a divisor.
Vector3 Camera::ViewportToWorldPoint(const Vector3& point) const
{
    const SizeF size = GetCheckedViewportSize();
    const Vector3 v(point.X / size.width * 2.0f - 1.0f, -(point.Y / size.height * 2.0f - 1.0f),
                    (point.Z - mNearClip) / (mFarClip - mNearClip));
    return Vector3::TransformCoord(v, mViewProjectionMatrixI);
}

Camera* Camera::GetDefault2DCamera()
{
    return SceneGraphManager::GetCheckedInstance()->GetDefault2DSceneGraph()->GetMainCamera();
}

Camera* Camera::GetDefault3DCamera()
{
    return SceneGraphManager::GetCheckedInstance()->GetDefault3DSceneGraph()->GetMainCamera();
}

SizeF Camera::GetCheckedViewportSize() const
{
    if (mOwnerLayer == nullptr) {
        ZV_THROW(InvalidOperationException("The camera is shown by no viewport layer."));
    }
    if (mOwnerLayer->GetOwner() == nullptr) {
        ZV_THROW(InvalidOperationException("The camera's layer is on no viewport."));
    }
    const Size size = mOwnerLayer->GetSize();
    // An empty size would make ViewportToWorldPoint divide by zero.
    if (size.width <= 0 || size.height <= 0) {
        ZV_THROW(InvalidOperationException("The camera's viewport is empty."));
    }
    return SizeF(static_cast<float>(size.width), static_cast<float>(size.height));
}

}  // namespace zv
