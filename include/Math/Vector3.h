/*
 * Holds three floats and connects the two- and four-component vectors: it can be built from a
 * Vector2 plus z, and a matrix transform widens it to a Vector4. The constructors, Set and the
 * operators are inline, so Vector2 must be complete here, while Matrix and Quaternion are needed
 * only by reference. Operations that exist both as member and static differ in where the result
 * goes: into the object, or into a returned copy.
 */
#pragma once

#include "Math/Vector2.h"
#include "Math/Vector4.h"

#include <cstdio>

namespace zv {

class Matrix;
class Quaternion;

class Vector3
{
public:
    float X;
    float Y;
    float Z;

    // The class is still incomplete at this point, so constants of its own type cannot be
    // initialised in place; each needs a definition outside the class.
    static const Vector3 Zero;
    static const Vector3 UnitX;
    static const Vector3 UnitY;
    static const Vector3 UnitZ;
    static const Vector3 Ones;

    constexpr Vector3() : X(0.0f), Y(0.0f), Z(0.0f) {}
    constexpr Vector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
    constexpr Vector3(const Vector2& xy, float z) : X(xy.X), Y(xy.Y), Z(z) {}

    // Overwrites all three components without any check, so NaN or infinity is stored as passed.
    void Set(float x, float y, float z)
    {
        X = x;
        Y = y;
        Z = z;
    }

    float GetLength() const;
    float GetLengthSquared() const;
    // No zero test: a zero vector gives NaN components.
    void Normalize();
    void Clamp(const Vector3& minValue, const Vector3& maxValue);
    void TransformCoord(const Matrix& m);
    bool IsNaNOrInf() const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    static Vector3 Normalize(float x, float y, float z);
    static Vector3 Normalize(const Vector3& v);
    static float Dot(const Vector3& a, const Vector3& b);
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    static Vector3 Minimize(const Vector3& a, const Vector3& b);
    static Vector3 Maximize(const Vector3& a, const Vector3& b);
    // n need not be of unit length.
    static Vector3 Reflect(const Vector3& v, const Vector3& n);
    static Vector3 Slide(const Vector3& v, const Vector3& n);

    // The second argument picks the result type: a quaternion yields a Vector3, a matrix a Vector4
    // whose w has not been divided out. For a matrix result of (2, 4, 6, 2), TransformCoord would
    // give (1, 2, 3).
    static Vector3 Transform(const Vector3& v, const Quaternion& q);
    // (X, Y, Z, 1) × m.
    static Vector4 Transform(const Vector3& v, const Matrix& m);
    // (X, Y, Z, 1) × m, divided by the resulting w.
    static Vector3 TransformCoord(const Vector3& v, const Matrix& m);

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 Hermite(const Vector3& start, const Vector3& startTangent, const Vector3& end,
                           const Vector3& endTangent, float t);
    static Vector3 CatmullRom(const Vector3& before, const Vector3& start, const Vector3& end,
                              const Vector3& after, float t);

    // Object space to viewport; m is normally world × view × projection.
    // Viewport y grows downward.
    static Vector3 Project(const Vector3& v, const Matrix& m, float x, float y, float width, float height,
                           float minZ, float maxZ);
    static Vector3 Unproject(const Vector3& v, const Matrix& m, float x, float y, float width, float height,
                             float minZ, float maxZ);
};

// A zero component becomes -0.0, which still compares equal to 0.0.
inline Vector3 operator-(const Vector3& v) { return Vector3(-v.X, -v.Y, -v.Z); }
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.X + b.X, a.Y + b.Y, a.Z + b.Z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.X - b.X, a.Y - b.Y, a.Z - b.Z); }
inline Vector3 operator*(const Vector3& v, float s) { return Vector3(v.X * s, v.Y * s, v.Z * s); }
inline Vector3 operator*(float s, const Vector3& v) { return Vector3(s * v.X, s * v.Y, s * v.Z); }
// Each component is read and written independently, so a and b may be the same object: finite (1,
// 2, 3) minus itself gives (0, 0, 0). Returning a allows chaining.
inline Vector3& operator-=(Vector3& a, const Vector3& b)
{
    a.X -= b.X;
    a.Y -= b.Y;
    a.Z -= b.Z;
    return a;
}

}  // namespace zv
