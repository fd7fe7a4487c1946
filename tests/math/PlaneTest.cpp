/*
 * Checks planes stored as a normal and a distance D, where a point p lies on the plane when Normal
 * · p + D is 0. Expected values are mostly small enough to work out by hand, and DotCoord serves
 * as the independent measure of whether a point is on a built or transformed plane. In-place
 * methods are compared with their static counterparts, so both forms must give the same numbers.
 * The tests share no state and can run in any order.
 */
#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Plane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

using zv::Matrix;
using zv::Plane;
using zv::Vector3;
using zvtest::VectorNear;

TEST(PlaneTest, Constructors)
{
    const Plane raw(1, 2, 3, 4);
    EXPECT_TRUE(VectorNear(raw.Normal, Vector3(1, 2, 3), 0));
    EXPECT_EQ(raw.D, 4.0f);
    const Plane empty;
    EXPECT_TRUE(VectorNear(empty.Normal, Vector3::Zero, 0));
    EXPECT_EQ(empty.D, 0.0f);

    // Point and normal: the normal is kept as given.
    const Plane pointNormal(Vector3(0, 5, 0), Vector3(0, 2, 0));
    EXPECT_TRUE(VectorNear(pointNormal.Normal, Vector3(0, 2, 0), 0));
    // D is -(Normal · point) = -(2 · 5) = -10. Since the normal keeps its length of 2, DotCoord
    // here gives twice the real distance.
    EXPECT_EQ(pointNormal.D, -10.0f);
    EXPECT_EQ(Plane::DotCoord(pointNormal, Vector3(7, 5, -3)), 0.0f);
}

TEST(PlaneTest, ThreePointsFollowTheWinding)
{
    // The normal is the cross product of the edges from the first point: (1, 0, 0) × (0, 1, 0) =
    // (0, 0, 1). Swapping the last two points flips it.
    const Plane ccw(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_TRUE(VectorNear(ccw.Normal, Vector3(0, 0, 1), 0));
    EXPECT_EQ(ccw.D, 0.0f);
    const Plane cw(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));
    EXPECT_TRUE(VectorNear(cw.Normal, Vector3(0, 0, -1), 0));

    // The edges (-1, 2, 0) and (-1, 0, 3) have the cross product (6, 3, 2) of length 7, so a
    // length of 1 shows that the constructor normalises.
    const Vector3 p1(1, 0, 0), p2(0, 2, 0), p3(0, 0, 3);
    const Plane tilted(p1, p2, p3);
    EXPECT_NEAR(tilted.Normal.GetLength(), 1.0f, 1e-6f);
    for (const Vector3& p : {p1, p2, p3}) {
        EXPECT_NEAR(Plane::DotCoord(tilted, p), 0.0f, 1e-6f);
    }
    // Collinear points have no normal.
    EXPECT_TRUE(Plane(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)).Normal.IsNaNOrInf());
}

TEST(PlaneTest, Normalize)
{
    // The normal has length 5, and D is divided by it too: 10 / 5 = 2. Scaling the normal alone
    // would move the plane.
    Plane p(0, 3, 4, 10);
    p.Normalize();
    EXPECT_TRUE(VectorNear(p.Normal, Vector3(0, 0.6f, 0.8f)));
    EXPECT_FLOAT_EQ(p.D, 2.0f);
    const Plane q = Plane::Normalize(Plane(0, 3, 4, 10));
    EXPECT_TRUE(VectorNear(q.Normal, p.Normal, 0));
    EXPECT_EQ(q.D, p.D);
}

TEST(PlaneTest, IntersectsTheUnboundedLine)
{
    const Plane floor(0, 1, 0, -2);  // y = 2
    struct Case
    {
        Vector3 start, end, hit;
    };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(0, 2, 0)},
        {Vector3(1, 5, 1), Vector3(3, 3, 3), Vector3(4, 2, 4)},  // beyond the segment
        {Vector3(1, 2, 1), Vector3(5, 7, 5), Vector3(1, 2, 1)},  // start on the plane
        {Vector3(0, 3, 0), Vector3(0, 4, 0), Vector3(0, 2, 0)},  // behind the start
    };
    for (const Case& c : cases) {
        // Starts with values that no case expects, so a hit that was never written fails the
        // comparison.
        Vector3 hit(99, 99, 99);
        EXPECT_TRUE(floor.Intersects(c.start, c.end, &hit));
        EXPECT_TRUE(VectorNear(hit, c.hit)) << zvtest::Show(c.start) << " → " << zvtest::Show(c.end);
        EXPECT_TRUE(floor.Intersects(c.start, c.end, nullptr));
    }
    // The direction (5, 0, 1) is perpendicular to the normal, so there is no single crossing
    // point. The output must then keep its old value.
    Vector3 untouched(99, 99, 99);
    EXPECT_FALSE(floor.Intersects(Vector3(0, 0, 0), Vector3(5, 0, 1), &untouched));
    EXPECT_TRUE(VectorNear(untouched, Vector3(99, 99, 99), 0));
    // Equal end points give a zero direction, which is rejected like a parallel line.
    EXPECT_FALSE(floor.Intersects(Vector3(1, 1, 1), Vector3(1, 1, 1), &untouched));
}

