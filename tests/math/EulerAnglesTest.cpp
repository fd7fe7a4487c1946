/*
 * Converts Euler angles to matrices and quaternions and back in the orders XYZ, YZX and ZXY, with
 * particular care for gimbal lock, where the middle rotation is a quarter turn and the outer two
 * act about one axis. Different angles can describe one rotation, so the round-trip tests compare
 * the rebuilt rotation, while the canonical cases compare the angles themselves. Before most
 * conversions the locked flag is set to the opposite of what is expected, so a conversion that
 * forgets to write it fails.
 */
#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/RotationOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zv::Matrix;
using zv::Quaternion;
using zv::RotationOrder;
using zv::Vector3;
using zvtest::kPi;
using zvtest::MatrixNear;
using zvtest::VectorNear;

constexpr float kHalfPi = kPi / 2;
// The angle the locked branch reports for the middle rotation.
constexpr float kLockedAngle = 1.5708f;

// angles holds the turns about X, Y and Z in that sequence whatever the order is; locked is the
// flag expected from the conversion back.
struct EulerCase
{
    RotationOrder order;
    Vector3 angles;
    bool locked;
};

// The test framework finds this through argument-dependent lookup and uses it to describe a
// failing parameter, so it has to stay in the namespace of EulerCase.
void PrintTo(const EulerCase& c, std::ostream* os)
{
    *os << "order " << static_cast<int>(c.order) << " angles " << zvtest::Show(c.angles)
        << (c.locked ? " locked" : "");
}

// The middle rotation of each order: Y for XYZ, Z for YZX, X for ZXY.
Vector3 WithMiddle(RotationOrder order, float first, float middle, float last)
{
    // Turns positions in the order into X, Y and Z components. For YZX the first turn is about Y,
    // the middle about Z and the last about X, hence (last, first, middle).
    switch (order) {
    case RotationOrder::XYZ:
        return Vector3(first, middle, last);
    case RotationOrder::YZX:
        return Vector3(last, first, middle);
    case RotationOrder::ZXY:
        return Vector3(middle, last, first);
    }
    // Reached only with a value outside the three orders.
    return Vector3();
}

// The same kinds of angles are repeated for each order, moved to the matching axes. A middle angle
// of -1.47 is close to a quarter turn but not locked: its sine is about -0.995, short of the
// 0.9999 limit that LockThresholdIsExclusive checks.
const EulerCase kRoundTrips[] = {
    {RotationOrder::XYZ, Vector3(0.1f, 0.2f, 0.3f), false},
    {RotationOrder::XYZ, Vector3(-1.0f, 0.7f, 2.5f), false},
    {RotationOrder::XYZ, Vector3(2.5f, -1.2f, -3.0f), false},  // first angle beyond π/2
    {RotationOrder::XYZ, Vector3(kHalfPi, -1.47f, kPi), false},
    {RotationOrder::XYZ, Vector3(0.0f, 0.0f, 0.0f), false},
    {RotationOrder::XYZ, Vector3(0.0f, kHalfPi, 0.3f), true},
    {RotationOrder::XYZ, Vector3(0.4f, kHalfPi, -0.3f), true},
    {RotationOrder::XYZ, Vector3(-1.1f, -kHalfPi, 0.6f), true},
    {RotationOrder::YZX, Vector3(0.3f, 0.1f, 0.2f), false},
    {RotationOrder::YZX, Vector3(2.5f, -1.0f, 0.7f), false},
    {RotationOrder::YZX, Vector3(-3.0f, 2.5f, -1.2f), false},
    {RotationOrder::YZX, Vector3(kPi, kHalfPi, -1.47f), false},
    {RotationOrder::YZX, Vector3(0.3f, 0.0f, kHalfPi), true},
    {RotationOrder::YZX, Vector3(-0.3f, 0.4f, kHalfPi), true},
    {RotationOrder::YZX, Vector3(0.6f, -1.1f, -kHalfPi), true},
    {RotationOrder::ZXY, Vector3(0.2f, 0.3f, 0.1f), false},
    {RotationOrder::ZXY, Vector3(0.7f, 2.5f, -1.0f), false},
    {RotationOrder::ZXY, Vector3(-1.2f, -3.0f, 2.5f), false},
    {RotationOrder::ZXY, Vector3(-1.47f, kPi, kHalfPi), false},
    {RotationOrder::ZXY, Vector3(kHalfPi, 0.3f, 0.0f), true},
    {RotationOrder::ZXY, Vector3(kHalfPi, -0.3f, 0.4f), true},
    {RotationOrder::ZXY, Vector3(-kHalfPi, 0.6f, -1.1f), true},
};

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase>
{
};

