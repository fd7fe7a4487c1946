/*
 * Gives the math tests readable failure messages and comparisons with a tolerance. The PrintTo
 * overloads sit in the namespace of the math types because GoogleTest finds them by
 * argument-dependent lookup; Show reaches them through PrintToString. The comparison helpers
 * return an AssertionResult, so a caller wraps them in EXPECT_TRUE and gets both operands in the
 * message when they differ.
 */
#pragma once

#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Quaternion.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace zv {

// Printers so that failed expectations show the values, not bytes.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.X << ", " << v.Y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os)
{
    *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ", " << v.W << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "(" << q.X << ", " << q.Y << ", " << q.Z << ", " << q.W << ")";
}
// Rows are separated by bars, so the sixteen values stay on one line of the failure message.
inline void PrintTo(const Matrix& m, std::ostream* os)
{
    *os << "[" << m.m11 << ", " << m.m12 << ", " << m.m13 << ", " << m.m14 << " | " << m.m21 << ", " << m.m22 << ", "
        << m.m23 << ", " << m.m24 << " | " << m.m31 << ", " << m.m32 << ", " << m.m33 << ", " << m.m34 << " | "
        << m.m41 << ", " << m.m42 << ", " << m.m43 << ", " << m.m44 << "]";
}

}  // namespace zv

namespace zvtest {

constexpr float kPi = 3.14159265358979f;
// The bound is absolute, not relative. Near 1000 neighbouring floats are about 6e-5 apart, so
// there it accepts equal values only and a test needs a larger tolerance.
constexpr float kTolerance = 1e-5f;

// The bound is inclusive, so a tolerance of 0 asks for equal values, with 0 and -0 counting as
// equal. A NaN on either side fails, and so do two equal infinities, whose difference is NaN.
inline bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

template <typename T>
std::string Show(const T& value)
{
    return ::testing::PrintToString(value);
}

inline ::testing::AssertionResult VectorNear(const zv::Vector2& a, const zv::Vector2& b, float tolerance = kTolerance)
{
    if (Near(a.X, b.X, tolerance) && Near(a.Y, b.Y, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(a) << " is not near " << Show(b);
}

inline ::testing::AssertionResult VectorNear(const zv::Vector3& a, const zv::Vector3& b, float tolerance = kTolerance)
{
    if (Near(a.X, b.X, tolerance) && Near(a.Y, b.Y, tolerance) && Near(a.Z, b.Z, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(a) << " is not near " << Show(b);
}

inline ::testing::AssertionResult VectorNear(const zv::Vector4& a, const zv::Vector4& b, float tolerance = kTolerance)
{
    if (Near(a.X, b.X, tolerance) && Near(a.Y, b.Y, tolerance) && Near(a.Z, b.Z, tolerance) &&
        Near(a.W, b.W, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(a) << " is not near " << Show(b);
}

inline ::testing::AssertionResult QuaternionNear(const zv::Quaternion& a, const zv::Quaternion& b,
                                                 float tolerance = kTolerance)
{
    if (Near(a.X, b.X, tolerance) && Near(a.Y, b.Y, tolerance) && Near(a.Z, b.Z, tolerance) &&
        Near(a.W, b.W, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(a) << " is not near " << Show(b);
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const zv::Quaternion& a, const zv::Quaternion& b,
                                               float tolerance = kTolerance)
{
    // Negating the four components lets the comparison accept either sign, since a calculation may
    // return q or -q for one rotation.
    const zv::Quaternion negB(-b.X, -b.Y, -b.Z, -b.W);
    if (QuaternionNear(a, b, tolerance) || QuaternionNear(a, negB, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Show(a) << " is not the rotation " << Show(b);
}

inline ::testing::AssertionResult MatrixNear(const zv::Matrix& a, const zv::Matrix& b, float tolerance = kTolerance)
{
    // The elements are copied by name, row after row, so the comparison does not depend on how
    // Matrix lays them out in memory.
    const float ea[16] = {a.m11, a.m12, a.m13, a.m14, a.m21, a.m22, a.m23, a.m24,
                          a.m31, a.m32, a.m33, a.m34, a.m41, a.m42, a.m43, a.m44};
    const float eb[16] = {b.m11, b.m12, b.m13, b.m14, b.m21, b.m22, b.m23, b.m24,
                          b.m31, b.m32, b.m33, b.m34, b.m41, b.m42, b.m43, b.m44};
    for (int i = 0; i < 16; ++i) {
        if (!Near(ea[i], eb[i], tolerance)) {
            // The index becomes a one-based row and column, printed side by side: i = 6 gives 6 /
            // 4 + 1 = 2 and 6 % 4 + 1 = 3, hence "element 23".
            return ::testing::AssertionFailure()
                   << "element " << i / 4 + 1 << i % 4 + 1 << ": " << Show(a) << " is not near " << Show(b);
        }
    }
    return ::testing::AssertionSuccess();
}

// A general matrix with a non-affine fourth column, so that operations that
// must leave or use every element show it.
inline zv::Matrix SampleMatrix()
{
    // The values are short binary fractions, so sums and products of them stay exact and many
    // tests can compare with tolerance 0. The determinant is 61.03125, so the matrix can also be
    // inverted.
    return zv::Matrix(1.0f, 2.0f, 3.0f, 0.5f,
                      -2.0f, 0.5f, 1.5f, 0.25f,
                      0.75f, -1.0f, 2.0f, -0.5f,
                      4.0f, -3.0f, 2.5f, 2.0f);
}

}  // namespace zvtest
