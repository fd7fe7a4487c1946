/*
 * Builds, combines and takes apart 4×4 matrices for row vectors: a point multiplies from the left,
 * translation sits in m41..m43, and the left factor of a product applies first. The member
 * operations Translate, Rotate and Scale append to the current matrix, as if multiplied on the
 * right, while the static builders return a fresh one. Euler angles go in through
 * RotateEulerAngles and come back through ToEulerAngles under the same RotationOrder.
 * DecomposeMatrices splits a transform by its row lengths, and Decompose turns that output into
 * vectors and a quaternion. Angles are in radians.
 */
#include "Math/Matrix.h"

#include "Base/Assert.h"
#include "Math/Math.h"
#include "Math/Plane.h"
#include "Math/SQTTransform.h"

#include <cmath>
#include <type_traits>

namespace zv {

// The C API reads and writes this type through a pointer to plain floats.
static_assert(sizeof(Matrix) == 16 * sizeof(float), "Matrix must be 16 packed floats");
static_assert(std::is_trivially_copyable<Matrix>::value, "Matrix must be trivially copyable");

// A default-constructed matrix is the identity; Translation, Scaling and RotationEulerAngles rely
// on this and fill in just what differs.
const Matrix Matrix::Identity;

namespace {

// One Euler order's view of the rotation matrix for ToEulerAngles. With the
// test element e = ±sin of the middle rotation: first = -asin(e),
// second = asin(secondNum / cos first), turned into π - second when fixUp
// is negative, third = atan2(thirdY, thirdX).
// Element indices are 0..15 in row order.
struct EulerLayout
{
    int test;
    int secondNum;
    int thirdY;
    int thirdX;
    // Equals cos first · cos second. Since cos first is not negative, its sign tells whether the
    // second angle lies beyond ±90°.
    int fixUp;
    int lockedY;      // third angle when locked: atan2(-lockedY, lockedX)
    int lockedX;
    int firstAxis;    // component of the result (0 X, 1 Y, 2 Z)
    int secondAxis;
    int thirdAxis;
};

// Indexed by the RotationOrder value cast to int, so the rows must stay in enumerator order. An
// element index is (row - 1) · 4 + (column - 1): m23 is 4 + 2 = 6.
const EulerLayout kEulerLayouts[] = {
    // XYZ: Y = -asin(m13), X = asin(m23 / cos Y), Z = atan2(m12, m11)
    {2, 6, 1, 0, 10, 4, 5, 1, 0, 2},
    // YZX: Z = -asin(m21), Y = asin(m31 / cos Z), X = atan2(m23, m22)
    {4, 8, 6, 5, 0, 9, 10, 2, 1, 0},
    // ZXY: X = -asin(m32), Z = asin(m12 / cos X), Y = atan2(m31, m33)
    {9, 1, 8, 10, 5, 2, 0, 0, 2, 1},
};

// The shared bodies of the products: calls between exported functions are
// not inlined in position-independent builds.
inline Matrix MultiplyMatrices(const Matrix& a, const Matrix& b)
{
    // Every element is read before the result reaches the caller, so a or b may be the matrix that
    // is assigned to afterwards, as in operator*=.
    return Matrix(a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31 + a.m14 * b.m41,
                  a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32 + a.m14 * b.m42,
                  a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33 + a.m14 * b.m43,
                  a.m11 * b.m14 + a.m12 * b.m24 + a.m13 * b.m34 + a.m14 * b.m44,

                  a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31 + a.m24 * b.m41,
                  a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32 + a.m24 * b.m42,
                  a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33 + a.m24 * b.m43,
                  a.m21 * b.m14 + a.m22 * b.m24 + a.m23 * b.m34 + a.m24 * b.m44,

                  a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31 + a.m34 * b.m41,
                  a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32 + a.m34 * b.m42,
                  a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33 + a.m34 * b.m43,
                  a.m31 * b.m14 + a.m32 * b.m24 + a.m33 * b.m34 + a.m34 * b.m44,

                  a.m41 * b.m11 + a.m42 * b.m21 + a.m43 * b.m31 + a.m44 * b.m41,
                  a.m41 * b.m12 + a.m42 * b.m22 + a.m43 * b.m32 + a.m44 * b.m42,
                  a.m41 * b.m13 + a.m42 * b.m23 + a.m43 * b.m33 + a.m44 * b.m43,
                  a.m41 * b.m14 + a.m42 * b.m24 + a.m43 * b.m34 + a.m44 * b.m44);
}

inline Matrix MultiplyElements(const Matrix& m, float s)
{
    return Matrix(m.m11 * s, m.m12 * s, m.m13 * s, m.m14 * s,
                  m.m21 * s, m.m22 * s, m.m23 * s, m.m24 * s,
                  m.m31 * s, m.m32 * s, m.m33 * s, m.m34 * s,
                  m.m41 * s, m.m42 * s, m.m43 * s, m.m44 * s);
}

// asin(0.9999) is about 89.2°, so a middle rotation within roughly 0.8° of a right angle counts as
// locked.
constexpr float kLockThreshold = 0.9999f;
// Reported for a locked middle rotation: 1.5708, a little above π/2,
// which rebuilds the rotation within 4e-6.
constexpr float kLockedAngle = 1.5708f;
constexpr float kPi = 3.1415927f;

}  // namespace

// The order matters: scaling first keeps the scale on the object's own axes, and translating last
// keeps the offset from being scaled or rotated.
Matrix::Matrix(const SQTTransform& transform) : Matrix()
{
    Scale(transform.Scale);
    RotateQuaternion(transform.Rotation);
    Translate(transform.Translation);
}

void Matrix::Set(float e11, float e12, float e13, float e14,
                 float e21, float e22, float e23, float e24,
                 float e31, float e32, float e33, float e34,
                 float e41, float e42, float e43, float e44)
{
    *this = Matrix(e11, e12, e13, e14, e21, e22, e23, e24, e31, e32, e33, e34, e41, e42, e43, e44);
}

// Adding to the bottom row equals a product with a translation matrix as long as the fourth column
// is 0, 0, 0, 1. With a projection in the matrix the full product would change the other rows too.
void Matrix::Translate(float x, float y, float z)
{
    m41 += x;
    m42 += y;
    m43 += z;
}

void Matrix::Translate(const Vector3& v)
{
    Translate(v.X, v.Y, v.Z);
}

// Same result as multiplying by RotationX(angle) on the right, which mixes the second and third
// columns and leaves the others alone. The bottom row takes part, so an existing translation turns
// too: (0, 1, 0) at 90° becomes (0, 0, 1).
void Matrix::RotateX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float* rows[4][2] = {{&m12, &m13}, {&m22, &m23}, {&m32, &m33}, {&m42, &m43}};
    for (auto& row : rows) {
        // Both old values are copied first, because the second assignment still needs the one that
        // the first overwrites.
        const float a = *row[0];
        const float b = *row[1];
        *row[0] = a * c - b * s;
        *row[1] = a * s + b * c;
    }
}

