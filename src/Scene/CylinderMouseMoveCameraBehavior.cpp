#include "Scene/CylinderMouseMoveCameraBehavior.h"

#include "Math/Matrix.h"
#include "Math/Vector3.h"
#include "Scene/Camera.h"

#include <cmath>

namespace zv {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float OrbitPerPixel = 0.01f;
constexpr float PanPerPixelAndDistance = 0.00175f;
constexpr float ZoomIn = 0.9f;
constexpr float ZoomOut = 1.1f;

// A direction of this vector exists: it is neither zero nor NaN.
bool HasDirection(const Vector3& v)
{
    const float squared = v.GetLengthSquared();
    return std::isfinite(squared) && squared > 0.0f;
}

}  // namespace

bool CylinderMouseMoveCameraBehavior::InjectMouseButtonDown(MouseButton button, int x, int y)
{
    if (button == MouseButton::Right) {
        mOrbiting = true;
    } else if (button == MouseButton::Middle) {
        mPanning = true;
    } else {
        return false;
    }
    mPreviousPosition = Point(x, y);
    return true;
}

bool CylinderMouseMoveCameraBehavior::InjectMouseButtonUp(MouseButton button, int, int)
{
    if (button == MouseButton::Right) {
        mOrbiting = false;
    } else if (button == MouseButton::Middle) {
        mPanning = false;
    } else {
        return false;
    }
    return true;
}

bool CylinderMouseMoveCameraBehavior::InjectMouseMove(int x, int y)
{
    Camera* camera = GetTargetCamera();
    if (camera == nullptr || !(mOrbiting || mPanning)) {
        return false;
    }
    if (mOrbiting) {
        Orbit(camera, x, y);
    } else {
        Pan(camera, x, y);
    }
    mPreviousPosition = Point(x, y);
    return true;
}

bool CylinderMouseMoveCameraBehavior::InjectMouseWheel(int delta)
{
    Camera* camera = GetTargetCamera();
    if (camera == nullptr) {
        return false;
    }
    const Vector3& look = camera->GetLookAt();
    const Vector3 offset = (camera->GetPosition() - look) * (delta < 0 ? ZoomOut : ZoomIn);
    camera->SetPosition(look + offset);
    return true;
}

// Horizontal movement turns about the world Y axis, vertical movement
// about the axis across the camera's up direction and its offset. At the
// pole that axis does not exist: the vertical step is skipped there, so
// the orbit never turns NaN.
void CylinderMouseMoveCameraBehavior::Orbit(Camera* camera, int x, int y)
{
    const float dx = static_cast<float>(x - mPreviousPosition.x) * OrbitPerPixel;
    const float dy = static_cast<float>(y - mPreviousPosition.y) * OrbitPerPixel;
    const Vector3 up = Vector3::Normalize(camera->GetUpDirection());
    const Vector3& look = camera->GetLookAt();
    Vector3 offset = camera->GetPosition() - look;
    if (dx != 0.0f) {
        Matrix rotation = Matrix::Identity;
        rotation.RotateY(Pi * dx);
        offset = Vector3::TransformCoord(offset, rotation);
    }
    if (dy != 0.0f) {
        const Vector3 across = Vector3::Cross(up, offset);
        if (HasDirection(across)) {
            offset = Vector3::TransformCoord(offset, Matrix::RotationAxis(Vector3::Normalize(across), -Pi * dy));
        }
    }
    camera->SetPosition(look + offset);
}

// The frame comes from the world Y axis; looking straight along it leaves
// no right vector, and the pan is skipped.
void CylinderMouseMoveCameraBehavior::Pan(Camera* camera, int x, int y)
{
    const Vector3 position = camera->GetPosition();
    const Vector3 look = camera->GetLookAt();
    const Vector3 toLook = look - position;
    const Vector3 across = Vector3::Cross(Vector3(0.0f, 1.0f, 0.0f), toLook);
    if (!HasDirection(toLook) || !HasDirection(across)) {
        return;
    }
    const float scale = (position - look).GetLength() * PanPerPixelAndDistance;
    const float dx = static_cast<float>(x - mPreviousPosition.x) * scale;
    const float dy = static_cast<float>(y - mPreviousPosition.y) * scale;
    const Vector3 forward = Vector3::Normalize(toLook);
    const Vector3 right = Vector3::Normalize(Vector3::Cross(Vector3(0.0f, 1.0f, 0.0f), forward));
    const Vector3 upward = Vector3::Cross(forward, right);
    const Vector3 shift = right * -dx + upward * dy;
    camera->SetPosition(position + shift);
    camera->SetLookAt(look + shift);
}

}  // namespace zv
