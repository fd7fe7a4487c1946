#pragma once

#include "Math/MatrixInverse.h"
#include "Math/Quaternion.h"
#include "Math/RotationOrder.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <cstdio>

namespace zv {

class Plane;
class SQTTransform;

// 4×4 float matrix in row-major order for row vectors: a point is
// transformed as (x, y, z, 1) × M, so in A × B the transform A applies
// first and the translation sits in the fourth row.
class Matrix
{
public:
    float m11, m12, m13, m14;
    float m21, m22, m23, m24;
    float m31, m32, m33, m34;
    float m41, m42, m43, m44;

    static const Matrix Identity;

    Matrix()
        : m11(1.0f), m12(0.0f), m13(0.0f), m14(0.0f),
          m21(0.0f), m22(1.0f), m23(0.0f), m24(0.0f),
          m31(0.0f), m32(0.0f), m33(1.0f), m34(0.0f),
          m41(0.0f), m42(0.0f), m43(0.0f), m44(1.0f)
    {
    }
    Matrix(float e11, float e12, float e13, float e14,
           float e21, float e22, float e23, float e24,
           float e31, float e32, float e33, float e34,
           float e41, float e42, float e43, float e44)
        : m11(e11), m12(e12), m13(e13), m14(e14),
          m21(e21), m22(e22), m23(e23), m24(e24),
          m31(e31), m32(e32), m33(e33), m34(e34),
          m41(e41), m42(e42), m43(e43), m44(e44)
    {
    }
    Matrix(const Vector4& row1, const Vector4& row2, const Vector4& row3, const Vector4& row4)
        : Matrix(row1.X, row1.Y, row1.Z, row1.W,
                 row2.X, row2.Y, row2.Z, row2.W,
                 row3.X, row3.Y, row3.Z, row3.W,
                 row4.X, row4.Y, row4.Z, row4.W)
    {
    }
    // S × R × T.
    explicit Matrix(const SQTTransform& transform);

    void Set(float e11, float e12, float e13, float e14,
             float e21, float e22, float e23, float e24,
             float e31, float e32, float e33, float e34,
             float e41, float e42, float e43, float e44);

    // Views of the rows; the layout is three packed floats, like Vector3.
    const Vector3& GetRight() const { return *reinterpret_cast<const Vector3*>(&m11); }
    const Vector3& GetUp() const { return *reinterpret_cast<const Vector3*>(&m21); }
    const Vector3& GetFront() const { return *reinterpret_cast<const Vector3*>(&m31); }
    const Vector3& GetPosition() const { return *reinterpret_cast<const Vector3*>(&m41); }

    // The in-place operations multiply on the right: the new transform
    // applies after the existing one.
    void Translate(float x, float y, float z);
    void Translate(const Vector3& v);
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    void RotateEulerAngles(float x, float y, float z, RotationOrder order);
    void RotateEulerAngles(const Vector3& angles, RotationOrder order);
    void RotateAxis(const Vector3& axis, float angle);
    void RotateQuaternion(const Quaternion& q);
    void Scale(float x, float y, float z);
    void Scale(const Vector3& v);
    void Scale(float s);
    void Inverse();
    void Transpose();
    Matrix& operator*=(const Matrix& m);

    // Each out pointer may be null. Mirroring is not detected.
    void Decompose(Vector3* scale, Quaternion* rotation, Vector3* translation) const;
    void DecomposeMatrices(Matrix* scale, Matrix* rotation, Matrix* translation) const;

    // Angles (X, Y, Z) in radians whatever the order; locked, when given,
    // tells whether the rotation was found gimbal-locked.
    Vector3 ToEulerAngles(RotationOrder order, bool* locked = nullptr) const;

    Matrix GetRotationMatrix() const;
    bool IsNaNOrInf() const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    static Matrix Multiply(const Matrix& a, const Matrix& b);
    static Matrix Translation(float x, float y, float z);
    static Matrix Translation(const Vector3& v);
    static Matrix RotationX(float angle);
    static Matrix RotationY(float angle);
    static Matrix RotationZ(float angle);
    static Matrix RotationAxis(const Vector3& axis, float angle);
    static Matrix RotationQuaternion(const Quaternion& q);
    static Matrix RotationEulerAngles(float x, float y, float z, RotationOrder order);
    static Matrix RotationEulerAngles(const Vector3& angles, RotationOrder order);
    static Matrix RotationYawPitchRoll(float yaw, float pitch, float roll);
    static Matrix Scaling(float x, float y, float z);
    static Matrix Scaling(const Vector3& v);
    static Matrix Scaling(float s);
    // A singular matrix gives the identity.
    static Matrix Inverse(const Matrix& m);
    static Matrix Transpose(const Matrix& m);
    static Matrix Reflection(const Plane& plane);

    static Matrix LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up);
    static Matrix LookAtRH(const Vector3& eye, const Vector3& target, const Vector3& up);
    static Matrix PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ);
    static Matrix PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ);
    static Matrix OrthoLH(float width, float height, float nearZ, float farZ);
    static Matrix OrthoRH(float width, float height, float nearZ, float farZ);
    // Pixel projections: (0, 0) is the top-left corner, y grows downward.
    static Matrix Ortho2DLH(float width, float height, float nearZ, float farZ);
    static Matrix Ortho2DRH(float width, float height, float nearZ, float farZ);

    static Matrix AffineTransformation(const Vector3& scaling, const Vector3& rotationCenter,
                                       const Quaternion& rotation, const Vector3& translation);
};

Matrix operator*(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& m, float s);
bool operator==(const Matrix& a, const Matrix& b);
bool operator!=(const Matrix& a, const Matrix& b);

// Inline, so that callers that invert many matrices keep them in registers.
inline Matrix Matrix::Inverse(const Matrix& m)
{
    Matrix result;
    if (!detail::InvertMatrixElements(&m.m11, &result.m11)) {
        return Identity;
    }
    return result;
}

}  // namespace zv
