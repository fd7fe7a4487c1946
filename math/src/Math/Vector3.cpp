/*
 * Provides the arithmetic of three-float vectors: lengths, products, reflection, rotation by a
 * quaternion, matrix transforms, interpolation and the mapping between world and viewport. Vectors
 * are rows multiplied from the left, and a point enters a matrix with an implied W of 1. Project
 * and Unproject build on TransformCoord, which divides by the resulting W, and undo each other
 * when given the same matrix and viewport. Directions need not be unit length for Reflect and
 * Slide, but the quaternion passed to Transform must be.
 */
#include "Math/Vector3.h"

#include "Math/Math.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"

#include <cmath>
#include <type_traits>

namespace zv {

// The C API reads and writes this type through a pointer to plain floats.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 must be 3 packed floats");
static_assert(std::is_trivially_copyable<Vector3>::value, "Vector3 must be trivially copyable");

const Vector3 Vector3::Zero(0.0f, 0.0f, 0.0f);
const Vector3 Vector3::UnitX(1.0f, 0.0f, 0.0f);
const Vector3 Vector3::UnitY(0.0f, 1.0f, 0.0f);
const Vector3 Vector3::UnitZ(0.0f, 0.0f, 1.0f);
const Vector3 Vector3::Ones(1.0f, 1.0f, 1.0f);

float Vector3::GetLength() const
{
    return std::sqrt(X * X + Y * Y + Z * Z);
}

float Vector3::GetLengthSquared() const
{
    return X * X + Y * Y + Z * Z;
}

// The vector must not be zero: there is no test for it here, and 0 times the infinite inverse
// gives NaN in every component. Static Normalize has the same precondition in both its forms.
void Vector3::Normalize()
{
    const float inv = 1.0f / GetLength();
    X *= inv;
    Y *= inv;
    Z *= inv;
}

void Vector3::Clamp(const Vector3& minValue, const Vector3& maxValue)
{
    X = Math::Clamp(X, minValue.X, maxValue.X);
    Y = Math::Clamp(Y, minValue.Y, maxValue.Y);
    Z = Math::Clamp(Z, minValue.Z, maxValue.Z);
}

// The static form returns a finished vector before the assignment, so no component is overwritten
// while the others still need it.
void Vector3::TransformCoord(const Matrix& m)
{
    *this = TransformCoord(*this, m);
}

bool Vector3::IsNaNOrInf() const
{
    return Math::IsNaNOrInf(X) || Math::IsNaNOrInf(Y) || Math::IsNaNOrInf(Z);
}

void Vector3::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout, format ? format : "%f, %f, %f\n", X, Y, Z);
}

// Works on loose components, so a caller needs no temporary vector. (0, 3, 4) gives (0, 0.6, 0.8).
Vector3 Vector3::Normalize(float x, float y, float z)
{
    const float inv = 1.0f / std::sqrt(x * x + y * y + z * z);
    return Vector3(x * inv, y * inv, z * inv);
}

Vector3 Vector3::Normalize(const Vector3& v)
{
    Vector3 r = v;
    r.Normalize();
    return r;
}

float Vector3::Dot(const Vector3& a, const Vector3& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// The order of the arguments sets the sign: UnitX with UnitY gives UnitZ, and swapping them gives
// its negative. Parallel vectors give zero, which must not then be passed to Normalize.
Vector3 Vector3::Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X);
}

// The comparison is false for equal components and for NaN, and b's component is then taken, here
// and in Maximize.
Vector3 Vector3::Minimize(const Vector3& a, const Vector3& b)
{
    return Vector3(b.X > a.X ? a.X : b.X, b.Y > a.Y ? a.Y : b.Y, b.Z > a.Z ? a.Z : b.Z);
}

Vector3 Vector3::Maximize(const Vector3& a, const Vector3& b)
{
    return Vector3(a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y, a.Z > b.Z ? a.Z : b.Z);
}

// Dividing by Dot(n, n) cancels the length of n, which therefore may be any non-zero vector. With
// v = (1, -1, 0) and n = (0, 2, 0), k is -2 / 4 = -0.5, and v - n * -1 gives (1, 1, 0).
Vector3 Vector3::Reflect(const Vector3& v, const Vector3& n)
{
    const float k = Dot(v, n) / Dot(n, n);
    return v - n * (2.0f * k);
}

// Subtracts the part of v along n once, where Reflect does so twice, which leaves the part lying
// in the plane. With v = (1, -1, 0) and n = (0, 2, 0) the result is (1, 0, 0); n must not be zero.
Vector3 Vector3::Slide(const Vector3& v, const Vector3& n)
{
    const float k = Dot(v, n) / Dot(n, n);
    return v - n * k;
}