TEST_P(EulerRoundTripTest, AnglesRebuildTheMatrix)
{
    const EulerCase& c = GetParam();
    const Matrix m = Matrix::RotationEulerAngles(c.angles, c.order);
    bool locked = !c.locked;
    const Vector3 angles = m.ToEulerAngles(c.order, &locked);
    EXPECT_EQ(locked, c.locked);
    // The angles may differ from c.angles here. In the locked cases the two outer turns are merged
    // into one, so only the matrix built from them can be compared.
    EXPECT_TRUE(MatrixNear(Matrix::RotationEulerAngles(angles, c.order), m, 1e-5f)) << zvtest::Show(angles);
    // The flag pointer may be null, and leaving it out must not change the angles, hence the
    // tolerance of 0.
    EXPECT_TRUE(VectorNear(m.ToEulerAngles(c.order, nullptr), angles, 0));
}

TEST_P(EulerRoundTripTest, QuaternionAnglesRebuildTheRotation)
{
    const EulerCase& c = GetParam();
    const Quaternion q = Quaternion::RotationEulerAngles(c.angles, c.order);
    bool locked = !c.locked;
    const Vector3 angles = q.ToEulerAngles(c.order, &locked);
    EXPECT_EQ(locked, c.locked);
    // A quaternion and its negation are the same rotation, so the rebuilt one is compared as a
    // rotation, not by its components.
    EXPECT_TRUE(zvtest::SameRotation(Quaternion::RotationEulerAngles(angles, c.order), q, 1e-5f))
        << zvtest::Show(angles);
}

INSTANTIATE_TEST_SUITE_P(AllOrders, EulerRoundTripTest, ::testing::ValuesIn(kRoundTrips));

// Over a grid of all three angles, every order gives angles that rebuild
// the rotation; the middle angle stays away from the near-lock band where
// the result snaps to exact gimbal lock.
TEST(EulerAnglesTest, GridRoundTripInEveryOrder)
{
    const RotationOrder orders[] = {RotationOrder::XYZ, RotationOrder::YZX, RotationOrder::ZXY};
    for (RotationOrder order : orders) {
        for (int i = -8; i <= 8; ++i) {
            for (int j = -8; j <= 8; ++j) {
                for (int k = -8; k <= 8; ++k) {
                    // j runs from -8 to 8, so the middle angle covers -π/2 to π/2 in steps of
                    // π/16, while the outer angles cover -π to π in steps of π/8.
                    const float middle = j * kPi / 16;
                    const Vector3 a = WithMiddle(order, i * kPi / 8, middle, k * kPi / 8);
                    const Matrix m = Matrix::RotationEulerAngles(a, order);
                    bool locked = false;
                    const Vector3 angles = m.ToEulerAngles(order, &locked);
                    // Only j = ±8 is a quarter turn. The nearest step, j = ±7, has a sine of about
                    // 0.981 and stays well below the lock limit. ASSERT ends the test at the first
                    // bad point, as the grid has 4913 points for each order.
                    ASSERT_EQ(locked, std::abs(j) == 8) << zvtest::Show(a);
                    ASSERT_TRUE(MatrixNear(Matrix::RotationEulerAngles(angles, order), m, 1e-5f))
                        << "order " << static_cast<int>(order) << " from " << zvtest::Show(a) << " got "
                        << zvtest::Show(angles);
                }
            }
        }
    }
}

