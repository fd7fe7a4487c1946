/*
 * Checks construction, products, inverses, projections, view matrices and decomposition of the 4x4
 * matrix. Most tests build a matrix one way and compare it with hand-worked elements, with a
 * product of simpler matrices, or with where it sends known points. Points are row vectors
 * multiplied from the left, so the leftmost factor of a product acts first and translation sits in
 * the fourth row. A tolerance of 0 marks results that must match exactly; the rest allow for
 * rounding.
 */
#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Quaternion.h"
#include "Math/RotationOrder.h"
#include "Math/SQTTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using zv::Matrix;
using zv::Plane;
using zv::Quaternion;
using zv::RotationOrder;
using zv::SQTTransform;
using zv::Vector3;
using zv::Vector4;
using zvtest::kPi;
using zvtest::MatrixNear;
using zvtest::VectorNear;

// The Euler test loops over this list, so a rotation order missing here is not covered by that
// loop.
const RotationOrder kOrders[] = {RotationOrder::XYZ, RotationOrder::YZX, RotationOrder::ZXY};

// Supplies the label for failure messages. The fallback after the switch covers a value outside
// the three named orders.
const char* OrderName(RotationOrder order)
{
    switch (order) {
    case RotationOrder::XYZ:
        return "XYZ";
    case RotationOrder::YZX:
        return "YZX";
    case RotationOrder::ZXY:
        return "ZXY";
    }
    return "?";
}

// Rx, Ry, Rz multiplied in the order's sequence.
Matrix EulerProduct(const Vector3& a, RotationOrder order)
{
    // The three single-axis matrices serve as the reference for the combined Euler builders, so
    // this helper must not call those builders itself.
    const Matrix x = Matrix::RotationX(a.X);
    const Matrix y = Matrix::RotationY(a.Y);
    const Matrix z = Matrix::RotationZ(a.Z);
    switch (order) {
    case RotationOrder::XYZ:
        // The leftmost factor acts first on a point, so this turns about X, then Y, then Z. The
        // other two cases follow their names in the same way.
        return x * y * z;
    case RotationOrder::YZX:
        return y * z * x;
    case RotationOrder::ZXY:
        return z * x * y;
    }
    return Matrix();
}

// Covers the three ways to fill a matrix, which must agree on row-by-row element order, and the
// accessors that read the first three elements of a row as a vector.
TEST(MatrixTest, DefaultIsIdentityAndRowsAreViews)
{
    const Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(Matrix(), identity);
    EXPECT_EQ(Matrix::Identity, identity);

    const Matrix m = zvtest::SampleMatrix();
    EXPECT_EQ(Matrix(Vector4(1, 2, 3, 0.5f), Vector4(-2, 0.5f, 1.5f, 0.25f), Vector4(0.75f, -1, 2, -0.5f),
                     Vector4(4, -3, 2.5f, 2)),
              m);
    Matrix set;
    set.Set(1, 2, 3, 0.5f, -2, 0.5f, 1.5f, 0.25f, 0.75f, -1, 2, -0.5f, 4, -3, 2.5f, 2);
    EXPECT_EQ(set, m);

    EXPECT_TRUE(VectorNear(m.GetRight(), Vector3(1, 2, 3), 0));
    EXPECT_TRUE(VectorNear(m.GetUp(), Vector3(-2, 0.5f, 1.5f), 0));
    EXPECT_TRUE(VectorNear(m.GetFront(), Vector3(0.75f, -1, 2), 0));
    EXPECT_TRUE(VectorNear(m.GetPosition(), Vector3(4, -3, 2.5f), 0));
    // Comparing addresses shows that the position is a reference into the matrix itself, starting
    // at m41, and not a copy.
    EXPECT_EQ(&m.GetPosition().X, &m.m41);
}

TEST(MatrixTest, EqualityComparesAllElementsAsFloats)
{
    Matrix a = zvtest::SampleMatrix();
    Matrix b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.m34 = 0.0f;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    b = a;
    // Zero and negative zero differ in their bits but are equal as floats, so a bytewise
    // comparison would fail here.
    b.m11 = -0.0f;
    a.m11 = 0.0f;
    EXPECT_TRUE(a == b);
    // NaN is unequal to itself, so a matrix holding one is unequal even to itself. A shortcut that
    // returns true when both operands are the same object would break this.
    a.m23 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a == a);
    EXPECT_TRUE(a != a);
}