// The signs are mirrored against RotateX and RotateZ because the columns are listed as x, z rather
// than in the cyclic order z, x.
void Matrix::RotateY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float* rows[4][2] = {{&m11, &m13}, {&m21, &m23}, {&m31, &m33}, {&m41, &m43}};
    for (auto& row : rows) {
        const float a = *row[0];
        const float b = *row[1];
        *row[0] = a * c + b * s;
        *row[1] = -a * s + b * c;
    }
}

void Matrix::RotateZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float* rows[4][2] = {{&m11, &m12}, {&m21, &m22}, {&m31, &m32}, {&m41, &m42}};
    for (auto& row : rows) {
        const float a = *row[0];
        const float b = *row[1];
        *row[0] = a * c - b * s;
        *row[1] = a * s + b * c;
    }
}

// The order's name gives the sequence in which the turns are applied, while x, y and z stay tied
// to their own axes. XYZ therefore equals this × RotationX × RotationY × RotationZ.
void Matrix::RotateEulerAngles(float x, float y, float z, RotationOrder order)
{
    switch (order) {
    case RotationOrder::XYZ:
        RotateX(x);
        RotateY(y);
        RotateZ(z);
        break;
    case RotationOrder::YZX:
        RotateY(y);
        RotateZ(z);
        RotateX(x);
        break;
    case RotationOrder::ZXY:
        RotateZ(z);
        RotateX(x);
        RotateY(y);
        break;
    default:
        // Past the assert, an unknown order leaves the matrix unrotated.
        ZV_ASSERT(0);
        break;
    }
}