TEST(EulerAnglesTest, CanonicalAnglesComeBackUnchanged)
{
    struct Case
    {
        RotationOrder order;
        Vector3 angles;
        Vector3 expected;
        bool locked;
    };
    // When locked, the outer turns combine according to the sign of the middle one. For XYZ with X
    // = 0.5 and Z = 0.3, a middle of +π/2 leaves Z = 0.3 - 0.5 = -0.2, and -π/2 leaves Z = 0.3 +
    // 0.5 = 0.8. YZX also reports X as 0 and keeps the turn in Y; ZXY reports Z as 0 and keeps it
    // in Y.
    const Case cases[] = {
        {RotationOrder::XYZ, Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.3f), false},
        {RotationOrder::YZX, Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.3f), false},
        {RotationOrder::ZXY, Vector3(0.1f, 0.2f, 0.3f), Vector3(0.1f, 0.2f, 0.3f), false},
        // The second angle keeps its side beyond π/2.
        {RotationOrder::XYZ, Vector3(2.5f, 0.2f, 0.3f), Vector3(2.5f, 0.2f, 0.3f), false},
        // Locked: the second angle is 0, the third carries the turn.
        {RotationOrder::XYZ, Vector3(0.0f, kHalfPi, 0.3f), Vector3(0.0f, kLockedAngle, 0.3f), true},
        {RotationOrder::XYZ, Vector3(0.0f, -kHalfPi, -0.3f), Vector3(0.0f, -kLockedAngle, -0.3f), true},
        {RotationOrder::XYZ, Vector3(0.5f, kHalfPi, 0.3f), Vector3(0.0f, kLockedAngle, -0.2f), true},
        {RotationOrder::XYZ, Vector3(0.5f, -kHalfPi, 0.3f), Vector3(0.0f, -kLockedAngle, 0.8f), true},
        {RotationOrder::YZX, Vector3(0.3f, 0.0f, kHalfPi), Vector3(0.3f, 0.0f, kLockedAngle), true},
        {RotationOrder::YZX, Vector3(-0.3f, 0.0f, -kHalfPi), Vector3(-0.3f, 0.0f, -kLockedAngle), true},
        {RotationOrder::ZXY, Vector3(kHalfPi, 0.3f, 0.0f), Vector3(kLockedAngle, 0.3f, 0.0f), true},
        {RotationOrder::ZXY, Vector3(-kHalfPi, -0.3f, 0.0f), Vector3(-kLockedAngle, -0.3f, 0.0f), true},
    };
    for (const Case& c : cases) {
        bool locked = !c.locked;
        const Vector3 angles = Matrix::RotationEulerAngles(c.angles, c.order).ToEulerAngles(c.order, &locked);
        // The tolerance is tight enough to tell the constant 1.5708 from π/2 itself, which is more
        // than 3e-6 away.
        EXPECT_TRUE(VectorNear(angles, c.expected, 2e-6f))
            << "order " << static_cast<int>(c.order) << " from " << zvtest::Show(c.angles);
        EXPECT_EQ(locked, c.locked) << zvtest::Show(c.angles);
    }
}

TEST(EulerAnglesTest, LockThresholdIsExclusive)
{
    struct Case
    {
        RotationOrder order;
        // The matrix element that decides the lock for this order, as a member pointer so that one
        // loop can set a different element for each.
        float Matrix::*test;
    };
    const Case cases[] = {
        {RotationOrder::XYZ, &Matrix::m13},
        {RotationOrder::YZX, &Matrix::m21},
        {RotationOrder::ZXY, &Matrix::m32},
    };
    struct Threshold
    {
        float value;
        bool locked;
    };
    // nextafter gives the neighbouring float away from zero. Exactly ±0.9999f is still unlocked
    // and the very next value is locked, so a change from > to >= would fail here.
    const Threshold thresholds[] = {
        {0.9999f, false}, {-0.9999f, false}, {std::nextafter(0.9999f, 2.0f), true},
        {std::nextafter(-0.9999f, -2.0f), true}, {1.0f, true}, {-1.0f, true},
    };
    for (const Case& c : cases) {
        for (const Threshold& t : thresholds) {
            Matrix m;
            m.*(c.test) = t.value;
            bool locked = !t.locked;
            const Vector3 angles = m.ToEulerAngles(c.order, &locked);
            EXPECT_EQ(locked, t.locked) << static_cast<int>(c.order) << " at " << t.value;
            // With one element overwritten the matrix is no real rotation, yet the angles must
            // still be finite, even at ±1 where the middle turn reaches its limit.
            EXPECT_FALSE(angles.IsNaNOrInf());
        }
    }
    // m13 = -1 alone: the Y turn is +1.5708 with X = 0.
    Matrix m;
    m.m13 = -1.0f;
    bool locked = false;
    const Vector3 angles = m.ToEulerAngles(RotationOrder::XYZ, &locked);
    EXPECT_TRUE(locked);
    EXPECT_EQ(angles.X, 0.0f);
    // Compared exactly, since the locked branch reports a fixed angle and not a computed one. Its
    // sign is opposite to that of m13.
    EXPECT_EQ(angles.Y, kLockedAngle);
}