TEST(MatrixTest, MultiplyAppliesLeftOperandFirst)
{
    const Matrix a = zvtest::SampleMatrix();
    const Matrix b(0, 1, 0, 2, 1, 0, 3, 0, -1, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f);
    // Each element is a row of a times a column of b. The first is 1*0 + 2*1 + 3*(-1) + 0.5*0.5 =
    // -0.75. The inputs are exact binary fractions, so no tolerance is needed.
    const Matrix expected(-0.75f, 1.25f, 6.25f, 5.25f,
                          -0.875f, -1.875f, 1.625f, -2.375f,
                          -3.25f, 0.5f, -3.25f, 3.25f,
                          -4.5f, 5.0f, -8.0f, 11.5f);
    EXPECT_TRUE(MatrixNear(a * b, expected, 0));
    EXPECT_TRUE(MatrixNear(Matrix::Multiply(a, b), expected, 0));
    Matrix c = a;
    // The compound form must give the same product although it overwrites its left operand.
    c *= b;
    EXPECT_TRUE(MatrixNear(c, expected, 0));

    // A point goes through a, then b.
    const Vector3 p(1, 2, 3);
    // The point (1, 2, 3) moves to (2, 2, 3) and then doubles to (4, 4, 6). Scaling first would
    // give (3, 4, 6), so the two orders can be told apart.
    const Matrix t = Matrix::Translation(1, 0, 0) * Matrix::Scaling(2);
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(p, t), Vector3(4, 4, 6), 0));
}

TEST(MatrixTest, ScalarMultiplyAndTranspose)
{
    const Matrix m = zvtest::SampleMatrix();
    const Matrix twice = m * 2.0f;
    EXPECT_EQ(twice.m11, 2.0f);
    // The factor reaches the fourth column too: -0.5 becomes -1 here, and m44 goes from 2 to 4.
    EXPECT_EQ(twice.m34, -1.0f);
    EXPECT_EQ(twice.m44, 4.0f);
    const Matrix t = Matrix::Transpose(m);
    EXPECT_TRUE(MatrixNear(t, Matrix(1, -2, 0.75f, 4, 2, 0.5f, -1, -3, 3, 1.5f, 2, 2.5f, 0.5f, 0.25f, -0.5f, 2), 0));
    Matrix inPlace = m;
    // The in-place form must not read an element it has already overwritten; comparing with the
    // static form would show that.
    inPlace.Transpose();
    EXPECT_EQ(inPlace, t);
    EXPECT_EQ(Matrix::Transpose(t), m);
}

TEST(MatrixTest, AxisRotationBuilders)
{
    const float a = 0.6f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Tolerance 0 requires the builders to arrive at the same float sine and cosine as the
    // standard functions do here. The sine is positive above the diagonal for X and Z and below it
    // for Y.
    EXPECT_TRUE(MatrixNear(Matrix::RotationX(a), Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1), 0));
    EXPECT_TRUE(MatrixNear(Matrix::RotationY(a), Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1), 0));
    EXPECT_TRUE(MatrixNear(Matrix::RotationZ(a), Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 0));

    // Left-handed: a positive turn about Y takes +Z toward +X.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3::UnitZ, Matrix::RotationY(kPi / 2)), Vector3::UnitX));
    // The same sense of turn takes +Y to +Z about X, and +X to +Y about Z. The default tolerance
    // is needed because kPi / 2 is rounded, so its cosine is not exactly zero.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3::UnitY, Matrix::RotationX(kPi / 2)), Vector3::UnitZ));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3::UnitX, Matrix::RotationZ(kPi / 2)), Vector3::UnitY));
}

TEST(MatrixTest, RotationAxisNormalisesTheAxis)
{
    struct Case
    {
        Vector3 axis;
        Matrix expected;
    };
    const float a = 1.1f;
    // Axes of length 3 and 0.5 must give the same matrices as unit axes. The third axis points
    // along -Z, and turning by a about -Z is turning by -a about +Z. The last row checks a slanted
    // axis against the quaternion route.
    const Case cases[] = {
        {Vector3::UnitX, Matrix::RotationX(a)},
        {Vector3(0, 3, 0), Matrix::RotationY(a)},
        {Vector3(0, 0, -0.5f), Matrix::RotationZ(-a)},
        {Vector3(1, 2, 3), Matrix::RotationQuaternion(Quaternion::RotationAxis(Vector3(1, 2, 3), a))},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MatrixNear(Matrix::RotationAxis(c.axis, a), c.expected)) << zvtest::Show(c.axis);
    }
    // The axis itself does not move.
    const Vector3 axis = Vector3::Normalize(Vector3(1, 2, 3));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(axis, Matrix::RotationAxis(Vector3(1, 2, 3), a)), axis));
}

TEST(MatrixTest, RotationQuaternionDoesNotNormalise)
{
    // Rows of the expected matrix are the images of the axes: X goes to Y, Y to Z and Z to X.
    const Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);  // 120° about (1, 1, 1): x → y → z → x
    EXPECT_TRUE(MatrixNear(Matrix::RotationQuaternion(q), Matrix(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1), 0));
    // Length 2 would matter if the input were normalised or divided by its length, but each
    // off-diagonal term has a factor x, y or z and the diagonal is 1 minus squares of those, so w
    // = 2 still gives the identity.
    const Matrix doubled = Matrix::RotationQuaternion(Quaternion(0, 0, 0, 2));
    EXPECT_EQ(doubled, Matrix::Identity);  // the vector part is zero: w does not enter
    // The raw formula gives 1 - 2*1 = -1 on the diagonal and 2*1*1 = 2 beside it. Normalising
    // first would give a plain 90° turn about X, with 0 and 1 in those places.
    const Matrix scaled = Matrix::RotationQuaternion(Quaternion(1, 0, 0, 1));
    EXPECT_TRUE(MatrixNear(scaled, Matrix(1, 0, 0, 0, 0, -1, 2, 0, 0, -2, -1, 0, 0, 0, 0, 1), 0));
}

