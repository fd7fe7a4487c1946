/*
 * Checks the vectors with two, three and four components against hand-worked values and against
 * each other, so that the three types behave alike where they should and differ only where a test
 * says so. Several rules here concern edge cases: which operand wins a tie or a NaN, which limit
 * Clamp tests first, and which functions let a zero length turn into non-finite values. Transforms
 * treat a vector as a row multiplied by the matrix from the left. The projection tests share a
 * camera fixture, and the print tests go through a helper that reads a temporary file back.
 */
#include "MathTestSupport.h"

#include "Math/Math.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using zv::Matrix;
using zv::Quaternion;
using zv::Vector2;
using zv::Vector3;
using zv::Vector4;
using zvtest::VectorNear;

// NaN is unequal to everything, itself included, so results that should be NaN are checked with
// isnan or IsNaNOrInf and not by comparison.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VectorTest, DefaultsAndConstants)
{
    // The default constructors set the components to zero. Later tests rely on this when they use
    // a default vector as the zero vector.
    EXPECT_TRUE(VectorNear(Vector2(), Vector2(0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector3(), Vector3(0.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector4(), Vector4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::Ones, Vector2(1.0f, 1.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::UnitX, Vector2(1.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::UnitY * 2.0f, Vector2(0.0f, 2.0f), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::Zero, Vector2(), 0.0f));
    // Has the scalar once on the right and once on the left, so both operator forms are used.
    EXPECT_TRUE(VectorNear(Vector3::UnitX + Vector3::UnitY * 2.0f + 3.0f * Vector3::UnitZ, Vector3(1, 2, 3), 0.0f));
    EXPECT_TRUE(VectorNear(Vector3::Ones - Vector3::Zero, Vector3(1, 1, 1), 0.0f));
    EXPECT_TRUE(VectorNear(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3), 0.0f));
    EXPECT_TRUE(VectorNear(Vector4(Vector2(1, 2), 3, 4), Vector4(1, 2, 3, 4), 0.0f));
    EXPECT_TRUE(VectorNear(Vector4(Vector3(1, 2, 3), 4), Vector4(1, 2, 3, 4), 0.0f));
}

TEST(VectorTest, LengthsAndDots)
{
    EXPECT_FLOAT_EQ(Vector2(3, 4).GetLength(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).GetLengthSquared(), 25.0f);
    // Lengths are picked to be whole numbers: 4 + 9 + 36 = 49 gives 7, and for Vector4 1 + 4 + 4 +
    // 16 = 25 gives 5.
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).GetLength(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).GetLengthSquared(), 49.0f);
    EXPECT_FLOAT_EQ(Vector4(1, 2, 2, 4).GetLength(), 5.0f);
    // 1 · 3 + 2 · (-4) = -5; the Vector3 case is 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(Vector2::Dot(Vector2(1, 2), Vector2(3, -4)), -5.0f);
    EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
}

TEST(VectorTest, NormalizeKeepsZeroOnlyForVector2)
{
    // Vector2 leaves a zero vector as it is. Code moved from Vector2 to Vector3 or Vector4 loses
    // that guard and has to check for zero length itself.
    Vector2 v2;
    v2.Normalize();
    EXPECT_TRUE(VectorNear(v2, Vector2(0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::Normalize(Vector2()), Vector2(0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(Vector2::Normalize(Vector2(3, -4)), Vector2(0.6f, -0.8f)));

    // The length is 0 and there is no guard, so the components stop being finite. The in-place,
    // static and three-float forms agree on this.
    Vector3 v3;
    v3.Normalize();
    EXPECT_TRUE(v3.IsNaNOrInf());
    EXPECT_TRUE(Vector3::Normalize(Vector3()).IsNaNOrInf());
    EXPECT_TRUE(Vector3::Normalize(0, 0, 0).IsNaNOrInf());
    EXPECT_TRUE(Vector4::Normalize(Vector4()).IsNaNOrInf());

    EXPECT_TRUE(VectorNear(Vector3::Normalize(Vector3(0, 3, 4)), Vector3(0, 0.6f, 0.8f)));
    EXPECT_TRUE(VectorNear(Vector3::Normalize(0, -3, 4), Vector3(0, -0.6f, 0.8f)));
    EXPECT_TRUE(VectorNear(Vector4::Normalize(Vector4(1, 2, 2, 4)), Vector4(0.2f, 0.4f, 0.4f, 0.8f)));
}

TEST(VectorTest, MinimizeAndMaximizeTakeSecondOnTiesAndNaN)
{
    struct Case
    {
        // Holds one pair of inputs with its results. The values are copied into every component,
        // so each component of the three vector types is tested.
        float a, b, min, max;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 1.0f, 2.0f},
        {2.0f, 1.0f, 1.0f, 2.0f},
        {-0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const Vector4 a(c.a, c.a, c.a, c.a);
        const Vector4 b(c.b, c.b, c.b, c.b);
        EXPECT_TRUE(VectorNear(Vector2::Minimize(Vector2(c.a, c.a), Vector2(c.b, c.b)), Vector2(c.min, c.min), 0));
        EXPECT_TRUE(VectorNear(Vector2::Maximize(Vector2(c.a, c.a), Vector2(c.b, c.b)), Vector2(c.max, c.max), 0));
        EXPECT_TRUE(VectorNear(Vector3::Minimize(Vector3(c.a, c.a, c.a), Vector3(c.b, c.b, c.b)),
                               Vector3(c.min, c.min, c.min), 0));
        EXPECT_TRUE(VectorNear(Vector3::Maximize(Vector3(c.a, c.a, c.a), Vector3(c.b, c.b, c.b)),
                               Vector3(c.max, c.max, c.max), 0));
        EXPECT_TRUE(VectorNear(Vector4::Minimize(a, b), Vector4(c.min, c.min, c.min, c.min), 0));
        EXPECT_TRUE(VectorNear(Vector4::Maximize(a, b), Vector4(c.max, c.max, c.max, c.max), 0));
    }
    // Equal components: the sign of zero shows which one was taken.
    EXPECT_TRUE(std::signbit(Vector3::Minimize(Vector3(0, 0, 0), Vector3(-0.0f, 0, 0)).X));
    // The results match a < b ? a : b and a > b ? a : b. Here 0 > -0 is false, so the second
    // operand with its sign bit is returned. A comparison by value cannot show this, because -0
    // equals 0.
    EXPECT_TRUE(std::signbit(Vector3::Maximize(Vector3(0, 0, 0), Vector3(-0.0f, 0, 0)).X));
    // A NaN on either side yields b's component.
    EXPECT_TRUE(std::isnan(Vector2::Minimize(Vector2(1, 1), Vector2(kNaN, 1)).X));
    // NaN < 1 is false, so the second operand is taken and the NaN disappears. In the line before,
    // the NaN is the second operand and survives, so the order of the arguments matters.
    EXPECT_EQ(Vector2::Minimize(Vector2(kNaN, 1), Vector2(1, 1)).X, 1.0f);
    EXPECT_TRUE(std::isnan(Vector4::Maximize(Vector4(1, 1, 1, 1), Vector4(1, 1, 1, kNaN)).W));
    EXPECT_EQ(Vector4::Maximize(Vector4(1, 1, 1, kNaN), Vector4(1, 1, 1, 1)).W, 1.0f);
}

TEST(VectorTest, ClampTestsMaximumFirst)
{
    // 5 is cut to the maximum 1, -5 is raised to the minimum 0, and 0.5 is in range and stays.
    Vector3 v(5, -5, 0.5f);
    v.Clamp(Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(VectorNear(v, Vector3(1, 0, 0.5f), 0));
    // The minimum 3 is above the maximum 1. 5 exceeds the maximum and becomes 1, with no second
    // test that would raise it to 3; -5 and 0 do not exceed it and become 3. Testing the minimum
    // first would give a different result.
    Vector3 inverted(5, -5, 0);
    inverted.Clamp(Vector3(3, 3, 3), Vector3(1, 1, 1));
    EXPECT_TRUE(VectorNear(inverted, Vector3(1, 3, 3), 0));

    Vector4 w(5, -5, 0.5f, 2);
    // The overload with two floats applies the same limits to all four components.
    w.Clamp(0.0f, 1.0f);
    EXPECT_TRUE(VectorNear(w, Vector4(1, 0, 0.5f, 1), 0));
    Vector4 perComponent(5, -5, 0.5f, 2);
    // Each component has its own limits: 5 drops to 4, -5 rises to 0, 0.5 rises to 0.6 and 2 rises
    // to 3.
    perComponent.Clamp(Vector4(0, 0, 0.6f, 3), Vector4(4, 1, 1, 4));
    EXPECT_TRUE(VectorNear(perComponent, Vector4(4, 0, 0.6f, 3), 0));
}

TEST(VectorTest, CrossFollowsTheLeftToRightFormula)
{
    EXPECT_TRUE(VectorNear(Vector3::Cross(Vector3::UnitX, Vector3::UnitY), Vector3::UnitZ, 0));
    // Swapping the operands negates the result, so the order decides which way a normal points.
    EXPECT_TRUE(VectorNear(Vector3::Cross(Vector3::UnitY, Vector3::UnitX), -Vector3::UnitZ, 0));
    // The components are 2 · 6 - 3 · 5 = -3, 3 · 4 - 1 · 6 = 6 and 1 · 5 - 2 · 4 = -3.
    EXPECT_TRUE(VectorNear(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3), 0));
}

TEST(VectorTest, ReflectAndSlideIgnoreNormalLength)
{
    struct Case
    {
        // Slide removes the part of v along n, and Reflect removes it twice. With k = (v · n) / (n
        // · n) these are v - k·n and v - 2k·n.
        Vector3 v, n, reflected, slid;
    };
    // The division by n · n makes the length of n irrelevant, so the first two rows agree. In the
    // third row k = -2.5 / 0.25 = -10, and k·n = (0, 0, 5) leaves (3, 4, 0) after sliding and (3,
    // 4, -5) after reflecting.
    const Case cases[] = {
        {Vector3(1, -1, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)},
        {Vector3(1, -1, 0), Vector3(0, 2, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)},
        {Vector3(3, 4, 5), Vector3(0, 0, -0.5f), Vector3(3, 4, -5), Vector3(3, 4, 0)},
        {Vector3(2, 0, 0), Vector3(1, 1, 0), Vector3(0, -2, 0), Vector3(1, -1, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VectorNear(Vector3::Reflect(c.v, c.n), c.reflected));
        EXPECT_TRUE(VectorNear(Vector3::Slide(c.v, c.n), c.slid));
    }
    // A zero normal makes n · n zero, and neither function guards the division.
    EXPECT_TRUE(Vector3::Reflect(Vector3(1, 2, 3), Vector3::Zero).IsNaNOrInf());
    EXPECT_TRUE(Vector3::Slide(Vector3(1, 2, 3), Vector3::Zero).IsNaNOrInf());
}

TEST(VectorTest, TransformByMatrixUsesRowVectors)
{
    const Matrix m = zvtest::SampleMatrix();
    // (x, y, z, 1) × m with m's fourth column not (0, 0, 0, 1).
    const Vector4 full = Vector3::Transform(Vector3(1, 2, 3), m);
    // Each sum is row 1 plus 2 · row 2 plus 3 · row 3 plus row 4, giving (3.25, -3, 14.5, 1.5).
    EXPECT_TRUE(VectorNear(full, Vector4(1 - 4 + 2.25f + 4, 2 + 1 - 3 - 3, 3 + 3 + 6 + 2.5f, 0.5f + 0.5f - 1.5f + 2)));
    // TransformCoord also divides by the resulting W, here 1.5. A matrix whose W stays 1 would not
    // show whether that division takes place.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(1, 2, 3), m),
                           Vector3(full.X / full.W, full.Y / full.W, full.Z / full.W)));

    Vector3 inPlace(1, 2, 3);
    // The in-place form must work from the old X, Y and Z throughout; overwriting X before Y is
    // computed would change the result.
    inPlace.TransformCoord(m);
    EXPECT_TRUE(VectorNear(inPlace, Vector3::TransformCoord(Vector3(1, 2, 3), m), 0));

    const Vector4 full2 = Vector2::Transform(Vector2(1, 2), m);
    // A Vector2 is extended with z = 0 and w = 1, so the third row plays no part and the fourth,
    // the translation, is added.
    EXPECT_TRUE(VectorNear(full2, Vector3::Transform(Vector3(1, 2, 0), m)));
    EXPECT_TRUE(VectorNear(Vector2::TransformCoord(Vector2(1, 2), m), Vector2(full2.X / full2.W, full2.Y / full2.W)));
    Vector2 inPlace2(1, 2);
    inPlace2.TransformCoord(m);
    EXPECT_TRUE(VectorNear(inPlace2, Vector2::TransformCoord(Vector2(1, 2), m), 0));

    EXPECT_TRUE(VectorNear(Vector4::Transform(Vector4(1, 2, 3, 1), m), full));
    // With w = 0 the fourth row (4, -3, 2.5, 2) drops out: (3.25 - 4, -3 + 3, 14.5 - 2.5, 1.5 -
    // 2).
    EXPECT_TRUE(VectorNear(Vector4::Transform(Vector4(1, 2, 3, 0), m), Vector4(-0.75f, 0, 12, -0.5f)));

    // A translation moves points, and w' = 0 gives non-finite coordinates.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(1, 2, 3), Matrix::Translation(10, 20, 30)),
                           Vector3(11, 22, 33), 0));
    // The identity with its last element set to 0, so w' is 0 for every point and the division
    // yields no finite coordinates.
    const Matrix flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Vector3::TransformCoord(Vector3(1, 2, 3), flat).IsNaNOrInf());
}

