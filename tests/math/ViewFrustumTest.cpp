/*
 * Builds view frustums from known matrices and checks their six planes, the point and sphere tests
 * and the corner points. Plane normals point outward, so Normal · p + D is negative inside and
 * positive outside. The expected results follow one rule: a point passes when no plane gives it a
 * distance above zero, and a sphere passes when its centre's distances stay strictly below the
 * radius.
 */
#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/ViewFrustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zv::Matrix;
using zv::Plane;
using zv::Vector3;
using zv::ViewFrustum;
using zvtest::kPi;
using zvtest::VectorNear;

// A camera at (0, 0, -5) looking toward +Z with a 90° square view from
// depth 1 to 101 in view space, that is world z from -4 to 96.
class PerspectiveFrustumTest : public ::testing::Test
{
protected:
    // The view matrix stands on the left because vectors are rows here: a point goes through the
    // view first, then the projection. View depth is world z + 5.
    Matrix mViewProj = Matrix::LookAtLH(Vector3(0, 0, -5), Vector3::Zero, Vector3::UnitY) *
                       Matrix::PerspectiveFovLH(kPi / 2, 1, 1, 101);
    // Members are initialized in order of declaration, so this has to stay below mViewProj, which
    // it reads.
    ViewFrustum mFrustum{mViewProj};
};

TEST_F(PerspectiveFrustumTest, PlanesPointOutward)
{
    EXPECT_EQ(mFrustum.GetViewProjMatrix(), mViewProj);
    struct Case
    {
        ViewFrustum::PlaneIndex index;
        Vector3 normal;
        float d;
    };
    // h is the sine and cosine of 45°. The side planes pass through the camera, which fixes D: for
    // Right, h * 0 - h * -5 + D = 0 gives D = -5h, about -3.54.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {ViewFrustum::PlaneIndex::Near, Vector3(0, 0, -1), -4},
        {ViewFrustum::PlaneIndex::Far, Vector3(0, 0, 1), -96},
        {ViewFrustum::PlaneIndex::Left, Vector3(-h, 0, -h), -5 * h},
        {ViewFrustum::PlaneIndex::Right, Vector3(h, 0, -h), -5 * h},
        {ViewFrustum::PlaneIndex::Top, Vector3(0, h, -h), -5 * h},
        {ViewFrustum::PlaneIndex::Bottom, Vector3(0, -h, -h), -5 * h},
    };
    for (const Case& c : cases) {
        const Plane& p = mFrustum.GetPlane(c.index);
        EXPECT_TRUE(VectorNear(p.Normal, c.normal, 1e-5f)) << static_cast<int>(c.index);
        EXPECT_NEAR(p.D, c.d, 1e-4f) << static_cast<int>(c.index);
    }
}

TEST_F(PerspectiveFrustumTest, PointContainment)
{
    struct Case
    {
        Vector3 point;
        bool inside;
    };
    // Half the width and height at world z is the depth, z + 5. At z = 90 that is 95, so 90 fits
    // and 95.5 does not.
    const Case cases[] = {
        {Vector3(0, 0, 0), true},
        {Vector3(0, 0, -3.99f), true},
        {Vector3(0, 0, 95.9f), true},
        {Vector3(0, 0, -4.01f), false},  // in front of near
        {Vector3(0, 0, -6), false},      // behind the camera
        {Vector3(0, 0, 96.1f), false},   // beyond far
        {Vector3(4.9f, 0, 0), true},     // 45° half-angle at depth 5
        {Vector3(5.1f, 0, 0), false},
        {Vector3(-5.1f, 0, 0), false},
        {Vector3(0, 5.1f, 0), false},
        {Vector3(0, -5.1f, 0), false},
        {Vector3(90, -90, 90), true},
        {Vector3(-95.5f, 95.5f, 90), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mFrustum.Intersects(c.point), c.inside) << zvtest::Show(c.point);
    }
}

TEST_F(PerspectiveFrustumTest, SphereContainment)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        Vector3 center;
        float radius;
        bool inside;
    };
    // The distance from Right at (10, 0, 0) is 10h - 5h. At x = 5.01 it is 0.01h, about 0.007,
    // which lies between the radii 0.005 and 0.01.
    const Case cases[] = {
        {Vector3(0, 0, 10), 1, true},
        {Vector3(0, 0, -6), 1.5f, false},   // behind the near plane by 2
        {Vector3(0, 0, -6), 2.5f, true},    // reaches across the near plane
        {Vector3(0, 0, 100), 3.0f, false},
        {Vector3(0, 0, 100), 4.5f, true},
        {Vector3(10, 0, 0), 1, false},      // 5/√2 ≈ 3.54 outside the right plane
        {Vector3(10, 0, 0), 3.6f, true},
        {Vector3(5.01f, 0, 0), 0.01f, true},
        {Vector3(5.01f, 0, 0), 0.005f, false},
        {Vector3(0, -10, 0), 5 * h - 0.01f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mFrustum.Intersects(c.center, c.radius), c.inside)
            << zvtest::Show(c.center) << " r " << c.radius;
    }
}