// In-place operations multiply on the right; checked on a matrix whose
// fourth column is not (0, 0, 0, 1) so that every row is touched.
TEST(MatrixTest, InPlaceOperationsMultiplyOnTheRight)
{
    // The quaternion is normalised here because the matrix builder does not do it.
    const Quaternion q = Quaternion::Normalize(Quaternion(0.1f, -0.3f, 0.2f, 0.9f));
    const Vector3 axis(1, -2, 0.5f);
    struct Case
    {
        const char* name;
        // Each row pairs an in-place call with the factor it should equal. The lambdas that
        // capture by reference use axis and q, which outlive the table.
        std::function<void(Matrix&)> apply;
        Matrix factor;
    };
    const Case cases[] = {
        {"RotateX", [](Matrix& m) { m.RotateX(0.4f); }, Matrix::RotationX(0.4f)},
        {"RotateY", [](Matrix& m) { m.RotateY(-1.2f); }, Matrix::RotationY(-1.2f)},
        {"RotateZ", [](Matrix& m) { m.RotateZ(2.0f); }, Matrix::RotationZ(2.0f)},
        {"RotateAxis", [&](Matrix& m) { m.RotateAxis(axis, 0.8f); }, Matrix::RotationAxis(axis, 0.8f)},
        {"RotateQuaternion", [&](Matrix& m) { m.RotateQuaternion(q); }, Matrix::RotationQuaternion(q)},
        {"Scale", [](Matrix& m) { m.Scale(2, -3, 0.5f); }, Matrix::Scaling(2, -3, 0.5f)},
        {"ScaleVector", [](Matrix& m) { m.Scale(Vector3(2, -3, 0.5f)); }, Matrix::Scaling(Vector3(2, -3, 0.5f))},
        {"ScaleUniform", [](Matrix& m) { m.Scale(1.5f); }, Matrix::Scaling(1.5f)},
        {"RotateEulerXYZ", [](Matrix& m) { m.RotateEulerAngles(0.1f, 0.2f, 0.3f, RotationOrder::XYZ); },
         Matrix::RotationEulerAngles(0.1f, 0.2f, 0.3f, RotationOrder::XYZ)},
        {"RotateEulerYZX", [](Matrix& m) { m.RotateEulerAngles(Vector3(0.1f, 0.2f, 0.3f), RotationOrder::YZX); },
         Matrix::RotationEulerAngles(0.1f, 0.2f, 0.3f, RotationOrder::YZX)},
    };
    for (const Case& c : cases) {
        // A fresh sample for each row keeps one operation from affecting the next.
        Matrix m = zvtest::SampleMatrix();
        c.apply(m);
        EXPECT_TRUE(MatrixNear(m, zvtest::SampleMatrix() * c.factor, 1e-5f)) << c.name;
        // These factors have (0, 0, 0, 1) as their fourth column, so multiplying by them on the
        // right must leave the fourth column of m as it was.
        EXPECT_EQ(m.m14, zvtest::SampleMatrix().m14) << c.name;
        EXPECT_EQ(m.m44, zvtest::SampleMatrix().m44) << c.name;
    }
}

