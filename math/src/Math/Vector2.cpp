/*
 * Provides the arithmetic of two-float vectors and carries 2D points through matrices. A vector is
 * treated as a row: the point (x, y) becomes (x, y, 0, 1) times the matrix, so the fourth row of
 * the matrix is the translation. In-place and static forms share their work, static Normalize
 * copying its argument and calling the member, and the member TransformCoord assigning the static
 * one's result. Interpolation hands each axis to the scalar functions in Math on its own.
 */
#include "Math/Vector2.h"

#include "Math/Math.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <cmath>
#include <type_traits>

namespace zv {

// The C API reads and writes this type through a pointer to plain floats.
static_assert(sizeof(Vector2) == 2 * sizeof(float), "Vector2 must be 2 packed floats");
static_assert(std::is_trivially_copyable<Vector2>::value, "Vector2 must be trivially copyable");

const Vector2 Vector2::Zero(0.0f, 0.0f);
const Vector2 Vector2::UnitX(1.0f, 0.0f);
const Vector2 Vector2::UnitY(0.0f, 1.0f);
const Vector2 Vector2::Ones(1.0f, 1.0f);

float Vector2::GetLength() const
{
    return std::sqrt(X * X + Y * Y);
}

float Vector2::GetLengthSquared() const
{
    return X * X + Y * Y;
}

// A zero vector is left as it is, since dividing by its length would turn both components into
// NaN. For (3, 4) the length is 5, and the result is (0.6, 0.8).
void Vector2::Normalize()
{
    const float length = GetLength();
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        X *= inv;
        Y *= inv;
    }
}

void Vector2::TransformCoord(const Matrix& m)
{
    *this = TransformCoord(*this, m);
}

bool Vector2::IsNaNOrInf() const
{
    return Math::IsNaNOrInf(X) || Math::IsNaNOrInf(Y);
}

// A null stream means stdout and a null format means the default line. A caller's format must take
// two floating-point arguments, X and then Y.
void Vector2::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout, format ? format : "%f, %f\n", X, Y);
}

Vector2 Vector2::Normalize(const Vector2& v)
{
    Vector2 r = v;
    r.Normalize();
    return r;
}

float Vector2::Dot(const Vector2& a, const Vector2& b)
{
    return a.X * b.X + a.Y * b.Y;
}

// When the two components are equal or one of them is NaN the comparison is false and b's
// component is taken, so the order of the arguments matters for NaN. Maximize behaves the same
// way.
Vector2 Vector2::Minimize(const Vector2& a, const Vector2& b)
{
    return Vector2(b.X > a.X ? a.X : b.X, b.Y > a.Y ? a.Y : b.Y);
}

Vector2 Vector2::Maximize(const Vector2& a, const Vector2& b)
{
    return Vector2(a.X > b.X ? a.X : b.X, a.Y > b.Y ? a.Y : b.Y);
}

namespace {

// Shared by Transform and TransformCoord: a call between exported members
// is not inlined in position-independent builds.
inline Vector4 TransformPoint(const Vector2& v, const Matrix& m)
{
    return Vector4(v.X * m.m11 + v.Y * m.m21 + m.m41,
                   v.X * m.m12 + v.Y * m.m22 + m.m42,
                   v.X * m.m13 + v.Y * m.m23 + m.m43,
                   v.X * m.m14 + v.Y * m.m24 + m.m44);
}

}  // namespace

Vector4 Vector2::Transform(const Vector2& v, const Matrix& m)
{
    return TransformPoint(v, m);
}

// Divides by W to return from homogeneous coordinates, so W must not be zero: a transformed (4, 2)
// with W 2 gives (2, 1). A matrix whose fourth column is 0, 0, 0, 1 keeps W at 1.
Vector2 Vector2::TransformCoord(const Vector2& v, const Matrix& m)
{
    const Vector4 p = TransformPoint(v, m);
    const float invW = 1.0f / p.W;
    return Vector2(p.X * invW, p.Y * invW);
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    return Vector2(Math::Lerp(a.X, b.X, t), Math::Lerp(a.Y, b.Y, t));
}

Vector2 Vector2::Hermite(const Vector2& start, const Vector2& startTangent, const Vector2& end,
                         const Vector2& endTangent, float t)
{
    return Vector2(Math::Hermite(start.X, startTangent.X, end.X, endTangent.X, t),
                   Math::Hermite(start.Y, startTangent.Y, end.Y, endTangent.Y, t));
}

Vector2 Vector2::CatmullRom(const Vector2& before, const Vector2& start, const Vector2& end,
                            const Vector2& after, float t)
{
    return Vector2(Math::CatmullRom(before.X, start.X, end.X, after.X, t),
                   Math::CatmullRom(before.Y, start.Y, end.Y, after.Y, t));
}

}  // namespace zv