TEST(VectorTest, TransformByQuaternionMatchesItsMatrix)
{
    const Quaternion cases[] = {
        Quaternion::Identity,
        Quaternion::RotationAxis(Vector3::UnitY, zvtest::kPi / 2),
        Quaternion::RotationAxis(Vector3(1, 2, 3), 0.7f),
        Quaternion(0.2f, -0.4f, 0.6f, 0.9f),  // not of unit length: not normalised either
    };
    const Vector3 v(0.5f, -2, 3);
    for (const Quaternion& q : cases) {
        // The last quaternion has a squared length of 1.37, so the two sides would drift apart if
        // only one of them normalised it.
        EXPECT_TRUE(VectorNear(Vector3::Transform(v, q), Vector3::TransformCoord(v, Matrix::RotationQuaternion(q))))
            << zvtest::Show(q);
    }
    // A quarter turn about Y takes +X to -Z in this convention.
    EXPECT_TRUE(VectorNear(Vector3::Transform(Vector3::UnitX, cases[1]), Vector3(0, 0, -1)));
}

TEST(VectorTest, ComponentwiseInterpolation)
{
    const Vector4 a(0, 1, -2, 4);
    const Vector4 b(2, 3, 2, 0);
    const Vector4 c(1, -1, 5, 2);
    const Vector4 d(-3, 0, 1, 7);
    const float t = 0.3f;
    const Vector4 lerp = Vector4::Lerp(a, b, t);
    const Vector4 hermite = Vector4::Hermite(a, b, c, d, t);
    const Vector4 catmull = Vector4::CatmullRom(a, b, c, d, t);
    // Copies the components into arrays so that one loop can compare them by index with the scalar
    // functions.
    const float ea[4] = {a.X, a.Y, a.Z, a.W}, eb[4] = {b.X, b.Y, b.Z, b.W};
    const float ec[4] = {c.X, c.Y, c.Z, c.W}, ed[4] = {d.X, d.Y, d.Z, d.W};
    // The rows are Lerp, Hermite and CatmullRom, and the columns are X, Y, Z and W.
    const float got[3][4] = {{lerp.X, lerp.Y, lerp.Z, lerp.W},
                             {hermite.X, hermite.Y, hermite.Z, hermite.W},
                             {catmull.X, catmull.Y, catmull.Z, catmull.W}};
    for (int i = 0; i < 4; ++i) {
        // EXPECT_EQ allows no rounding difference, so the vector versions have to compute exactly
        // what the scalar functions do. Regrouping the terms in just one of them could break this.
        EXPECT_EQ(got[0][i], zv::Math::Lerp(ea[i], eb[i], t));
        EXPECT_EQ(got[1][i], zv::Math::Hermite(ea[i], eb[i], ec[i], ed[i], t));
        EXPECT_EQ(got[2][i], zv::Math::CatmullRom(ea[i], eb[i], ec[i], ed[i], t));
    }
    // The shorter vectors take the leading components of the same inputs, so their results must
    // equal the leading components of the Vector4 results.
    const Vector3 a3(a.X, a.Y, a.Z), b3(b.X, b.Y, b.Z), c3(c.X, c.Y, c.Z), d3(d.X, d.Y, d.Z);
    EXPECT_TRUE(VectorNear(Vector3::Lerp(a3, b3, t), Vector3(lerp.X, lerp.Y, lerp.Z), 0));
    EXPECT_TRUE(VectorNear(Vector3::Hermite(a3, b3, c3, d3, t), Vector3(hermite.X, hermite.Y, hermite.Z), 0));
    EXPECT_TRUE(VectorNear(Vector3::CatmullRom(a3, b3, c3, d3, t), Vector3(catmull.X, catmull.Y, catmull.Z), 0));
    const Vector2 a2(a.X, a.Y), b2(b.X, b.Y), c2(c.X, c.Y), d2(d.X, d.Y);
    EXPECT_TRUE(VectorNear(Vector2::Lerp(a2, b2, t), Vector2(lerp.X, lerp.Y), 0));
    EXPECT_TRUE(VectorNear(Vector2::Hermite(a2, b2, c2, d2, t), Vector2(hermite.X, hermite.Y), 0));
    EXPECT_TRUE(VectorNear(Vector2::CatmullRom(a2, b2, c2, d2, t), Vector2(catmull.X, catmull.Y), 0));
}