// Translate differs from multiplying by a translation matrix when the fourth column is not (0, 0,
// 0, 1). For the sample, the product would add m14 * 1 = 0.5 to m11 and m44 * 1 = 2 to m41;
// Translate leaves m11 alone and adds 1 to m41.
TEST(MatrixTest, TranslateOnlyAddsToTheFourthRow)
{
    Matrix m = zvtest::SampleMatrix();
    m.Translate(1, 2, 3);
    Matrix expected = zvtest::SampleMatrix();
    expected.m41 += 1;
    expected.m42 += 2;
    expected.m43 += 3;
    EXPECT_EQ(m, expected);
    // Moving back restores the start exactly, since these small binary fractions add without
    // rounding.
    m.Translate(Vector3(-1, -2, -3));
    EXPECT_EQ(m, zvtest::SampleMatrix());
    EXPECT_EQ(Matrix::Translation(Vector3(1, 2, 3)), Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    EXPECT_EQ(Matrix::Scaling(Vector3(1, 2, 3)), Matrix(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1));
}

TEST(MatrixTest, EulerRotationsFollowTheOrder)
{
    // Three different nonzero angles make a swapped axis or a wrong sequence show up in the
    // result.
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    for (RotationOrder order : kOrders) {
        const Matrix expected = EulerProduct(angles, order);
        EXPECT_TRUE(MatrixNear(Matrix::RotationEulerAngles(angles, order), expected)) << OrderName(order);
        // The overload taking separate angles must agree with the vector form.
        EXPECT_TRUE(MatrixNear(Matrix::RotationEulerAngles(angles.X, angles.Y, angles.Z, order), expected))
            << OrderName(order);
    }
    // Yaw-pitch-roll is roll about Z, then pitch about X, then yaw about Y.
    EXPECT_TRUE(MatrixNear(Matrix::RotationYawPitchRoll(0.4f, 0.5f, 0.6f),
                           EulerProduct(Vector3(0.5f, 0.4f, 0.6f), RotationOrder::ZXY)));
}

TEST(MatrixTest, InverseUndoesTheTransform)
{
    const Matrix cases[] = {
        zvtest::SampleMatrix(),
        Matrix::Scaling(2, 3, 4) * Matrix::RotationY(0.5f) * Matrix::Translation(1, 2, 3),
        Matrix::LookAtLH(Vector3(3, 4, -5), Vector3(0, 1, 0), Vector3::UnitY),
        Matrix::PerspectiveFovLH(kPi / 2, 1, 1, 101),
        Matrix::RotationEulerAngles(0.3f, 1.2f, -2.0f, RotationOrder::ZXY),
    };
    for (const Matrix& m : cases) {
        const Matrix inv = Matrix::Inverse(m);
        // The product is checked on both sides, with a looser tolerance because rounding builds up
        // through the inverse and then the multiplication.
        EXPECT_TRUE(MatrixNear(m * inv, Matrix::Identity, 1e-4f)) << zvtest::Show(m);
        EXPECT_TRUE(MatrixNear(inv * m, Matrix::Identity, 1e-4f)) << zvtest::Show(m);
        Matrix inPlace = m;
        // The in-place inverse must equal the static one exactly, which requires each element to
        // be computed from the original values and not from ones already replaced.
        inPlace.Inverse();
        EXPECT_EQ(inPlace, inv);
    }
    // Exact comparison works here since the determinants are 1 and 64 and their reciprocals are
    // exact in binary.
    EXPECT_TRUE(MatrixNear(Matrix::Inverse(Matrix::Translation(1, 2, 3)), Matrix::Translation(-1, -2, -3), 0));
    EXPECT_TRUE(MatrixNear(Matrix::Inverse(Matrix::Scaling(2, 4, 8)), Matrix::Scaling(0.5f, 0.25f, 0.125f), 0));
}

// The cofactor expansion as first written, one scalar at a time: the
// vectorised inverse must give what it gives.
Matrix InverseByCofactors(const Matrix& m)
{
    // The s values are the 2x2 determinants of the first two rows and the c values those of the
    // last two, with matching numbers for matching column pairs: 0 is columns 1 and 2, 5 is
    // columns 3 and 4. Sharing these twelve values avoids recomputing them for the sixteen
    // cofactors.
    const float s0 = m.m11 * m.m22 - m.m21 * m.m12;
    const float s1 = m.m11 * m.m23 - m.m21 * m.m13;
    const float s2 = m.m11 * m.m24 - m.m21 * m.m14;
    const float s3 = m.m12 * m.m23 - m.m22 * m.m13;
    const float s4 = m.m12 * m.m24 - m.m22 * m.m14;
    const float s5 = m.m13 * m.m24 - m.m23 * m.m14;
    const float c5 = m.m33 * m.m44 - m.m43 * m.m34;
    const float c4 = m.m32 * m.m44 - m.m42 * m.m34;
    const float c3 = m.m32 * m.m43 - m.m42 * m.m33;
    const float c2 = m.m31 * m.m44 - m.m41 * m.m34;
    const float c1 = m.m31 * m.m43 - m.m41 * m.m33;
    const float c0 = m.m31 * m.m42 - m.m41 * m.m32;
    // This is the transposed matrix of cofactors. The order of the terms matters as well as their
    // value, because the caller compares floats exactly and regrouping a sum can change its last
    // bit.
    const Matrix adj(m.m22 * c5 - m.m23 * c4 + m.m24 * c3, -m.m12 * c5 + m.m13 * c4 - m.m14 * c3,
                     m.m42 * s5 - m.m43 * s4 + m.m44 * s3, -m.m32 * s5 + m.m33 * s4 - m.m34 * s3,
                     -m.m21 * c5 + m.m23 * c2 - m.m24 * c1, m.m11 * c5 - m.m13 * c2 + m.m14 * c1,
                     -m.m41 * s5 + m.m43 * s2 - m.m44 * s1, m.m31 * s5 - m.m33 * s2 + m.m34 * s1,
                     m.m21 * c4 - m.m22 * c2 + m.m24 * c0, -m.m11 * c4 + m.m12 * c2 - m.m14 * c0,
                     m.m41 * s4 - m.m42 * s2 + m.m44 * s0, -m.m31 * s4 + m.m32 * s2 - m.m34 * s0,
                     -m.m21 * c3 + m.m22 * c1 - m.m23 * c0, m.m11 * c3 - m.m12 * c1 + m.m13 * c0,
                     -m.m41 * s3 + m.m42 * s1 - m.m43 * s0, m.m31 * s3 - m.m32 * s1 + m.m33 * s0);
    // Expands along the first row of m, reusing the first column of the adjugate instead of
    // computing further minors.
    const float det = m.m11 * adj.m11 + m.m12 * adj.m21 + m.m13 * adj.m31 + m.m14 * adj.m41;
    // The test is for exactly zero, so a nearly singular matrix still goes through the division
    // and can give very large elements.
    return det == 0.0f ? Matrix::Identity : adj * (1.0f / det);
}

TEST(MatrixTest, InverseGivesTheCofactorExpansionsResults)
{
    // Transforms of every kind the engine builds, projections with their
    // fourth column, and arbitrary values across many magnitudes.
    uint32_t state = 12345;
    auto next = [&state](float low, float high) {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2 to the
        // 24th gives a fraction from 0 to just below 1, which is then stretched over low to high.
        return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    // The last matrix is singular, its second row being twice the first, so the zero-determinant
    // branch is compared too.
    std::vector<Matrix> cases = {zvtest::SampleMatrix(), Matrix::PerspectiveFovRH(1.1f, 1.5f, 0.1f, 1000.0f),
                                 Matrix::OrthoLH(640, 480, 0, 1), Matrix(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 1, 1, 1)};
    // Each round adds three matrices, so with the four above the comparison covers 6004.
    for (int i = 0; i < 2000; ++i) {
        // The Y scale may be negative, which brings in mirrored transforms with a negative
        // determinant.
        Matrix m = Matrix::Scaling(next(0.01f, 100.0f), next(-3.0f, 3.0f), next(0.5f, 2.0f));
        m.RotateEulerAngles(next(-3.1f, 3.1f), next(-3.1f, 3.1f), next(-3.1f, 3.1f), RotationOrder::XYZ);
        m.Translate(next(-1000.0f, 1000.0f), next(-10.0f, 10.0f), next(-0.1f, 0.1f));
        cases.push_back(m);
        // The far plane is at least 1 and the near plane is 0.1, so the depth range cannot
        // collapse to zero.
        cases.push_back(m * Matrix::PerspectiveFovLH(next(0.2f, 2.0f), next(0.5f, 2.0f), 0.1f, next(1.0f, 1e4f)));
        Matrix any;
        // Walks from m11 to m44 by pointer, which depends on the sixteen floats lying next to each
        // other in memory. Each gets its own power of ten between -3 and 3, so large and small
        // values meet in one matrix.
        for (float* e = &any.m11; e <= &any.m44; ++e) {
            *e = next(-1.0f, 1.0f) * std::pow(10.0f, next(-3.0f, 3.0f));
        }
        cases.push_back(any);
    }
    for (const Matrix& m : cases) {
        const Matrix expected = InverseByCofactors(m);
        const Matrix inverse = Matrix::Inverse(m);
        // Both results are read as a run of sixteen floats in the same layout, so k names the same
        // element in each.
        const float* e = &expected.m11;
        const float* got = &inverse.m11;
        for (int k = 0; k < 16; ++k) {
            // The same operations in the same order: the same values.
            ASSERT_EQ(e[k], got[k]) << "element " << k << " of " << zvtest::Show(m);
            ASSERT_LE(std::fabs(e[k] - got[k]), 1e-6f * std::max(1.0f, std::fabs(e[k])));
        }
    }
}

// A matrix without an inverse must give the identity. These small integer inputs produce a
// determinant of exactly zero, so the result does not hang on rounding.
TEST(MatrixTest, InverseOfSingularMatrixIsIdentity)
{
    const Matrix zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const Matrix cases[] = {
        zero,
        Matrix(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 1, 0),     // zero row
        Matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0),  // zero fourth row
        Matrix(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 1, 1, 1),     // proportional rows
        Matrix::Scaling(1, 0, 1),
    };
    for (const Matrix& m : cases) {
        EXPECT_EQ(Matrix::Inverse(m), Matrix::Identity) << zvtest::Show(m);
        // Dividing by the zero determinant would fill the result with infinities or NaNs.
        EXPECT_FALSE(Matrix::Inverse(m).IsNaNOrInf());
    }
}

TEST(MatrixTest, PerspectiveFovLH)
{
    const Matrix p = Matrix::PerspectiveFovLH(kPi / 2, 1, 1, 101);
    // At 90° the y scale is 1 / tan(45°) = 1. The depth terms are 101 / (101 - 1) = 1.01 and -1 *
    // 1.01, which map near to 0 and far to 1 after division by w.
    EXPECT_TRUE(MatrixNear(p, Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0)));
    struct Case
    {
        Vector3 point, clip;
    };
    // In the last row w is 10, so x and y become 0.5 and -0.25 and depth becomes (10 * 1.01 -
    // 1.01) / 10 = 0.909. Depth is not linear in distance: a tenth of the way out it is already
    // above 0.9.
    const Case cases[] = {
        {Vector3(0, 0, 1), Vector3(0, 0, 0)},
        {Vector3(0, 0, 101), Vector3(0, 0, 1)},
        {Vector3(1, 1, 1), Vector3(1, 1, 0)},
        {Vector3(-101, 101, 101), Vector3(-1, 1, 1)},
        {Vector3(5, -2.5f, 10), Vector3(0.5f, -0.25f, 0.909f)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VectorNear(Vector3::TransformCoord(c.point, p), c.clip)) << zvtest::Show(c.point);
    }
    // The aspect ratio narrows x; w is the view depth.
    const Matrix wide = Matrix::PerspectiveFovLH(kPi / 2, 2, 1, 101);
    // An aspect ratio of 2 halves the x scale.
    EXPECT_NEAR(wide.m11, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Vector3::Transform(Vector3(0, 0, 7), wide).W, 7.0f);
}

