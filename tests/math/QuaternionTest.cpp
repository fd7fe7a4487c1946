/*
 * Checks quaternions stored as X, Y, Z, W, mainly by turning them into matrices and comparing the
 * result with the matrix builders. That fixes the conventions the two types must share: rotations
 * compose from left to right, angles are in radians and yaw turns about Y. Further tests drive the
 * branches of the matrix-to-quaternion conversion and of Slerp, and the degenerate inputs with
 * zero length or no axis. Because q and -q describe the same rotation, some checks compare
 * rotations and others compare components, where the sign matters.
 */
#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RotationOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

using zv::Matrix;
using zv::Quaternion;
using zv::RotationOrder;
using zv::Vector3;
using zvtest::kPi;
using zvtest::MatrixNear;
using zvtest::QuaternionNear;
using zvtest::SameRotation;
using zvtest::VectorNear;

TEST(QuaternionTest, DefaultIsIdentity)
{
    EXPECT_TRUE(QuaternionNear(Quaternion(), Quaternion(0, 0, 0, 1), 0));
    EXPECT_TRUE(QuaternionNear(Quaternion::Identity, Quaternion(0, 0, 0, 1), 0));
    // The axis has length 2 but the result equals that for the unit axis, so this constructor
    // normalises as RotationAxis does.
    EXPECT_TRUE(QuaternionNear(Quaternion(Vector3(0, 2, 0), 1.0f), Quaternion::RotationAxis(Vector3::UnitY, 1.0f), 0));
}

TEST(QuaternionTest, LengthNormalizeConjugateInverse)
{
    // The squares add up to 1 + 4 + 4 + 16 = 25, which gives a length of exactly 5 and easy
    // expected values below.
    const Quaternion q(1, 2, 2, 4);
    EXPECT_FLOAT_EQ(q.GetLengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(q.GetLength(), 5.0f);
    EXPECT_TRUE(QuaternionNear(Quaternion::Normalize(q), Quaternion(0.2f, 0.4f, 0.4f, 0.8f)));
    Quaternion n = q;
    n.Normalize();
    EXPECT_TRUE(QuaternionNear(n, Quaternion::Normalize(q), 0));
    // A zero quaternion has no direction. Normalize does not guard against it, and the result is
    // not finite.
    EXPECT_TRUE(Quaternion::Normalize(Quaternion(0, 0, 0, 0)).IsNaNOrInf());

    EXPECT_TRUE(QuaternionNear(Quaternion::Conjugate(q), Quaternion(-1, -2, -2, 4), 0));
    // The inverse is the conjugate divided by the squared length: -1 / 25 = -0.04 and 4 / 25 =
    // 0.16. The conjugate alone would be enough only at unit length.
    EXPECT_TRUE(QuaternionNear(Quaternion::Inverse(q), Quaternion(-0.04f, -0.08f, -0.08f, 0.16f)));
    EXPECT_TRUE(QuaternionNear(Quaternion::Multiply(q, Quaternion::Inverse(q)), Quaternion::Identity));
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(0, 0, 0, 0)).IsNaNOrInf());
    EXPECT_FLOAT_EQ(Quaternion::Dot(q, Quaternion(1, -1, 0.5f, 2)), 8.0f);
}

TEST(QuaternionTest, MultiplyIsFirstThenSecond)
{
    const float a = 0.7f;
    const float b = -1.3f;
    const Quaternion qa = Quaternion::RotationAxis(Vector3::UnitX, a);
    const Quaternion qb = Quaternion::RotationAxis(Vector3::UnitY, b);
    // With row vectors the left matrix acts first, so Multiply(qa, qb) turns about X and then
    // about Y. Two different axes are needed, since turns about one axis commute and would hide a
    // swapped order.
    EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(Quaternion::Multiply(qa, qb)),
                           Matrix::RotationX(a) * Matrix::RotationY(b)));

    const Quaternion p = Quaternion::Normalize(Quaternion(0.3f, -0.2f, 0.9f, 0.4f));
    const Quaternion r = Quaternion::Normalize(Quaternion(-0.5f, 0.1f, 0.2f, 0.8f));
    EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(Quaternion::Multiply(p, r)),
                           Matrix::RotationQuaternion(p) * Matrix::RotationQuaternion(r)));
    Quaternion inPlace = p;
    inPlace.Multiply(r);
    EXPECT_TRUE(QuaternionNear(inPlace, Quaternion::Multiply(p, r), 0));
}

