/*
 * Models a light as a scene node that also has a view and a projection, so effects can use
 * light-space matrices just like camera ones. UpdateMatrices derives the whole set from the node's
 * global matrix and the view size, and the getters serve those cached results until the next call.
 * CollectRenderingNodes puts the light into the caller's list.
 */
#include "Scene/Light.h"

#include "Base/Exception.h"

#include <cmath>

namespace zv {

namespace {
// An angle in radians, equal to 45 degrees.
constexpr float LightFieldOfView = 0.7853982f;
constexpr float LightNearZ = 0.01f;
constexpr float LightFarZ = 1000.0f;
}  // namespace

Light::Light()
    : mDiffuse(1.0f, 1.0f, 1.0f, 1.0f),
      mAmbient(1.0f, 1.0f, 1.0f, 1.0f),
      mSpecular(1.0f, 1.0f, 1.0f, 1.0f),
      mAngle(LightFieldOfView)
{
}

Light::~Light() = default;

void Light::Initialize(SceneGraph* owner, LightType type)
{
    SceneNode::Initialize(owner);
    mType = type;
}

void Light::UpdateMatrices(const SizeF& viewSize)
{
    // The finite test is needed beside the sign test, because infinity is greater than zero and
    // would spoil the aspect ratio below.
    if (!(std::isfinite(viewSize.width) && std::isfinite(viewSize.height) && viewSize.width > 0.0f &&
          viewSize.height > 0.0f)) {
        ZV_THROW(ArgumentException("A light needs a view of positive size, not %g x %g.",
                                   static_cast<double>(viewSize.width), static_cast<double>(viewSize.height)));
    }
    const Matrix& global = GetMatrix();
    // The +Z axis turned by the global matrix as a direction: the rotation
    // and scale rows only.
    Vector3 forward(global.m31, global.m32, global.m33);
    Vector3 eye = global.GetPosition();
    mViewMatrix = Matrix::LookAtLH(eye, eye + forward, Vector3(0.0f, 1.0f, 0.0f));
    mProjectionMatrix = Matrix::PerspectiveFovLH(LightFieldOfView, viewSize.width / viewSize.height, LightNearZ,
                                                 LightFarZ);
    mViewProjectionMatrix = mViewMatrix * mProjectionMatrix;
    // The direction keeps the scale of the global matrix, as it is not normalised here.
    mDirection = Vector4(forward.X, forward.Y, forward.Z, 0.0f);

    // The inverses come before the IT matrices, which are transposes of them.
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

void Light::CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights)
{
    if (lights != nullptr) {
        // Added before the base call, so this light precedes any that the base call adds.
        lights->Add(this);
    }
    SceneNode::CollectRenderingNodes(camera, renderingNodes, lights);
}

}  // namespace zv