TEST(EulerAnglesTest, QuaternionIsNormalisedFirst)
{
    const Quaternion unit = Quaternion::RotationEulerAngles(Vector3(0.4f, -0.2f, 1.3f), RotationOrder::YZX);
    // Doubling every component keeps the rotation but gives a length of 2. Matrix terms are
    // products of two components, so without normalising they would come out four times too large.
    const Quaternion doubled(unit.X * 2, unit.Y * 2, unit.Z * 2, unit.W * 2);
    EXPECT_TRUE(VectorNear(doubled.ToEulerAngles(RotationOrder::YZX), unit.ToEulerAngles(RotationOrder::YZX)));
    // Also checks against the original angles, so that two equal but wrong results do not pass.
    // The middle turn, Z = 1.3, is not locked and comes back as it was.
    EXPECT_TRUE(VectorNear(unit.ToEulerAngles(RotationOrder::YZX), Vector3(0.4f, -0.2f, 1.3f)));
}

TEST(EulerAnglesTest, NaNMatrixGivesNaNAngles)
{
    Matrix m;
    // m13 is the element that decides the lock for XYZ. A NaN there has to show in the angles and
    // not be hidden behind finite ones.
    m.m13 = std::numeric_limits<float>::quiet_NaN();
    m.m21 = m.m13;
    EXPECT_TRUE(m.ToEulerAngles(RotationOrder::XYZ).IsNaNOrInf());
}

TEST(EulerAnglesDeathTest, InvalidOrderIsADebugAssertion)
{
    // The valid orders are the three used above; 3 is none of them.
    const auto invalid = static_cast<RotationOrder>(3);
    Matrix m = Matrix::RotationX(0.5f);
    bool locked = true;
    // In a debug build each statement runs in a child process that has to die with this message.
    // With NDEBUG it simply runs here, so the calls below really act on m and locked, and the
    // checks in the NDEBUG block see their effects.
    EXPECT_DEBUG_DEATH(m.ToEulerAngles(invalid, &locked), "Assertion failed: 0");
    EXPECT_DEBUG_DEATH(Matrix::RotationEulerAngles(0.1f, 0.2f, 0.3f, invalid), "Assertion failed: 0");
    EXPECT_DEBUG_DEATH(m.RotateEulerAngles(0.1f, 0.2f, 0.3f, invalid), "Assertion failed: 0");
    EXPECT_DEBUG_DEATH(Quaternion::RotationEulerAngles(Vector3(0.1f, 0.2f, 0.3f), invalid), "Assertion failed: 0");
#if defined(NDEBUG)
    // Without assertions nothing changes and the flag is left alone.
    EXPECT_TRUE(VectorNear(m.ToEulerAngles(invalid, &locked), Vector3::Zero, 0));
    // locked was set to true at the start, so a conversion that cleared it for an invalid order
    // would be noticed.
    EXPECT_TRUE(locked);
    EXPECT_EQ(Matrix::RotationEulerAngles(0.1f, 0.2f, 0.3f, invalid), Matrix::Identity);
    // RotateEulerAngles works on m in place; with an invalid order m has to keep its first value.
    EXPECT_EQ(m, Matrix::RotationX(0.5f));
#endif
}

}  // namespace