TEST(MatrixTest, PerspectiveFovRHLooksDownNegativeZ)
{
    const Matrix p = Matrix::PerspectiveFovRH(kPi / 2, 1, 1, 101);
    // Visible points have negative z, so w is taken from -z and the depth scale changes sign with
    // it. The offset stays -1.01, and near and far still land on 0 and 1.
    EXPECT_TRUE(MatrixNear(p, Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1, 0, 0, -1.01f, 0)));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(0, 0, -1), p), Vector3(0, 0, 0)));
    // Here w is 101, so x and y are 1 / 101 and depth is (1.01 * 101 - 1.01) / 101 = 1.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(1, 1, -101), p), Vector3(0.00990099f, 0.00990099f, 1)));
}

TEST(MatrixTest, LookAtLHFromNegativeZ)
{
    // The eye looks along +Z with Y up, so the axes stay as they are and the view only moves the
    // world 5 forward.
    const Matrix view = Matrix::LookAtLH(Vector3(0, 0, -5), Vector3::Zero, Vector3::UnitY);
    EXPECT_TRUE(MatrixNear(view, Matrix::Translation(0, 0, 5), 0));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(1, 2, 0), view), Vector3(1, 2, 5), 0));

    // Off-axis: the eye goes to the origin and the target onto +Z.
    const Vector3 eye(3, 4, -5);
    const Vector3 target(-1, 0.5f, 2);
    const Matrix off = Matrix::LookAtLH(eye, target, Vector3::UnitY);
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(eye, off), Vector3::Zero, 1e-5f));
    const Vector3 t = Vector3::TransformCoord(target, off);
    // A view matrix keeps distances, so the target lies as far along +Z as it was from the eye.
    EXPECT_TRUE(VectorNear(t, Vector3(0, 0, (target - eye).GetLength()), 1e-5f));
    // Up stays up (positive y) and right is right.
    EXPECT_GT(Vector3::TransformCoord(eye + Vector3::UnitY, off).Y, 0.0f);
    // The third column holds the viewing axis, which must have unit length or depths would be
    // scaled.
    EXPECT_NEAR(off.m13 * off.m13 + off.m23 * off.m23 + off.m33 * off.m33, 1.0f, 1e-6f);

    // Eye equal to target has no direction.
    EXPECT_TRUE(Matrix::LookAtLH(eye, eye, Vector3::UnitY).IsNaNOrInf());
}

