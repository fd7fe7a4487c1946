#pragma once

#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Vector3.h"

namespace zv {

// The six clipping planes of a view-projection matrix in Direct3D clip
// space (x, y in [-w, w], z in [0, w]); every normal points outward.
class ViewFrustum
{
public:
    enum class PlaneIndex : int
    {
        Near = 0,
        Far,
        Left,
        Right,
        Top,
        Bottom,
    };
    static constexpr int PlaneCount = 6;

    // Zero planes, identity matrix.
    ViewFrustum();
    explicit ViewFrustum(const Matrix& viewProj);

    void SetViewProjMatrix(const Matrix& viewProj);
    const Matrix& GetViewProjMatrix() const { return mViewProj; }
    const Plane& GetPlane(PlaneIndex index) const;

    bool Intersects(const Vector3& point) const;
    // True when the sphere is at least partly inside.
    bool Intersects(const Vector3& center, float radius) const;
    // Near face top-left, top-right, bottom-right, bottom-left, then the
    // far face in the same order.
    void GetCornerPoints(Vector3 points[8]) const;

private:
    Plane mPlanes[PlaneCount];
    Matrix mViewProj;
};

}  // namespace zv