TEST(QuaternionTest, InPlaceRotationsMultiplyOnTheRight)
{
    const Quaternion start = Quaternion::Normalize(Quaternion(0.3f, -0.2f, 0.9f, 0.4f));
    const Vector3 axis(1, -2, 0.5f);
    struct Case
    {
        // A plain function pointer accepts only lambdas without captures, which is why the axis is
        // passed as an argument.
        void (*apply)(Quaternion&, const Vector3&);
        Quaternion factor;
    };
    const Case cases[] = {
        {[](Quaternion& q, const Vector3&) { q.RotateX(0.8f); }, Quaternion::RotationAxis(Vector3::UnitX, 0.8f)},
        {[](Quaternion& q, const Vector3&) { q.RotateY(-0.6f); }, Quaternion::RotationAxis(Vector3::UnitY, -0.6f)},
        {[](Quaternion& q, const Vector3&) { q.RotateZ(2.1f); }, Quaternion::RotationAxis(Vector3::UnitZ, 2.1f)},
        {[](Quaternion& q, const Vector3& a) { q.RotateAxis(a, 1.4f); }, Quaternion::RotationAxis(axis, 1.4f)},
    };
    for (const Case& c : cases) {
        Quaternion q = start;
        c.apply(q, axis);
        // The new turn is the second factor, so it is applied after the rotation that q already
        // holds. The start value is not a turn about one of the tested axes, so the reversed
        // product would differ.
        EXPECT_TRUE(QuaternionNear(q, Quaternion::Multiply(start, c.factor))) << zvtest::Show(c.factor);
    }
}

TEST(QuaternionTest, RotationAxisNormalisesTheAxis)
{
    const Quaternion q = Quaternion::RotationAxis(Vector3(0, 0, 4), kPi / 3);
    // The components use half the angle: sin(π/6) = 0.5 and cos(π/6). Without normalising the
    // axis, Z would be 4 · 0.5 = 2.
    EXPECT_TRUE(QuaternionNear(q, Quaternion(0, 0, 0.5f, std::cos(kPi / 6))));
    EXPECT_TRUE(Quaternion::RotationAxis(Vector3::Zero, 1.0f).IsNaNOrInf());
    EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(Quaternion::RotationAxis(Vector3(1, 2, 3), 0.9f)),
                           Matrix::RotationAxis(Vector3(1, 2, 3), 0.9f)));
}

TEST(QuaternionTest, YawPitchRoll)
{
    const Quaternion yaw = Quaternion::RotationYawPitchRoll(kPi / 2, 0, 0);
    // For a quarter turn the half angle is 45°, where sine and cosine are both √0.5.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(QuaternionNear(yaw, Quaternion(0, h, 0, h)));
    EXPECT_TRUE(VectorNear(Vector3::Transform(Vector3::UnitZ, yaw), Vector3::UnitX));
    EXPECT_TRUE(VectorNear(Vector3::Transform(Vector3::UnitX, yaw), Vector3(0, 0, -1)));

    const Quaternion pitch = Quaternion::RotationYawPitchRoll(0, kPi / 2, 0);
    EXPECT_TRUE(QuaternionNear(pitch, Quaternion(h, 0, 0, h)));
    const Quaternion roll = Quaternion::RotationYawPitchRoll(0, 0, kPi / 2);
    EXPECT_TRUE(QuaternionNear(roll, Quaternion(0, 0, h, h)));

    // Roll, then pitch, then yaw.
    const Quaternion all = Quaternion::RotationYawPitchRoll(0.4f, -0.9f, 1.7f);
    // The parameters come in the order yaw, pitch, roll, while the vector holds the angles about
    // X, Y and Z. So yaw 0.4 becomes the Y entry and pitch -0.9 the X entry.
    EXPECT_TRUE(SameRotation(all, Quaternion::RotationEulerAngles(Vector3(-0.9f, 0.4f, 1.7f), RotationOrder::ZXY)));
    EXPECT_TRUE(MatrixNear(Matrix::RotationYawPitchRoll(0.4f, -0.9f, 1.7f), Matrix::RotationQuaternion(all), 0));
}

