/*
 * Holds two floats and declares the arithmetic, interpolation and matrix transforms on them.
 * Normalize and TransformCoord come in pairs: the member form returns nothing and works on the
 * object itself, while the static form takes a const reference and returns a new vector.
 * Components are public and stored unchecked.
 */
#pragma once

#include <cstdio>

namespace zv {

// Names suffice for reference parameters and declared return types. Vector4.h includes this
// header, so including it back would be circular.
class Matrix;
class Vector4;

class Vector2
{
public:
    float X;
    float Y;

    static const Vector2 Zero;
    static const Vector2 UnitX;
    static const Vector2 UnitY;
    static const Vector2 Ones;

    constexpr Vector2() : X(0.0f), Y(0.0f) {}
    constexpr Vector2(float x, float y) : X(x), Y(y) {}

    float GetLength() const;
    float GetLengthSquared() const;

    // A zero vector stays zero.
    void Normalize();
    void TransformCoord(const Matrix& m);
    bool IsNaNOrInf() const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    static Vector2 Normalize(const Vector2& v);
    static float Dot(const Vector2& a, const Vector2& b);
    static Vector2 Minimize(const Vector2& a, const Vector2& b);
    static Vector2 Maximize(const Vector2& a, const Vector2& b);

    // (X, Y, 0, 1) × m.
    static Vector4 Transform(const Vector2& v, const Matrix& m);
    // (X, Y, 0, 1) × m, divided by the resulting w.
    static Vector2 TransformCoord(const Vector2& v, const Matrix& m);

    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 Hermite(const Vector2& start, const Vector2& startTangent, const Vector2& end,
                           const Vector2& endTangent, float t);
    // Takes four points, whereas Hermite alternates points and tangents. All are Vector2, so
    // mixed-up arguments still compile.
    static Vector2 CatmullRom(const Vector2& before, const Vector2& start, const Vector2& end,
                              const Vector2& after, float t);
};

inline Vector2 operator*(const Vector2& v, float s) { return Vector2(v.X * s, v.Y * s); }
inline Vector2 operator*(float s, const Vector2& v) { return Vector2(s * v.X, s * v.Y); }

}  // namespace zv