TEST(MatrixTest, LookAtRHPutsTheTargetOnNegativeZ)
{
    const Matrix view = Matrix::LookAtRH(Vector3(0, 0, -5), Vector3::Zero, Vector3::UnitY);
    // The viewing axis now runs from target to eye, (0, 0, -1), and the right axis becomes (-1, 0,
    // 0). Both signs flip together, so the matrix is still a rotation and not a mirror.
    EXPECT_TRUE(MatrixNear(view, Matrix(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -5, 1), 0));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3::Zero, view), Vector3(0, 0, -5), 0));
}

TEST(MatrixTest, OrthographicProjections)
{
    // The scales are 2 / 4 and 2 / 2, depth is 1 / (11 - 1) = 0.1, and the offset is -1 * 0.1. The
    // right-handed form differs in the sign of the depth scale.
    EXPECT_TRUE(MatrixNear(Matrix::OrthoLH(4, 2, 1, 11), Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1)));
    EXPECT_TRUE(MatrixNear(Matrix::OrthoRH(4, 2, 1, 11), Matrix(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, 0, 0, 0, -0.1f, 1)));
    // The point is a corner of the far plane: half the width, half the height down, and depth 11 *
    // 0.1 - 0.1 = 1.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(2, -1, 11), Matrix::OrthoLH(4, 2, 1, 11)), Vector3(1, -1, 1)));
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(2, -1, -11), Matrix::OrthoRH(4, 2, 1, 11)), Vector3(1, -1, 1)));
}