TEST(QuaternionTest, EulerAnglesMatchTheMatrixBuilders)
{
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    // Rotations about different axes do not commute, so the same angles give a different result
    // for each order.
    const RotationOrder orders[] = {RotationOrder::XYZ, RotationOrder::YZX, RotationOrder::ZXY};
    for (RotationOrder order : orders) {
        EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(Quaternion::RotationEulerAngles(angles, order)),
                               Matrix::RotationEulerAngles(angles, order)))
            << static_cast<int>(order);
    }
}

TEST(QuaternionTest, RotationMatrixInvertsRotationQuaternionInEveryBranch)
{
    // At an angle of 3.0 the trace is 1 + 2 · cos(3), about -0.98, so the largest diagonal element
    // picks the branch. That element belongs to the axis component with the largest magnitude.
    const Quaternion cases[] = {
        Quaternion::Identity,                                          // trace > 0
        Quaternion::RotationAxis(Vector3(1, 0.1f, 0.2f), 3.0f),         // m11 largest
        Quaternion::RotationAxis(Vector3(0.1f, 1, -0.2f), 3.0f),        // m22 largest
        Quaternion::RotationAxis(Vector3(-0.2f, 0.1f, 1), 3.0f),        // m33 largest
        Quaternion::RotationAxis(Vector3(1, 2, 3), 0.6f),
        Quaternion::RotationAxis(Vector3::UnitX, kPi),                  // trace -1
    };
    for (const Quaternion& q : cases) {
        // The matrix is the same for q and -q, so the sign cannot be recovered and only the
        // rotation is compared.
        EXPECT_TRUE(SameRotation(Quaternion::RotationMatrix(Matrix::RotationQuaternion(q)), q)) << zvtest::Show(q);
    }
}

TEST(QuaternionTest, RotationMatrixTieBreaksOnZeroTrace)
{
    // 120° about (1, 1, 1): zero diagonal, so the m11 branch is taken.
    const Matrix cycle(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1);
    // The root in this branch is √(1 + 0 - 0 - 0) = 1. Each off-diagonal pair holds one 1 and one
    // 0, so the components come out as exactly 0.5.
    EXPECT_TRUE(QuaternionNear(Quaternion::RotationMatrix(cycle), Quaternion(0.5f, 0.5f, 0.5f, 0.5f), 0));
    // m22 = m33 > m11: the ties go to m33; the m22 branch would give 0.5·r as Y.
    const Matrix tie(-1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1);
    // Not a rotation matrix: its values only serve to reach the tie with trace -1 + 0.5 + 0.5 = 0.
    // Z is then 0.5 · √2, about 0.707, and Y is 0 because the off-diagonal elements are 0.
    const Quaternion q = Quaternion::RotationMatrix(tie);
    EXPECT_FLOAT_EQ(q.Z, 0.5f * std::sqrt(1.0f + 0.5f + 1.0f - 0.5f));
    EXPECT_EQ(q.Y, 0.0f);
}

