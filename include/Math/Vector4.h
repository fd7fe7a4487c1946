/*
 * Holds four floats, with W treated as an ordinary component by the inline operators rather than
 * as a fixed homogeneous 1. Vector3.h includes this header, so Vector3 is only named here.
 */
#pragma once

#include "Math/Vector2.h"

#include <cstdio>

namespace zv {

class Matrix;
class Vector3;

class Vector4
{
public:
    float X;
    float Y;
    float Z;
    float W;

    // W starts at 0, not 1. Multiplied as a row vector, such a value picks up nothing from the
    // matrix's fourth row.
    constexpr Vector4() : X(0.0f), Y(0.0f), Z(0.0f), W(0.0f) {}
    constexpr Vector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    constexpr Vector4(const Vector2& xy, float z, float w) : X(xy.X), Y(xy.Y), Z(z), W(w) {}
    // Vector3 is incomplete here, so unlike the Vector2 form this cannot read its members inline.
    Vector4(const Vector3& xyz, float w);

    float GetLength() const;
    void Clamp(float minValue, float maxValue);
    void Clamp(const Vector4& minValue, const Vector4& maxValue);
    bool IsNaNOrInf() const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    // No zero test: a zero vector gives NaN components.
    static Vector4 Normalize(const Vector4& v);
    static Vector4 Minimize(const Vector4& a, const Vector4& b);
    static Vector4 Maximize(const Vector4& a, const Vector4& b);
    // The full row vector × m.
    static Vector4 Transform(const Vector4& v, const Matrix& m);
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    static Vector4 Hermite(const Vector4& start, const Vector4& startTangent, const Vector4& end,
                           const Vector4& endTangent, float t);
    static Vector4 CatmullRom(const Vector4& before, const Vector4& start, const Vector4& end,
                              const Vector4& after, float t);
};

// W is added too: two vectors with W = 1 sum to W = 2, and their difference has W = 0.
inline Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4(a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W);
}
inline Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return Vector4(a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W);
}
// Multiplies component by component, not as a dot product: (1, 2, 3, 4) * (2, 2, 2, 0.5) gives (2,
// 4, 6, 2).
inline Vector4 operator*(const Vector4& a, const Vector4& b)
{
    return Vector4(a.X * b.X, a.Y * b.Y, a.Z * b.Z, a.W * b.W);
}

}  // namespace zv