TEST(VectorTest, OperatorsAreComponentwise)
{
    Vector3 v(1, 2, 3);
    // Changes v to (0.5, 1, -1), which the checks that follow build on.
    v -= Vector3(0.5f, 1, 4);
    EXPECT_TRUE(VectorNear(v, Vector3(0.5f, 1, -1), 0));
    EXPECT_TRUE(VectorNear(-v, Vector3(-0.5f, -1, 1), 0));
    EXPECT_TRUE(VectorNear(v + Vector3(1, 1, 1), Vector3(1.5f, 2, 0), 0));
    EXPECT_TRUE(VectorNear(v * 2.0f, 2.0f * v, 0));
    // The product of two vectors is again a vector, (1 · 2, 2 · 3, 3 · 4, 4 · 5), and not a dot
    // product.
    EXPECT_TRUE(VectorNear(Vector4(1, 2, 3, 4) * Vector4(2, 3, 4, 5), Vector4(2, 6, 12, 20), 0));
    EXPECT_TRUE(VectorNear(Vector4(1, 2, 3, 4) - Vector4(2, 3, 4, 5), Vector4(-1, -1, -1, -1), 0));
    EXPECT_TRUE(VectorNear(Vector4(1, 2, 3, 4) + Vector4(2, 3, 4, 5), Vector4(3, 5, 7, 9), 0));
}