TEST(QuaternionTest, SlerpEndsAndShorterArc)
{
    const Quaternion a = Quaternion::RotationAxis(Vector3::UnitZ, 0.2f);
    const Quaternion b = Quaternion::RotationAxis(Vector3(1, 1, 0), 1.4f);
    // The same rotation as b, but on the far side of a: the dot product changes from about 0.76 to
    // -0.76.
    const Quaternion negB(-b.X, -b.Y, -b.Z, -b.W);
    EXPECT_TRUE(QuaternionNear(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(QuaternionNear(Quaternion::Slerp(a, b, 1), b));
    // With a negative dot product the far end comes back negated.
    ASSERT_LT(Quaternion::Dot(a, negB), 0.0f);
    EXPECT_TRUE(QuaternionNear(Quaternion::Slerp(a, negB, 1), b));
    EXPECT_TRUE(QuaternionNear(Quaternion::Slerp(a, negB, 0.3f), Quaternion::Slerp(a, b, 0.3f)));

    // Halfway between turns about Z is the mean angle, at unit length.
    const Quaternion z0 = Quaternion::RotationAxis(Vector3::UnitZ, 0.2f);
    const Quaternion z1 = Quaternion::RotationAxis(Vector3::UnitZ, 1.6f);
    const Quaternion mid = Quaternion::Slerp(z0, z1, 0.5f);
    // The angle is (0.2 + 1.6) / 2 = 0.9.
    EXPECT_TRUE(QuaternionNear(mid, Quaternion::RotationAxis(Vector3::UnitZ, 0.9f)));
    // A plain linear blend at 0.25 would shrink to a length of about 0.955, so this tells the
    // spherical weights from linear ones.
    EXPECT_NEAR(Quaternion::Slerp(z0, z1, 0.25f).GetLength(), 1.0f, 1e-6f);
}

TEST(QuaternionTest, SlerpOfOppositeSignsIsTheSameRotation)
{
    // The dot product of q and -q is -1. Without flipping one end the angle between them would be
    // π, whose sine of 0 cannot be divided by. After the flip both ends are equal, so each t
    // returns q.
    const Quaternion qs[] = {Quaternion::RotationAxis(Vector3(1, 2, 3), 0.8f), Quaternion(0, 0, 0.6f, 0.8f)};
    for (const Quaternion& q : qs) {
        const Quaternion neg(-q.X, -q.Y, -q.Z, -q.W);
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
            EXPECT_TRUE(QuaternionNear(Quaternion::Slerp(q, neg, t), q, 1e-6f)) << t;
        }
    }
}

TEST(QuaternionTest, SlerpOfNearlyEqualRotationsIsLinear)
{
    // Dot = 1 - 5e-7 lies above 0.999999: plain linear weights.
    const Quaternion a(0, 0, 0, 1);
    const float w = 0.9999995f;
    // X is chosen to give b unit length. It is only about 0.001, so the sine of the angle between
    // a and b is close to 0.
    const Quaternion b(std::sqrt(1 - w * w), 0, 0, w);
    ASSERT_GT(Quaternion::Dot(a, b), 0.999999f);
    const Quaternion r = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_FLOAT_EQ(r.X, 0.5f * b.X);
    EXPECT_FLOAT_EQ(r.W, 0.5f + 0.5f * w);
}

TEST(QuaternionTest, ToAxisAngle)
{
    Vector3 axis;
    // Starts at a value that differs from each expected angle, so a missing write shows up.
    float angle = -1;
    Quaternion::RotationAxis(Vector3(0, 3, 4), 1.2f).ToAxisAngle(&axis, &angle);
    EXPECT_TRUE(VectorNear(axis, Vector3(0, 0.6f, 0.8f)));
    EXPECT_NEAR(angle, 1.2f, 1e-5f);

    // Not of unit length: normalised first.
    Quaternion(0, 0, 2, 0).ToAxisAngle(&axis, &angle);
    EXPECT_TRUE(VectorNear(axis, Vector3::UnitZ));
    // W is 0, so the angle is 2 · acos(0) = π.
    EXPECT_NEAR(angle, kPi, 1e-5f);

    Quaternion::Identity.ToAxisAngle(&axis, &angle);
    EXPECT_EQ(angle, 0.0f);
    // The identity has no axis, and the one written is not finite. Callers have to look at the
    // angle before they use the axis.
    EXPECT_TRUE(axis.IsNaNOrInf());
    // Both outputs are optional, so null must be accepted for each.
    Quaternion::Identity.ToAxisAngle(nullptr, nullptr);
}

TEST(QuaternionTest, PrintWritesFourComponents)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The null format selects the default one: X, Y, Z, W with six decimals and a line end, which
    // fgets keeps in the buffer.
    Quaternion(0.5f, -1, 2, 0.25f).Print(nullptr, file);
    std::rewind(file);
    char buffer[128] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, file), nullptr);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer), "0.500000, -1.000000, 2.000000, 0.250000\n");
}

}  // namespace