TEST(MatrixTest, Ortho2DMapsPixelCorners)
{
    struct Case
    {
        Vector3 pixel, clip;
    };
    // Pixel y grows downward while clip y grows upward, so the top-left pixel corner maps to (-1,
    // 1). The middle follows from 320 * 2 / 640 - 1 = 0.
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(-1, 1, 0)},
        {Vector3(640, 0, 0), Vector3(1, 1, 0)},
        {Vector3(0, 480, 0), Vector3(-1, -1, 0)},
        {Vector3(640, 480, 0), Vector3(1, -1, 0)},
        {Vector3(320, 240, 0.5f), Vector3(0, 0, 0.5f)},
        {Vector3(640, 480, 1), Vector3(1, -1, 1)},
    };
    const Matrix lh = Matrix::Ortho2DLH(640, 480, 0, 1);
    const Matrix rh = Matrix::Ortho2DRH(640, 480, 0, 1);
    for (const Case& c : cases) {
        EXPECT_TRUE(VectorNear(Vector3::TransformCoord(c.pixel, lh), c.clip)) << zvtest::Show(c.pixel);
        // The right-handed form expects depth along -Z, so the same clip position needs the
        // negated z.
        EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(c.pixel.X, c.pixel.Y, -c.pixel.Z), rh), c.clip))
            << zvtest::Show(c.pixel);
    }
    // The offsets are exactly -1 and 1, so there is no half-pixel shift and whole coordinates mean
    // pixel corners.
    EXPECT_EQ(lh.m41, -1.0f);
    EXPECT_EQ(lh.m42, 1.0f);
}

TEST(MatrixTest, ReflectionNormalisesThePlane)
{
    struct Case
    {
        Plane plane;
        Vector3 point, mirrored;
    };
    // A plane is given as normal and offset, and both must be divided by the normal's length. The
    // third row becomes (-1, 0, 0, 2), the plane x = 2, so x = 0 mirrors to x = 4.
    const Case cases[] = {
        {Plane(0, 2, 0, 0), Vector3(1, 2, 3), Vector3(1, -2, 3)},
        {Plane(0, 1, 0, -1), Vector3(0, 3, 0), Vector3(0, -1, 0)},
        {Plane(-3, 0, 0, 6), Vector3(0, 5, 5), Vector3(4, 5, 5)},
        {Plane(1, 1, 0, 0), Vector3(1, 0, 7), Vector3(0, -1, 7)},
    };
    for (const Case& c : cases) {
        const Matrix r = Matrix::Reflection(c.plane);
        EXPECT_TRUE(VectorNear(Vector3::TransformCoord(c.point, r), c.mirrored)) << zvtest::Show(c.point);
        // Mirroring twice brings a point back, which would fail if the normal were left at another
        // length.
        EXPECT_TRUE(MatrixNear(r * r, Matrix::Identity));
    }
}

TEST(MatrixTest, AffineTransformationRotatesAboutTheCentre)
{
    const Vector3 scaling(2, 2, 2);
    const Vector3 centre(1, 0, 0);
    const Quaternion rotation = Quaternion::RotationAxis(Vector3::UnitZ, kPi / 2);
    const Vector3 translation(0, 0, 5);
    const Matrix m = Matrix::AffineTransformation(scaling, centre, rotation, translation);
    // Scaling works about the origin; just the rotation is wrapped in the moves to and from the
    // centre.
    const Matrix expected = Matrix::Scaling(scaling) * Matrix::Translation(-centre) *
                            Matrix::RotationQuaternion(rotation) * Matrix::Translation(centre) *
                            Matrix::Translation(translation);
    EXPECT_TRUE(MatrixNear(m, expected));
    // (0.5, 0, 0) scales onto the centre, which the rotation keeps.
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(0.5f, 0, 0), m), Vector3(1, 0, 5)));
    // The point scales to (2, 0, 0), which is (1, 0, 0) from the centre. A quarter turn makes that
    // (0, 1, 0), and adding the centre and the translation gives (1, 1, 5).
    EXPECT_TRUE(VectorNear(Vector3::TransformCoord(Vector3(1, 0, 0), m), Vector3(1, 1, 5)));
}

TEST(MatrixTest, SQTTransformBuildsScaleRotationTranslation)
{
    const SQTTransform identity;
    EXPECT_TRUE(VectorNear(identity.Scale, Vector3::Ones, 0));
    EXPECT_TRUE(zvtest::QuaternionNear(identity.Rotation, Quaternion::Identity, 0));
    EXPECT_TRUE(VectorNear(identity.Translation, Vector3::Zero, 0));
    // The conversion of the identity transform must be exact, with no tolerance.
    EXPECT_EQ(Matrix(SQTTransform::Identity), Matrix::Identity);

    const Quaternion q = Quaternion::RotationAxis(Vector3(1, 1, 0), 0.9f);
    // The three scales differ, so applying the rotation before the scale would give another
    // matrix.
    const SQTTransform sqt(Vector3(2, 3, 4), q, Vector3(-1, 5, 2));
    EXPECT_TRUE(MatrixNear(Matrix(sqt), Matrix::Scaling(2, 3, 4) * Matrix::RotationQuaternion(q) *
                                            Matrix::Translation(-1, 5, 2)));
}