TEST(ViewFrustumTest, DefaultHasZeroPlanes)
{
    const ViewFrustum frustum;
    EXPECT_EQ(frustum.GetViewProjMatrix(), Matrix::Identity);
    for (int i = 0; i < ViewFrustum::PlaneCount; ++i) {
        const Plane& p = frustum.GetPlane(static_cast<ViewFrustum::PlaneIndex>(i));
        EXPECT_TRUE(VectorNear(p.Normal, Vector3::Zero, 0));
        EXPECT_EQ(p.D, 0.0f);
    }
    // Zero planes put every point at distance 0. That passes the point test and a sphere of radius
    // 0.5, but not radius 0, since 0 < 0 is false.
    EXPECT_TRUE(frustum.Intersects(Vector3(1e6f, -3, 7)));
    EXPECT_TRUE(frustum.Intersects(Vector3(1e6f, -3, 7), 0.5f));
    EXPECT_FALSE(frustum.Intersects(Vector3(1, 2, 3), 0.0f));
}

// OrthoLH(2, 2, 0, 1) is the identity, so its planes are exact: x, y in
// [-1, 1], z in [0, 1].
TEST(ViewFrustumTest, BoundaryIsInsideForPointsOnly)
{
    const ViewFrustum frustum(Matrix::OrthoLH(2, 2, 0, 1));
    const Vector3 onBoundary[] = {Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0.5f),
                                  Vector3(1, 0, 0.5f), Vector3(0, 1, 0.5f), Vector3(0, -1, 0.5f)};
    for (const Vector3& p : onBoundary) {
        EXPECT_TRUE(frustum.Intersects(p)) << zvtest::Show(p);
        EXPECT_FALSE(frustum.Intersects(p, 0.0f)) << zvtest::Show(p);
        EXPECT_TRUE(frustum.Intersects(p, 0.001f)) << zvtest::Show(p);
    }
    EXPECT_TRUE(frustum.Intersects(Vector3(0, 0, 0.5f), 0.0f));
    // The centre is exactly 0.5 from the plane x = 1, so radius 0.5 ties and fails.
    EXPECT_FALSE(frustum.Intersects(Vector3(1.5f, 0, 0.5f), 0.5f));  // touching from outside
    EXPECT_TRUE(frustum.Intersects(Vector3(1.5f, 0, 0.5f), 0.51f));
}

TEST(ViewFrustumTest, CornerPointsOfOrthographicBox)
{
    const ViewFrustum frustum(Matrix::OrthoLH(2, 2, 0, 1));
    Vector3 corners[8];
    frustum.GetCornerPoints(corners);
    // The near face comes first, then the far one, both from top left and clockwise as seen along
    // +Z. Corner i + 4 is the far partner of corner i.
    const Vector3 expected[8] = {
        Vector3(-1, 1, 0), Vector3(1, 1, 0), Vector3(1, -1, 0), Vector3(-1, -1, 0),
        Vector3(-1, 1, 1), Vector3(1, 1, 1), Vector3(1, -1, 1), Vector3(-1, -1, 1),
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(VectorNear(corners[i], expected[i])) << i;
        // Each corner lies on the frustum's boundary, so it counts as inside.
        EXPECT_TRUE(frustum.Intersects(corners[i])) << i;
    }
}

TEST(ViewFrustumTest, CornerPointsOfPerspectiveFrustum)
{
    // Half the height equals the depth at 90°, and the aspect ratio 2 doubles the width: 2 by 1 at
    // depth 1 and 20 by 10 at depth 10. The larger far values get a wider tolerance.
    const ViewFrustum frustum(Matrix::PerspectiveFovLH(kPi / 2, 2, 1, 10));
    Vector3 corners[8];
    frustum.GetCornerPoints(corners);
    EXPECT_TRUE(VectorNear(corners[0], Vector3(-2, 1, 1), 1e-4f));
    EXPECT_TRUE(VectorNear(corners[2], Vector3(2, -1, 1), 1e-4f));
    EXPECT_TRUE(VectorNear(corners[5], Vector3(20, 10, 10), 1e-3f));
    EXPECT_TRUE(VectorNear(corners[7], Vector3(-20, -10, 10), 1e-3f));
}

TEST(ViewFrustumTest, SetViewProjMatrixRebuildsThePlanes)
{
    ViewFrustum frustum(Matrix::OrthoLH(2, 2, 0, 1));
    EXPECT_FALSE(frustum.Intersects(Vector3(5, 0, 0.5f)));
    // Width 20 moves the side planes to x = ±10, so x = 5 changes from outside to inside. Stale
    // planes would still refuse it.
    const Matrix wide = Matrix::OrthoLH(20, 2, 0, 1);
    frustum.SetViewProjMatrix(wide);
    EXPECT_EQ(frustum.GetViewProjMatrix(), wide);
    EXPECT_TRUE(frustum.Intersects(Vector3(5, 0, 0.5f)));
}

}  // namespace
