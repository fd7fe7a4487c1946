/*
 * Provides the arithmetic of four-float vectors, with W taking part in every operation as a full
 * component. Transform multiplies the vector as a row by the matrix and returns the raw
 * homogeneous result; nothing here divides by W. The remaining functions work on each component
 * alone, through Math for clamping and interpolation, except for the length, which Normalize uses
 * to scale all four.
 */
#include "Math/Vector4.h"

#include "Math/Math.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"

#include <cmath>
#include <type_traits>

namespace zv {

// The C API reads and writes this type through a pointer to plain floats.
static_assert(sizeof(Vector4) == 4 * sizeof(float), "Vector4 must be 4 packed floats");
// Lets a vector be copied as raw bytes; a member that needs its own copying or destruction would
// stop the build here.
static_assert(std::is_trivially_copyable<Vector4>::value, "Vector4 must be trivially copyable");

// Defined here because it reads the members of Vector3, which needs that type's full definition.
Vector4::Vector4(const Vector3& xyz, float w) : X(xyz.X), Y(xyz.Y), Z(xyz.Z), W(w)
{
}

float Vector4::GetLength() const
{
    return std::sqrt(X * X + Y * Y + Z * Z + W * W);
}

// Holds all four components, W included, to one common range.
void Vector4::Clamp(float minValue, float maxValue)
{
    X = Math::Clamp(X, minValue, maxValue);
    Y = Math::Clamp(Y, minValue, maxValue);
    Z = Math::Clamp(Z, minValue, maxValue);
    W = Math::Clamp(W, minValue, maxValue);
}

// Each component has its own range, taken from the same component of the two bounds.
void Vector4::Clamp(const Vector4& minValue, const Vector4& maxValue)
{
    X = Math::Clamp(X, minValue.X, maxValue.X);
    Y = Math::Clamp(Y, minValue.Y, maxValue.Y);
    Z = Math::Clamp(Z, minValue.Z, maxValue.Z);
    W = Math::Clamp(W, minValue.W, maxValue.W);
}

bool Vector4::IsNaNOrInf() const
{
    return Math::IsNaNOrInf(X) || Math::IsNaNOrInf(Y) || Math::IsNaNOrInf(Z) || Math::IsNaNOrInf(W);
}

// A caller's format must take four floating-point arguments in the order X, Y, Z, W; null selects
// the default line, and a null stream selects stdout.
void Vector4::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout, format ? format : "%f, %f, %f, %f\n", X, Y, Z, W);
}

// The length includes W, so this does not make the XYZ part unit length: (0, 3, 0, 4) becomes (0,
// 0.6, 0, 0.8). The vector must not be zero, or the inverse is infinite and the result NaN.
Vector4 Vector4::Normalize(const Vector4& v)
{
    const float inv = 1.0f / v.GetLength();
    return Vector4(v.X * inv, v.Y * inv, v.Z * inv, v.W * inv);
}

// Equal or NaN components make the comparison false, which selects b's component; Maximize does
// likewise.
Vector4 Vector4::Minimize(const Vector4& a, const Vector4& b)
{
    return Vector4(b.X > a.X ? a.X : b.X, b.Y > a.Y ? a.Y : b.Y, b.Z > a.Z ? a.Z : b.Z, b.W > a.W ? a.W : b.W);
}

Vector4 Vector4::Maximize(const Vector4& a, const Vector4& b)
{
    return Vector4(a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y, a.Z > b.Z ? a.Z : b.Z, a.W > b.W ? a.W : b.W);
}

// W scales the fourth row of the matrix, which holds the translation: a W of 1 moves a point by
// it, and a W of 0 leaves a direction unmoved.
Vector4 Vector4::Transform(const Vector4& v, const Matrix& m)
{
    return Vector4(v.X * m.m11 + v.Y * m.m21 + v.Z * m.m31 + v.W * m.m41,
                   v.X * m.m12 + v.Y * m.m22 + v.Z * m.m32 + v.W * m.m42,
                   v.X * m.m13 + v.Y * m.m23 + v.Z * m.m33 + v.W * m.m43,
                   v.X * m.m14 + v.Y * m.m24 + v.Z * m.m34 + v.W * m.m44);
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t)
{
    return Vector4(Math::Lerp(a.X, b.X, t), Math::Lerp(a.Y, b.Y, t), Math::Lerp(a.Z, b.Z, t),
                   Math::Lerp(a.W, b.W, t));
}

Vector4 Vector4::Hermite(const Vector4& start, const Vector4& startTangent, const Vector4& end,
                         const Vector4& endTangent, float t)
{
    return Vector4(Math::Hermite(start.X, startTangent.X, end.X, endTangent.X, t),
                   Math::Hermite(start.Y, startTangent.Y, end.Y, endTangent.Y, t),
                   Math::Hermite(start.Z, startTangent.Z, end.Z, endTangent.Z, t),
                   Math::Hermite(start.W, startTangent.W, end.W, endTangent.W, t));
}

Vector4 Vector4::CatmullRom(const Vector4& before, const Vector4& start, const Vector4& end,
                            const Vector4& after, float t)
{
    return Vector4(Math::CatmullRom(before.X, start.X, end.X, after.X, t),
                   Math::CatmullRom(before.Y, start.Y, end.Y, after.Y, t),
                   Math::CatmullRom(before.Z, start.Z, end.Z, after.Z, t),
                   Math::CatmullRom(before.W, start.W, end.W, after.W, t));
}

}  // namespace zv
