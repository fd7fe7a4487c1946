#pragma once

#include "Math/RotationOrder.h"
#include "Math/Vector3.h"

#include <cstdio>

namespace zv {

class Matrix;

// Rotation quaternion; (X, Y, Z) is the vector part, W the scalar part.
// Products follow the row-vector matrices: Multiply(a, b) is a, then b.
class Quaternion
{
public:
    float X;
    float Y;
    float Z;
    float W;

    static const Quaternion Identity;

    constexpr Quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
    constexpr Quaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    Quaternion(const Vector3& axis, float angle);

    float GetLength() const;
    float GetLengthSquared() const;
    // No zero test: a zero quaternion gives NaN components.
    void Normalize();
    void Multiply(const Quaternion& q);
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    void RotateAxis(const Vector3& axis, float angle);
    Vector3 ToEulerAngles(RotationOrder order, bool* locked = nullptr) const;
    void ToAxisAngle(Vector3* axis, float* angle) const;
    bool IsNaNOrInf() const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    static Quaternion Normalize(const Quaternion& q);
    static Quaternion Conjugate(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b);
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b);
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion RotationAxis(const Vector3& axis, float angle);
    // Expects a pure rotation in the upper-left 3×3 part; scale is not removed.
    static Quaternion RotationMatrix(const Matrix& m);
    // Roll about Z, then pitch about X, then yaw about Y.
    static Quaternion RotationYawPitchRoll(float yaw, float pitch, float roll);
    static Quaternion RotationEulerAngles(const Vector3& angles, RotationOrder order);
    // Along the shorter arc; the result is not normalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
};

}  // namespace zv