TEST(VectorTest, NaNOrInfDetection)
{
    // The bad value always sits in the last component, so a check that leaves that one out would
    // fail. Infinity is tried with both signs.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Vector2(1, 2).IsNaNOrInf());
    EXPECT_TRUE(Vector2(1, kNaN).IsNaNOrInf());
    EXPECT_FALSE(Vector3(1, 2, 3).IsNaNOrInf());
    EXPECT_TRUE(Vector3(1, 2, -inf).IsNaNOrInf());
    EXPECT_FALSE(Vector4(1, 2, 3, 4).IsNaNOrInf());
    EXPECT_TRUE(Vector4(1, 2, 3, inf).IsNaNOrInf());
}

// Fixture for Project and Unproject. GoogleTest builds a new object for each TEST_F, so no test
// sees changes made by another. The matrix is view times projection, in that order because row
// vectors meet the view first; with no world matrix, points are given directly in world space.
// Only points 1 to 100 units in front of the camera lie within its depth range.
class ProjectTest : public ::testing::Test
{
protected:
    // A camera at (0, 0, -5) looking at the origin in a 640×480 viewport.
    Matrix mWorldViewProj = Matrix::LookAtLH(Vector3(0, 0, -5), Vector3::Zero, Vector3::UnitY) *
                            Matrix::PerspectiveFovLH(zvtest::kPi / 3, 640.0f / 480.0f, 1.0f, 100.0f);
};