void Matrix::RotateEulerAngles(const Vector3& angles, RotationOrder order)
{
    RotateEulerAngles(angles.X, angles.Y, angles.Z, order);
}

namespace {

// this = this × r for a 3×3 rotation r, applied to the first three columns
// of every row.
void MultiplyRows3x3(Matrix& m, const Matrix& r)
{
    // The fourth row is included so that translation turns with the axes; the fourth column is
    // left out because r would not change it.
    float* rows[4][3] = {{&m.m11, &m.m12, &m.m13},
                         {&m.m21, &m.m22, &m.m23},
                         {&m.m31, &m.m32, &m.m33},
                         {&m.m41, &m.m42, &m.m43}};
    for (auto& row : rows) {
        const float a = *row[0];
        const float b = *row[1];
        const float c = *row[2];
        *row[0] = a * r.m11 + b * r.m21 + c * r.m31;
        *row[1] = a * r.m12 + b * r.m22 + c * r.m32;
        *row[2] = a * r.m13 + b * r.m23 + c * r.m33;
    }
}

}  // namespace

void Matrix::RotateAxis(const Vector3& axis, float angle)
{
    MultiplyRows3x3(*this, RotationAxis(axis, angle));
}

void Matrix::RotateQuaternion(const Quaternion& q)
{
    MultiplyRows3x3(*this, RotationQuaternion(q));
}

// Scales columns, which is a product with a scaling matrix on the right. The bottom row is
// affected as well: a translation of 10 along X with x = 2 becomes 20.
void Matrix::Scale(float x, float y, float z)
{
    m11 *= x; m12 *= y; m13 *= z;
    m21 *= x; m22 *= y; m23 *= z;
    m31 *= x; m32 *= y; m33 *= z;
    m41 *= x; m42 *= y; m43 *= z;
}

void Matrix::Scale(const Vector3& v)
{
    Scale(v.X, v.Y, v.Z);
}

void Matrix::Scale(float s)
{
    Scale(s, s, s);
}

void Matrix::Inverse()
{
    *this = Inverse(*this);
}

// The static form fills a separate matrix before the assignment, so no element is overwritten
// while its mirror is still needed.
void Matrix::Transpose()
{
    *this = Transpose(*this);
}

Matrix& Matrix::operator*=(const Matrix& m)
{
    *this = MultiplyMatrices(*this, m);
    return *this;
}

// Any out-pointer may be null. The split assumes scale, then rotation, then translation, the order
// used by the SQTTransform constructor.
void Matrix::Decompose(Vector3* scale, Quaternion* rotation, Vector3* translation) const
{
    Matrix scaleMatrix;
    Matrix rotationMatrix;
    // Translation is passed as null because it can be read straight from the bottom row below.
    DecomposeMatrices(&scaleMatrix, &rotationMatrix, nullptr);
    if (scale) {
        *scale = Vector3(scaleMatrix.m11, scaleMatrix.m22, scaleMatrix.m33);
    }
    if (rotation) {
        *rotation = Quaternion::RotationMatrix(rotationMatrix);
    }
    if (translation) {
        *translation = Vector3(m41, m42, m43);
    }
}