// Expands the quaternion into the nine terms of its rotation matrix and applies them directly. The
// terms assume a unit quaternion; another length distorts the result instead of only rotating it.
// A quarter turn about Z, q = (0, 0, 0.7071, 0.7071), has zz and wz of 0.5 and takes (1, 0, 0) to
// (0, 1, 0).
Vector3 Vector3::Transform(const Vector3& v, const Quaternion& q)
{
    const float xx = q.X * q.X;
    const float yy = q.Y * q.Y;
    const float zz = q.Z * q.Z;
    const float xy = q.X * q.Y;
    const float xz = q.X * q.Z;
    const float yz = q.Y * q.Z;
    const float wx = q.W * q.X;
    const float wy = q.W * q.Y;
    const float wz = q.W * q.Z;
    return Vector3((1.0f - 2.0f * yy - 2.0f * zz) * v.X + (2.0f * xy - 2.0f * wz) * v.Y + (2.0f * xz + 2.0f * wy) * v.Z,
                   (2.0f * xy + 2.0f * wz) * v.X + (1.0f - 2.0f * xx - 2.0f * zz) * v.Y + (2.0f * yz - 2.0f * wx) * v.Z,
                   (2.0f * xz - 2.0f * wy) * v.X + (2.0f * yz + 2.0f * wx) * v.Y + (1.0f - 2.0f * xx - 2.0f * yy) * v.Z);
}

namespace {

// Shared by Transform and TransformCoord: a call between exported members
// is not inlined in position-independent builds.
inline Vector4 TransformPoint(const Vector3& v, const Matrix& m)
{
    return Vector4(v.X * m.m11 + v.Y * m.m21 + v.Z * m.m31 + m.m41,
                   v.X * m.m12 + v.Y * m.m22 + v.Z * m.m32 + m.m42,
                   v.X * m.m13 + v.Y * m.m23 + v.Z * m.m33 + m.m43,
                   v.X * m.m14 + v.Y * m.m24 + v.Z * m.m34 + m.m44);
}

}  // namespace

Vector4 Vector3::Transform(const Vector3& v, const Matrix& m)
{
    return TransformPoint(v, m);
}

// W must not come out as zero, as for a point lying in the eye plane of a perspective matrix,
// because all three components are divided by it.
Vector3 Vector3::TransformCoord(const Vector3& v, const Matrix& m)
{
    const Vector4 p = TransformPoint(v, m);
    const float invW = 1.0f / p.W;
    return Vector3(p.X * invW, p.Y * invW, p.Z * invW);
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return Vector3(Math::Lerp(a.X, b.X, t), Math::Lerp(a.Y, b.Y, t), Math::Lerp(a.Z, b.Z, t));
}

Vector3 Vector3::Hermite(const Vector3& start, const Vector3& startTangent, const Vector3& end,
                         const Vector3& endTangent, float t)
{
    return Vector3(Math::Hermite(start.X, startTangent.X, end.X, endTangent.X, t),
                   Math::Hermite(start.Y, startTangent.Y, end.Y, endTangent.Y, t),
                   Math::Hermite(start.Z, startTangent.Z, end.Z, endTangent.Z, t));
}

Vector3 Vector3::CatmullRom(const Vector3& before, const Vector3& start, const Vector3& end,
                            const Vector3& after, float t)
{
    return Vector3(Math::CatmullRom(before.X, start.X, end.X, after.X, t),
                   Math::CatmullRom(before.Y, start.Y, end.Y, after.Y, t),
                   Math::CatmullRom(before.Z, start.Z, end.Z, after.Z, t));
}

// After the divide, X and Y of -1 to 1 map onto the viewport rectangle and Z of 0 to 1 onto minZ
// to maxZ. Y is flipped because it grows downwards in the viewport: p.Y = 1 lands on y and p.Y =
// -1 on y + height. With x = 0 and width 640, p.X = 0.5 gives 1.5 * 0.5 * 640 = 480.
Vector3 Vector3::Project(const Vector3& v, const Matrix& m, float x, float y, float width, float height,
                         float minZ, float maxZ)
{
    const Vector3 p = TransformCoord(v, m);
    return Vector3((1.0f + p.X) * 0.5f * width + x,
                   (1.0f - p.Y) * 0.5f * height + y,
                   (maxZ - minZ) * p.Z + minZ);
}

Vector3 Vector3::Unproject(const Vector3& v, const Matrix& m, float x, float y, float width, float height,
                           float minZ, float maxZ)
{
    // The matrix must be invertible and must be the one Project was given.
    const Matrix inv = Matrix::Inverse(m);
    // Reverses the viewport mapping of Project step by step: 480 in a width of 640 gives 0.75 * 2
    // - 1 = 0.5. Width, height and maxZ - minZ are divisors, so none of them may be zero.
    const Vector3 n((v.X - x) / width * 2.0f - 1.0f,
                    -((v.Y - y) / height * 2.0f - 1.0f),
                    (v.Z - minZ) / (maxZ - minZ));
    return TransformCoord(n, inv);
}

}  // namespace zv