TEST_F(ProjectTest, CentreOfViewMapsToViewportCentre)
{
    const Vector3 p = Vector3::Project(Vector3::Zero, mWorldViewProj, 10, 20, 640, 480, 0, 1);
    // The viewport starts at (10, 20), so its centre is (10 + 640 / 2, 20 + 480 / 2) = (330, 260).
    EXPECT_TRUE(VectorNear(Vector2(p.X, p.Y), Vector2(330, 260), 1e-3f));
    EXPECT_GT(p.Z, 0.0f);
    EXPECT_LT(p.Z, 1.0f);
    // Up in the world is up on the screen, which has y growing downward.
    EXPECT_LT(Vector3::Project(Vector3(0, 1, 0), mWorldViewProj, 10, 20, 640, 480, 0, 1).Y, p.Y);
    // The depth range is mapped linearly.
    const Vector3 q = Vector3::Project(Vector3::Zero, mWorldViewProj, 10, 20, 640, 480, 0.5f, 1);
    // The range 0.5 to 1 turns a depth z into 0.5 + (1 - 0.5) · z.
    EXPECT_NEAR(q.Z, 0.5f + 0.5f * p.Z, 1e-6f);
}

TEST_F(ProjectTest, UnprojectReversesProject)
{
    // The points lie 5, 8, 25 and 2 units in front of the camera, all between the near and far
    // planes.
    const Vector3 points[] = {Vector3(0, 0, 0), Vector3(1, -2, 3), Vector3(-4, 2, 20), Vector3(0.5f, 0.5f, -3)};
    for (const Vector3& v : points) {
        const Vector3 screen = Vector3::Project(v, mWorldViewProj, 10, 20, 640, 480, 0.25f, 0.75f);
        // Unproject needs the same matrix, viewport and depth range as Project. The tolerance is
        // wider because rounding errors build up over the projection, the inversion and two
        // divisions.
        EXPECT_TRUE(VectorNear(Vector3::Unproject(screen, mWorldViewProj, 10, 20, 640, 480, 0.25f, 0.75f), v, 1e-3f))
            << zvtest::Show(v);
    }
}