// In scale × rotation each row is a unit rotation row times one scale factor, so the row length
// recovers the factor: (0, 3, 0) gives 3 and (0, 1, 0). Lengths are not negative, so a mirroring
// stays in the rotation rows instead of showing up as a negative scale.
void Matrix::DecomposeMatrices(Matrix* scale, Matrix* rotation, Matrix* translation) const
{
    if (translation) {
        *translation = Translation(m41, m42, m43);
    }
    const Vector3 rows[3] = {Vector3(m11, m12, m13), Vector3(m21, m22, m23), Vector3(m31, m32, m33)};
    const float lengths[3] = {rows[0].GetLength(), rows[1].GetLength(), rows[2].GetLength()};
    if (scale) {
        *scale = Scaling(lengths[0], lengths[1], lengths[2]);
    }
    if (rotation) {
        Vector3 unit[3];
        for (int r = 0; r < 3; ++r) {
            // A zero scale axis leaves a zero row rather than NaNs.
            unit[r] = lengths[r] != 0.0f ? rows[r] * (1.0f / lengths[r]) : Vector3::Zero;
        }
        *rotation = Matrix(unit[0].X, unit[0].Y, unit[0].Z, 0.0f,
                           unit[1].X, unit[1].Y, unit[1].Z, 0.0f,
                           unit[2].X, unit[2].Y, unit[2].Z, 0.0f,
                           0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Reads the angles straight from the elements, so the upper 3×3 part has to be a pure rotation;
// take scale out with DecomposeMatrices first. The optional locked flag tells the caller that the
// second angle was fixed at 0 and the third carries the combined turn.
Vector3 Matrix::ToEulerAngles(RotationOrder order, bool* locked) const
{
    const int index = static_cast<int>(order);
    // Guards the table lookup below, which has three rows.
    if (index < 0 || index > 2) {
        ZV_ASSERT(0);
        return Vector3::Zero;
    }
    const EulerLayout& layout = kEulerLayouts[index];
    // A flat copy in row order lets the layout's indices pick elements without a separate branch
    // per order.
    const float e[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};

    const float test = e[layout.test];
    bool isLocked = test > kLockThreshold || test < -kLockThreshold;
    float angles[3] = {0.0f, 0.0f, 0.0f};
    if (!isLocked) {
        const float first = -std::asin(test);
        // A NaN element passes neither threshold comparison above, so it is caught here and takes
        // the locked path.
        if (Math::IsNaN(first)) {
            isLocked = true;
        } else {
            // asin(secondNum / cos first) in a form that stays exact where
            // the quotient nears ±1: there asin magnifies rounding a
            // thousandfold, and rounding past ±1 would give NaN.
            // |fixUp| = cos second · cos first, so this is the same angle.
            const float second = std::atan2(e[layout.secondNum], std::fabs(e[layout.fixUp]));
            angles[layout.firstAxis] = first;
            // The arctangent of a non-negative second argument stays within ±π/2, so the other
            // half turn is restored here. A turn of 150° gives 30° first, then 180° - 30° = 150°;
            // -150° comes back as the equivalent 210°.
            angles[layout.secondAxis] = e[layout.fixUp] < 0.0f ? kPi - second : second;
            angles[layout.thirdAxis] = std::atan2(e[layout.thirdY], e[layout.thirdX]);
        }
    }
    if (isLocked) {
        // With the middle rotation at ±90° the other two turn about the
        // same axis: the third angle takes their combined turn, the second 0.
        angles[layout.firstAxis] = test < 0.0f ? kLockedAngle : -kLockedAngle;
        angles[layout.secondAxis] = 0.0f;
        angles[layout.thirdAxis] = std::atan2(-e[layout.lockedY], e[layout.lockedX]);
    }
    if (locked) {
        *locked = isLocked;
    }
    return Vector3(angles[0], angles[1], angles[2]);
}

// Drops translation and resets the fourth column, but keeps whatever scale is in the 3×3 part;
// DecomposeMatrices gives unit rows instead.
Matrix Matrix::GetRotationMatrix() const
{
    return Matrix(m11, m12, m13, 0.0f,
                  m21, m22, m23, 0.0f,
                  m31, m32, m33, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

bool Matrix::IsNaNOrInf() const
{
    const float e[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
    for (float value : e) {
        if (Math::IsNaNOrInf(value)) {
            return true;
        }
    }
    return false;
}

// A null stream means stdout and a null format means the built-in four-row layout. A custom format
// receives sixteen values promoted to double, in row order.
void Matrix::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout,
                 format ? format
                        : "%f, %f, %f, %f,\n%f, %f, %f, %f,\n%f, %f, %f, %f,\n%f, %f, %f, %f\n",
                 m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

Matrix Matrix::Multiply(const Matrix& a, const Matrix& b)
{
    return MultiplyMatrices(a, b);
}

Matrix Matrix::Translation(float x, float y, float z)
{
    Matrix m;
    m.m41 = x;
    m.m42 = y;
    m.m43 = z;
    return m;
}

Matrix Matrix::Translation(const Vector3& v)
{
    return Translation(v.X, v.Y, v.Z);
}

// The rows are the images of the axes: (0, 1, 0) maps to (0, c, s), which is (0, 0, 1) at 90°.
Matrix Matrix::RotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix(1.0f, 0.0f, 0.0f, 0.0f,
                  0.0f, c, s, 0.0f,
                  0.0f, -s, c, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix Matrix::RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix(c, 0.0f, -s, 0.0f,
                  0.0f, 1.0f, 0.0f, 0.0f,
                  s, 0.0f, c, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix Matrix::RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix(c, s, 0.0f, 0.0f,
                  -s, c, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

// The formula holds for a unit axis, so other lengths are normalized first; a squared length of
// exactly 1 skips that work and its rounding. With axis (0, 0, 1) the terms reduce to
// RotationZ(angle).
Matrix Matrix::RotationAxis(const Vector3& axis, float angle)
{
    Vector3 n = axis;
    if (n.GetLengthSquared() != 1.0f) {
        n.Normalize();
    }
    const float x = n.X;
    const float y = n.Y;
    const float z = n.Z;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return Matrix(x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0.0f,
                  x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0.0f,
                  x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

// Expects a unit quaternion, since the diagonal uses 1 in place of the squared length. For 90°
// about Z, Z and W are both 0.7071, giving m11 = 1 - 2 · 0.5 = 0 and m12 = 2 · 0.5 = 1, as in
// RotationZ.
Matrix Matrix::RotationQuaternion(const Quaternion& q)
{
    const float xx = q.X * q.X;
    const float yy = q.Y * q.Y;
    const float zz = q.Z * q.Z;
    const float xy = q.X * q.Y;
    const float yz = q.Y * q.Z;
    const float zx = q.Z * q.X;
    const float xw = q.X * q.W;
    const float yw = q.Y * q.W;
    const float zw = q.Z * q.W;
    return Matrix(1.0f - 2.0f * (yy + zz), 2.0f * (xy + zw), 2.0f * (zx - yw), 0.0f,
                  2.0f * (xy - zw), 1.0f - 2.0f * (zz + xx), 2.0f * (yz + xw), 0.0f,
                  2.0f * (zx + yw), 2.0f * (yz - xw), 1.0f - 2.0f * (yy + xx), 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix Matrix::RotationEulerAngles(float x, float y, float z, RotationOrder order)
{
    Matrix m;
    m.RotateEulerAngles(x, y, z, order);
    return m;
}

Matrix Matrix::RotationEulerAngles(const Vector3& angles, RotationOrder order)
{
    return RotationEulerAngles(angles.X, angles.Y, angles.Z, order);
}

// Equivalent to the ZXY order with roll about Z first, then pitch about X, then yaw about Y.
Matrix Matrix::RotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return RotationQuaternion(Quaternion::RotationYawPitchRoll(yaw, pitch, roll));
}

Matrix Matrix::Scaling(float x, float y, float z)
{
    Matrix m;
    m.m11 = x;
    m.m22 = y;
    m.m33 = z;
    return m;
}

Matrix Matrix::Scaling(const Vector3& v)
{
    return Scaling(v.X, v.Y, v.Z);
}

Matrix Matrix::Scaling(float s)
{
    return Scaling(s, s, s);
}

Matrix Matrix::Transpose(const Matrix& m)
{
    return Matrix(m.m11, m.m21, m.m31, m.m41,
                  m.m12, m.m22, m.m32, m.m42,
                  m.m13, m.m23, m.m33, m.m43,
                  m.m14, m.m24, m.m34, m.m44);
}

// The plane is normalized first because subtracting twice the normal's component mirrors correctly
// just for a unit normal. For the plane y = 2 (normal (0, 1, 0), D = -2), m22 is -1 and m42 is 4,
// so y = 5 maps to -1.
Matrix Matrix::Reflection(const Plane& plane)
{
    const Plane p = Plane::Normalize(plane);
    const float a = p.Normal.X;
    const float b = p.Normal.Y;
    const float c = p.Normal.Z;
    const float d = p.D;
    return Matrix(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0.0f,
                  -2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, 0.0f,
                  -2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, 0.0f,
                  -2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1.0f);
}

namespace {

// View matrix from the camera's unit forward axis z.
Matrix LookAtFromForward(const Vector3& eye, const Vector3& z, const Vector3& up)
{
    // An up vector parallel to z makes this cross product zero and leaves no side axis, so callers
    // must keep the two apart.
    const Vector3 x = Vector3::Normalize(Vector3::Cross(up, z));
    // z and x are already unit length and perpendicular, so this product needs no normalizing.
    const Vector3 y = Vector3::Cross(z, x);
    // The axes go into the columns, which inverts the camera's rotation; the negated dot products
    // in the bottom row then bring eye to the origin.
    return Matrix(x.X, y.X, z.X, 0.0f,
                  x.Y, y.Y, z.Y, 0.0f,
                  x.Z, y.Z, z.Z, 0.0f,
                  -Vector3::Dot(x, eye), -Vector3::Dot(y, eye), -Vector3::Dot(z, eye), 1.0f);
}

}  // namespace

// Forward runs from eye to target, so points ahead get positive view z. The two points must differ
// to give a direction.
Matrix Matrix::LookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    return LookAtFromForward(eye, Vector3::Normalize(target - eye), up);
}

// The z axis points from target back to eye, so points ahead get negative view z; PerspectiveFovRH
// and OrthoRH expect that sign.
Matrix Matrix::LookAtRH(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    return LookAtFromForward(eye, Vector3::Normalize(eye - target), up);
}

// fovY is the full vertical angle, hence the half in the tangent; 90° gives ys = 1. The 1 in m34
// copies view z into w for the later divide. Depth runs from 0 to 1: with nearZ 1 and farZ 101,
// m33 is 1.01 and m43 is -1.01, so z = 1 gives 0 and z = 101 gives 101 / 101 = 1. nearZ and farZ
// must differ.
Matrix Matrix::PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ)
{
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    const float xs = ys / aspect;
    return Matrix(xs, 0.0f, 0.0f, 0.0f,
                  0.0f, ys, 0.0f, 0.0f,
                  0.0f, 0.0f, farZ / (farZ - nearZ), 1.0f,
                  0.0f, 0.0f, -nearZ * farZ / (farZ - nearZ), 0.0f);
}

// View z is negative ahead of the camera, so m34 is -1 to keep w positive, and z = -nearZ still
// maps to depth 0 and z = -farZ to 1.
Matrix Matrix::PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ)
{
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    const float xs = ys / aspect;
    return Matrix(xs, 0.0f, 0.0f, 0.0f,
                  0.0f, ys, 0.0f, 0.0f,
                  0.0f, 0.0f, farZ / (nearZ - farZ), -1.0f,
                  0.0f, 0.0f, nearZ * farZ / (nearZ - farZ), 0.0f);
}

// w stays 1, so size does not change with distance. The view is centred: with width 800, x = 400
// maps to 1. Depth is (z - nearZ) / (farZ - nearZ).
Matrix Matrix::OrthoLH(float width, float height, float nearZ, float farZ)
{
    return Matrix(2.0f / width, 0.0f, 0.0f, 0.0f,
                  0.0f, 2.0f / height, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f / (farZ - nearZ), 0.0f,
                  0.0f, 0.0f, nearZ / (nearZ - farZ), 1.0f);
}

// Only the sign of the z factor differs from OrthoLH, so that z = -nearZ maps to 0 and z = -farZ
// to 1.
Matrix Matrix::OrthoRH(float width, float height, float nearZ, float farZ)
{
    return Matrix(2.0f / width, 0.0f, 0.0f, 0.0f,
                  0.0f, 2.0f / height, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f / (nearZ - farZ), 0.0f,
                  0.0f, 0.0f, nearZ / (nearZ - farZ), 1.0f);
}

// Puts the origin in the top left corner with y pointing down: x from 0 to width maps to -1..1,
// and y from 0 to height maps to 1..-1. The negative m22 and the -1, 1 offsets work together for
// this.
Matrix Matrix::Ortho2DLH(float width, float height, float nearZ, float farZ)
{
    return Matrix(2.0f / width, 0.0f, 0.0f, 0.0f,
                  0.0f, -2.0f / height, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f / (farZ - nearZ), 0.0f,
                  -1.0f, 1.0f, nearZ / (nearZ - farZ), 1.0f);
}

Matrix Matrix::Ortho2DRH(float width, float height, float nearZ, float farZ)
{
    return Matrix(2.0f / width, 0.0f, 0.0f, 0.0f,
                  0.0f, -2.0f / height, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f / (nearZ - farZ), 0.0f,
                  -1.0f, 1.0f, nearZ / (nearZ - farZ), 1.0f);
}

// Scaling is about the origin, while rotation is about rotationCenter, which is moved to the
// origin and back around the turn. With centre (1, 0, 0) and 90° about Z, the point (2, 0, 0) goes
// to (1, 0, 0), then (0, 1, 0), then (1, 1, 0) before the translation.
Matrix Matrix::AffineTransformation(const Vector3& scaling, const Vector3& rotationCenter,
                                    const Quaternion& rotation, const Vector3& translation)
{
    Matrix m = Scaling(scaling);
    m.Translate(-rotationCenter);
    m.RotateQuaternion(rotation);
    m.Translate(rotationCenter);
    m.Translate(translation);
    return m;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    return MultiplyMatrices(a, b);
}

// Multiplies all sixteen elements, m44 included, unlike the member Scale(s), which leaves the
// fourth column alone.
Matrix operator*(const Matrix& m, float s)
{
    return MultiplyElements(m, s);
}

// Exact comparison without a tolerance: 0 and -0 are equal, and a matrix holding NaN does not
// equal itself.
bool operator==(const Matrix& a, const Matrix& b)
{
    return a.m11 == b.m11 && a.m12 == b.m12 && a.m13 == b.m13 && a.m14 == b.m14 &&
           a.m21 == b.m21 && a.m22 == b.m22 && a.m23 == b.m23 && a.m24 == b.m24 &&
           a.m31 == b.m31 && a.m32 == b.m32 && a.m33 == b.m33 && a.m34 == b.m34 &&
           a.m41 == b.m41 && a.m42 == b.m42 && a.m43 == b.m43 && a.m44 == b.m44;
}

bool operator!=(const Matrix& a, const Matrix& b)
{
    return !(a == b);
}

}  // namespace zv