TEST(PlaneTest, CheckInsideIsTheNegativeSide)
{
    const Plane p(1, 0, 0, -1);  // x = 1, normal toward +x
    EXPECT_TRUE(p.CheckInside(Vector3(0, 5, 5)));
    EXPECT_TRUE(p.CheckInside(Vector3(1, 5, 5)));  // on the plane
    EXPECT_FALSE(p.CheckInside(Vector3(1.5f, 0, 0)));
    EXPECT_TRUE(p.CheckInside(Vector3(1.5f, 0, 0), 1.0f));  // sphere reaches over
    // The sphere test is strict: the signed distance must be less than the radius, and here 1 < 1
    // is false. The point test also accepts distance 0, so a sphere of radius 0 is not the same as
    // a point.
    EXPECT_FALSE(p.CheckInside(Vector3(2, 0, 0), 1.0f));    // sphere touching only
    EXPECT_FALSE(p.CheckInside(Vector3(1, 0, 0), 0.0f));    // radius 0 on the plane
    EXPECT_TRUE(p.CheckInside(Vector3(0.5f, 0, 0), 0.0f));
}

TEST(PlaneTest, TransformKeepsTransformedPointsOnThePlane)
{
    const Plane plane(Vector3(1, 2, 3), Vector3(0.3f, -0.5f, 0.8f));
    // The offsets (0.5, 0.3, 0) and (0.8, 0, -0.3) are perpendicular to the normal, for example
    // 0.3 · 0.5 - 0.5 · 0.3 = 0, so the points stay on the plane.
    const Vector3 onPlane[] = {Vector3(1, 2, 3), Vector3(1 + 0.5f, 2 + 0.3f, 3), Vector3(1 + 0.8f, 2, 3 - 0.3f)};
    const Matrix cases[] = {
        Matrix::Translation(4, -1, 2),
        Matrix::RotationEulerAngles(0.4f, 1.1f, -0.7f, zv::RotationOrder::XYZ),
        Matrix::Scaling(2, 0.5f, 3) * Matrix::RotationY(0.6f) * Matrix::Translation(-3, 1, 5),
    };
    for (const Matrix& m : cases) {
        const Plane moved = Plane::Transform(plane, m);
        for (const Vector3& p : onPlane) {
            // Stops the test if the starting points are off the plane, as the next check would
            // then mean nothing.
            ASSERT_NEAR(Plane::DotCoord(plane, p), 0.0f, 1e-5f);
            EXPECT_NEAR(Plane::DotCoord(moved, Vector3::TransformCoord(p, m)), 0.0f, 1e-4f) << zvtest::Show(m);
        }
        Plane inPlace = plane;
        inPlace.Transform(m);
        EXPECT_TRUE(VectorNear(inPlace.Normal, moved.Normal, 0));
        EXPECT_EQ(inPlace.D, moved.D);
    }
    // A translation along the normal moves the plane by that distance.
    const Plane floor(0, 1, 0, 0);
    const Plane raised = Plane::Transform(floor, Matrix::Translation(0, 3, 0));
    EXPECT_TRUE(VectorNear(raised.Normal, Vector3::UnitY));
    EXPECT_NEAR(raised.D, -3.0f, 1e-6f);
}

TEST(PlaneTest, PrintWritesFourValues)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Plane(1, 2, 3, -4).Print(nullptr, file);
    // A stream that was written must be repositioned before it is read, and the text starts at the
    // beginning.
    std::rewind(file);
    char buffer[128] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, file), nullptr);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer), "1.000000, 2.000000, 3.000000, -4.000000\n");
}

}  // namespace