TEST(MatrixTest, DecomposeSplitsScaleRotationTranslation)
{
    // With the scale as leftmost factor, each of the first three rows is a unit rotation row times
    // its scale, so the row lengths are 2, 3 and 4. A scale applied after the rotation would not
    // split this way.
    const Matrix m = Matrix::Scaling(2, 3, 4) * Matrix::RotationY(0.5f) * Matrix::Translation(1, 2, 3);
    Vector3 scale;
    Quaternion rotation;
    Vector3 translation;
    m.Decompose(&scale, &rotation, &translation);
    EXPECT_TRUE(VectorNear(scale, Vector3(2, 3, 4)));
    // The sign of the quaternion is left open, since both signs describe the turn.
    EXPECT_TRUE(zvtest::SameRotation(rotation, Quaternion::RotationAxis(Vector3::UnitY, 0.5f)));
    EXPECT_TRUE(VectorNear(translation, Vector3(1, 2, 3), 0));

    Matrix s, r, t;
    m.DecomposeMatrices(&s, &r, &t);
    EXPECT_TRUE(MatrixNear(s, Matrix::Scaling(2, 3, 4)));
    EXPECT_TRUE(MatrixNear(r, Matrix::RotationY(0.5f)));
    EXPECT_EQ(t, Matrix::Translation(1, 2, 3));
    // The parts must be multiplied in this order to rebuild the matrix.
    EXPECT_TRUE(MatrixNear(s * r * t, m));

    // Every out pointer may be null.
    m.Decompose(nullptr, nullptr, nullptr);
    m.DecomposeMatrices(nullptr, nullptr, nullptr);
    // Leaving out the other two outputs must not change the scale that is returned.
    Vector3 onlyScale;
    m.Decompose(&onlyScale, nullptr, nullptr);
    EXPECT_TRUE(VectorNear(onlyScale, scale, 0));
}

TEST(MatrixTest, DecomposeWithZeroScaleAxisLeavesZeroRow)
{
    const Matrix m = Matrix::Scaling(2, 0, 1) * Matrix::Translation(4, 5, 6);
    Matrix s, r;
    m.DecomposeMatrices(&s, &r, nullptr);
    EXPECT_EQ(s, Matrix::Scaling(2, 0, 1));
    // The Y row has length 0, so dividing by it would give NaN. The row stays zero instead, which
    // means the returned matrix is not a true rotation and a caller cannot invert it as one.
    EXPECT_EQ(r, Matrix(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_FALSE(r.IsNaNOrInf());
}

TEST(MatrixTest, GetRotationMatrixDropsTranslationAndProjection)
{
    const Matrix r = zvtest::SampleMatrix().GetRotationMatrix();
    // The upper 3x3 block is kept as it is, with any scale still in it: the first row remains (1,
    // 2, 3) and is not brought to unit length.
    EXPECT_EQ(r, Matrix(1, 2, 3, 0, -2, 0.5f, 1.5f, 0, 0.75f, -1, 2, 0, 0, 0, 0, 1));
}

TEST(MatrixTest, NaNOrInfDetection)
{
    Matrix m;
    EXPECT_FALSE(m.IsNaNOrInf());
    m.m44 = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(m.IsNaNOrInf());
    // Resetting to the identity removes the infinity, so the next check depends on the NaN alone.
    m = Matrix();
    m.m12 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(m.IsNaNOrInf());
}

TEST(MatrixTest, PrintWritesSixteenElements)
{
    std::FILE* file = std::tmpfile();
    // A failed tmpfile ends the test here, before the null stream is used.
    ASSERT_NE(file, nullptr);
    // A null format selects the default layout of four rows, with commas between elements and a
    // line break after the last.
    zvtest::SampleMatrix().Print(nullptr, file);
    // A custom format receives the sixteen elements row by row and is written without an added
    // line break.
    Matrix::Identity.Print("%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", file);
    // Going back to the start is needed both to read from the first byte and because a stream must
    // be repositioned between writing and reading.
    std::rewind(file);
    std::string text;
    char buffer[256];
    // Chunks are appended as they come, so a line longer than the buffer would still be put
    // together whole.
    while (std::fgets(buffer, sizeof buffer, file)) {
        text += buffer;
    }
    std::fclose(file);
    EXPECT_EQ(text,
              "1.000000, 2.000000, 3.000000, 0.500000,\n"
              "-2.000000, 0.500000, 1.500000, 0.250000,\n"
              "0.750000, -1.000000, 2.000000, -0.500000,\n"
              "4.000000, -3.000000, 2.500000, 2.000000\n"
              "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
}

}  // namespace
