#pragma once

#include "Base/SizeF.h"
#include "Graphics/ColorF.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"
#include "Scene/LightType.h"
#include "Scene/SceneNode.h"

namespace zv {

// A scene node with three colours and the view of a light source: it looks
// along its own +Z axis and keeps view and projection matrices with their
// inverse and transposed forms for the effect shaders. Lights join no
// registry of the manager. Caller's thread only.
class Light : public SceneNode
{
public:
    Light();
    ~Light() override;

    void Initialize(SceneGraph* owner, LightType type);
    // Rebuilds every matrix from the global matrix for a view of that size;
    // a width or height that is not a positive finite number is a
    // zv::ArgumentException with nothing changed.
    void UpdateMatrices(const SizeF& viewSize);

    // Appends this light to the light list, then walks the children.
    void CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights) override;

    LightType GetType() const { return mType; }
    ColorF& GetDiffuse() { return mDiffuse; }
    ColorF& GetAmbient() { return mAmbient; }
    ColorF& GetSpecular() { return mSpecular; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    void SetAngle(float angle) { mAngle = angle; }
    float GetAngle() const { return mAngle; }

    const Matrix& GetViewMatrix() const { return mViewMatrix; }
    const Matrix& GetProjectionMatrix() const { return mProjectionMatrix; }
    const Matrix& GetViewProjectionMatrix() const { return mViewProjectionMatrix; }
    const Vector4& GetDirection() const { return mDirection; }
    const Matrix& GetViewMatrixI() const { return mViewMatrixI; }
    const Matrix& GetProjectionMatrixI() const { return mProjectionMatrixI; }
    const Matrix& GetViewProjectionMatrixI() const { return mViewProjectionMatrixI; }
    const Matrix& GetViewMatrixT() const { return mViewMatrixT; }
    const Matrix& GetProjectionMatrixT() const { return mProjectionMatrixT; }
    const Matrix& GetViewProjectionMatrixT() const { return mViewProjectionMatrixT; }
    const Matrix& GetViewMatrixIT() const { return mViewMatrixIT; }
    const Matrix& GetProjectionMatrixIT() const { return mProjectionMatrixIT; }
    const Matrix& GetViewProjectionMatrixIT() const { return mViewProjectionMatrixIT; }

    // The sort key of the visual node that is choosing its lights: the
    // squared distance to it.
    void SetDistance(float distance) { mDistance = distance; }
    float GetDistance() const { return mDistance; }

private:
    LightType mType = LightType();
    ColorF mDiffuse;
    ColorF mAmbient;
    ColorF mSpecular;
    bool mEnabled = true;
    float mAngle;
    Matrix mViewMatrix;
    Matrix mProjectionMatrix;
    Matrix mViewProjectionMatrix;
    Vector4 mDirection;
    Matrix mViewMatrixI;
    Matrix mProjectionMatrixI;
    Matrix mViewProjectionMatrixI;
    Matrix mViewMatrixT;
    Matrix mProjectionMatrixT;
    Matrix mViewProjectionMatrixT;
    Matrix mViewMatrixIT;
    Matrix mProjectionMatrixIT;
    Matrix mViewProjectionMatrixIT;
    float mDistance = 0.0f;
};

}  // namespace zv
