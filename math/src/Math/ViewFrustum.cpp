/*
 * Derives the six planes of a view volume from a view-projection matrix and tests points and
 * spheres against them. SetViewProjMatrix fills the planes and keeps the matrix, from which
 * GetCornerPoints later recovers the corners, so the matrix must be set before any query means
 * anything.
 */
#include "Math/ViewFrustum.h"

#include "Base/Assert.h"

namespace zv {

ViewFrustum::ViewFrustum() : mPlanes(), mViewProj()
{
}

ViewFrustum::ViewFrustum(const Matrix& viewProj) : ViewFrustum()
{
    SetViewProjMatrix(viewProj);
}

void ViewFrustum::SetViewProjMatrix(const Matrix& m)
{
    // With row vectors each clip coordinate is the product of the point and one column, so the
    // columns c1 to c4 stand for x, y, z and w. Sums of columns are then plane equations in the
    // space the matrix starts from.
    const Vector4 c1(m.m11, m.m21, m.m31, m.m41);
    const Vector4 c2(m.m12, m.m22, m.m32, m.m42);
    const Vector4 c3(m.m13, m.m23, m.m33, m.m43);
    const Vector4 c4(m.m14, m.m24, m.m34, m.m44);
    // The negations below rely on the default constructor giving four zeros.
    const Vector4 zero;
    // Clip space: x, y in [-w, w], z in [0, w]; each plane is positive outside.
    const Vector4 planes[PlaneCount] = {
        zero - c3,       // near: -z
        c3 - c4,         // far: z - w
        zero - c4 - c1,  // left: -w - x
        c1 - c4,         // right: x - w
        c2 - c4,         // top: y - w
        zero - c4 - c2,  // bottom: -w - y
    };
    // GetPlane uses PlaneIndex as a position in this array, so the order of the table and of the
    // enumeration must agree. Normalising puts the plane values on the scale of distances, which
    // the test with a radius needs.
    for (int i = 0; i < PlaneCount; ++i) {
        mPlanes[i] = Plane(planes[i].X, planes[i].Y, planes[i].Z, planes[i].W);
        mPlanes[i].Normalize();
    }
    mViewProj = m;
}

const Plane& ViewFrustum::GetPlane(PlaneIndex index) const
{
    const int i = static_cast<int>(index);
    ZV_ASSERT(i >= 0 && i < PlaneCount);
    return mPlanes[i];
}

bool ViewFrustum::Intersects(const Vector3& point) const
{
    // One plane with the point outside settles the answer, so the walk stops there.
    for (const Plane& plane : mPlanes) {
        if (!plane.CheckInside(point)) {
            return false;
        }
    }
    return true;
}

bool ViewFrustum::Intersects(const Vector3& center, float radius) const
{
    for (const Plane& plane : mPlanes) {
        if (!plane.CheckInside(center, radius)) {
            return false;
        }
    }
    return true;
}

void ViewFrustum::GetCornerPoints(Vector3 points[8]) const
{
    // The near face (z = 0) comes first and the far face (z = 1) second, each running top left,
    // top right, bottom right, bottom left.
    static const Vector3 kClipCorners[8] = {
        Vector3(-1.0f, 1.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f), Vector3(1.0f, -1.0f, 0.0f), Vector3(-1.0f, -1.0f, 0.0f),
        Vector3(-1.0f, 1.0f, 1.0f), Vector3(1.0f, 1.0f, 1.0f), Vector3(1.0f, -1.0f, 1.0f), Vector3(-1.0f, -1.0f, 1.0f),
    };
    // Needs an invertible matrix; TransformCoord divides by W to undo the projection.
    const Matrix inv = Matrix::Inverse(mViewProj);
    for (int i = 0; i < 8; ++i) {
        points[i] = Vector3::TransformCoord(kClipCorners[i], inv);
    }
}

}  // namespace zv