TEST(VectorTest, UnprojectWithSingularMatrixGivesDeviceCoordinates)
{
    // The second row is twice the first, so the determinant is 0 and there is no inverse.
    const Matrix singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 1, 1, 1);
    const Vector3 n = Vector3::Unproject(Vector3(480, 60, 0.5f), singular, 0, 0, 640, 480, 0, 1);
    // Only the viewport mapping is undone: x = 2 · 480 / 640 - 1 = 0.5 and y = 1 - 2 · 60 / 480 =
    // 0.75, with y flipped because screen y grows downward. The depth 0.5 is unchanged in the
    // range 0 to 1.
    EXPECT_TRUE(VectorNear(n, Vector3(0.5f, 0.75f, 0.5f)));
}

// Runs print on a temporary file and returns the text that was written. The callback is a plain
// function pointer, so the lambdas passed in cannot capture and build their vector themselves. A
// null format is handed on as it is and selects the default.
std::string PrintToString(void (*print)(const char*, std::FILE*), const char* format)
{
    std::FILE* file = std::tmpfile();
    if (!file) {
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // string. This text matches no expected output, so the caller's comparison fails instead.
        return "<no temporary file>";
    }
    print(format, file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    // fgets stops at a line end or when the buffer is full, so the pieces are joined until the
    // file ends. Text without a final line end is still returned.
    while (std::fgets(buffer, sizeof buffer, file)) {
        text += buffer;
    }
    std::fclose(file);
    return text;
}

TEST(VectorTest, PrintWritesDefaultOrGivenFormat)
{
    EXPECT_EQ(PrintToString([](const char* f, std::FILE* s) { Vector2(1, -2.5f).Print(f, s); }, nullptr),
              "1.000000, -2.500000\n");
    EXPECT_EQ(PrintToString([](const char* f, std::FILE* s) { Vector3(1, 2, 3).Print(f, s); }, nullptr),
              "1.000000, 2.000000, 3.000000\n");
    EXPECT_EQ(PrintToString([](const char* f, std::FILE* s) { Vector4(1, 2, 3, 4).Print(f, s); }, nullptr),
              "1.000000, 2.000000, 3.000000, 4.000000\n");
    // A given format is used as it stands: no line end is added, unlike with the default format.
    EXPECT_EQ(PrintToString([](const char* f, std::FILE* s) { Vector3(1, 2, 3).Print(f, s); }, "%.0f|%.0f|%.0f"),
              "1|2|3");
}

}  // namespace
