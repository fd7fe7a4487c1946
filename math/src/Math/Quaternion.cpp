/*
 * Represents rotations as X, Y, Z, W with W the cosine of the half angle, and converts them to and
 * from matrices, axis-angle pairs and Euler angles. Multiply(a, b) applies a first, matching the
 * matrix product order, and the Rotate members append a turn in that same sense. Conversions to
 * Euler angles pass through Matrix::RotationQuaternion, so both types share one extraction.
 */
#include "Math/Quaternion.h"

#include "Base/Assert.h"
#include "Math/Math.h"
#include "Math/Matrix.h"

#include <cmath>
#include <type_traits>

namespace zv {

// The C API reads and writes this type through a pointer to plain floats.
static_assert(sizeof(Quaternion) == 4 * sizeof(float), "Quaternion must be 4 packed floats");
static_assert(std::is_trivially_copyable<Quaternion>::value, "Quaternion must be trivially copyable");

const Quaternion Quaternion::Identity(0.0f, 0.0f, 0.0f, 1.0f);

Quaternion::Quaternion(const Vector3& axis, float angle)
{
    *this = RotationAxis(axis, angle);
}

float Quaternion::GetLength() const
{
    return std::sqrt(GetLengthSquared());
}

float Quaternion::GetLengthSquared() const
{
    return X * X + Y * Y + Z * Z + W * W;
}

// The length must not be zero, as its reciprocal scales the four components.
void Quaternion::Normalize()
{
    const float inv = 1.0f / GetLength();
    X *= inv;
    Y *= inv;
    Z *= inv;
    W *= inv;
}

void Quaternion::Multiply(const Quaternion& q)
{
    *this = Multiply(*this, q);
}

// Multiply(*this, b) written out for b = (s, 0, 0, c), with the zero terms dropped. The half angle
// is used because a quaternion acts twice on a vector. RotateY and RotateZ follow the same
// pattern.
void Quaternion::RotateX(float angle)
{
    const float s = std::sin(angle * 0.5f);
    const float c = std::cos(angle * 0.5f);
    *this = Quaternion(s * W + X * c, Y * c - s * Z, Z * c + s * Y, c * W - s * X);
}

void Quaternion::RotateY(float angle)
{
    const float s = std::sin(angle * 0.5f);
    const float c = std::cos(angle * 0.5f);
    *this = Quaternion(X * c + s * Z, s * W + Y * c, Z * c - s * X, c * W - s * Y);
}

void Quaternion::RotateZ(float angle)
{
    const float s = std::sin(angle * 0.5f);
    const float c = std::cos(angle * 0.5f);
    *this = Quaternion(X * c - s * Y, Y * c + s * X, s * W + Z * c, c * W - s * Z);
}

void Quaternion::RotateAxis(const Vector3& axis, float angle)
{
    *this = Multiply(*this, RotationAxis(axis, angle));
}

// Normalizes first because the matrix formula holds for unit quaternions.
Vector3 Quaternion::ToEulerAngles(RotationOrder order, bool* locked) const
{
    return Matrix::RotationQuaternion(Normalize(*this)).ToEulerAngles(order, locked);
}

// The vector part is the axis times sin of the half angle, so normalizing it yields the axis; a
// zero turn leaves no direction to recover. The angle lies in 0..2π: W = 0.7071 gives π/2.
void Quaternion::ToAxisAngle(Vector3* axis, float* angle) const
{
    const Quaternion n = Normalize(*this);
    if (axis) {
        *axis = Vector3::Normalize(n.X, n.Y, n.Z);
    }
    if (angle) {
        *angle = 2.0f * std::acos(n.W);
    }
}

bool Quaternion::IsNaNOrInf() const
{
    return Math::IsNaNOrInf(X) || Math::IsNaNOrInf(Y) || Math::IsNaNOrInf(Z) || Math::IsNaNOrInf(W);
}

void Quaternion::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout, format ? format : "%f, %f, %f, %f\n", X, Y, Z, W);
}

Quaternion Quaternion::Normalize(const Quaternion& q)
{
    Quaternion r = q;
    r.Normalize();
    return r;
}

Quaternion Quaternion::Conjugate(const Quaternion& q)
{
    return Quaternion(-q.X, -q.Y, -q.Z, q.W);
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
}

Quaternion Quaternion::Multiply(const Quaternion& a, const Quaternion& b)
{
    // The Hamilton product b·a, so that a applies first.
    return Quaternion(b.X * a.W + a.X * b.W + b.Y * a.Z - b.Z * a.Y,
                      b.Y * a.W + a.Y * b.W + b.Z * a.X - b.X * a.Z,
                      b.Z * a.W + a.Z * b.W + b.X * a.Y - b.Y * a.X,
                      b.W * a.W - (b.X * a.X + b.Y * a.Y + b.Z * a.Z));
}

// The conjugate divided by the squared length, so it also undoes a non-unit quaternion; for unit
// length it equals Conjugate.
Quaternion Quaternion::Inverse(const Quaternion& q)
{
    const float inv = 1.0f / q.GetLengthSquared();
    return Quaternion(-q.X * inv, -q.Y * inv, -q.Z * inv, q.W * inv);
}

Quaternion Quaternion::RotationAxis(const Vector3& axis, float angle)
{
    Vector3 n = axis;
    if (n.GetLengthSquared() != 1.0f) {
        n.Normalize();
    }
    const float s = std::sin(angle * 0.5f);
    const float c = std::cos(angle * 0.5f);
    return Quaternion(n.X * s, n.Y * s, n.Z * s, c);
}

// Expects a pure rotation. The branches choose a component that is large enough to divide by,
// since the others follow from sums or differences of mirrored elements divided by it. A half turn
// about X has diagonal 1, -1, -1 and trace -1, so the m11 branch gets r = √4 = 2 and X = 1.
Quaternion Quaternion::RotationMatrix(const Matrix& m)
{
    const float trace = m.m11 + m.m22 + m.m33;
    if (trace > 0.0f) {
        // For a unit quaternion 1 + trace is 4 · W², so r is 2W and half of it is W.
        const float r = std::sqrt(trace + 1.0f);
        const float k = 0.5f / r;
        return Quaternion((m.m23 - m.m32) * k, (m.m31 - m.m13) * k, (m.m12 - m.m21) * k, 0.5f * r);
    }
    if (m.m11 >= m.m22 && m.m11 >= m.m33) {
        const float r = std::sqrt(1.0f + m.m11 - m.m22 - m.m33);
        const float k = 0.5f / r;
        return Quaternion(0.5f * r, (m.m12 + m.m21) * k, (m.m13 + m.m31) * k, (m.m23 - m.m32) * k);
    }
    if (m.m22 > m.m33) {
        const float r = std::sqrt(1.0f + m.m22 - m.m11 - m.m33);
        const float k = 0.5f / r;
        return Quaternion((m.m21 + m.m12) * k, 0.5f * r, (m.m32 + m.m23) * k, (m.m31 - m.m13) * k);
    }
    const float r = std::sqrt(1.0f + m.m33 - m.m11 - m.m22);
    const float k = 0.5f / r;
    return Quaternion((m.m31 + m.m13) * k, (m.m32 + m.m23) * k, 0.5f * r, (m.m12 - m.m21) * k);
}

// The closed product of roll about Z, then pitch about X, then yaw about Y, which equals
// RotationEulerAngles with ZXY.
Quaternion Quaternion::RotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const float cy = std::cos(yaw * 0.5f);
    const float sy = std::sin(yaw * 0.5f);
    const float cp = std::cos(pitch * 0.5f);
    const float sp = std::sin(pitch * 0.5f);
    const float cr = std::cos(roll * 0.5f);
    const float sr = std::sin(roll * 0.5f);
    return Quaternion(cy * sp * cr + sy * cp * sr,
                      sy * cp * cr - cy * sp * sr,
                      cy * cp * sr - sy * sp * cr,
                      cy * cp * cr + sy * sp * sr);
}

// Applies the turns in the same sequence as Matrix::RotateEulerAngles, so the two must change
// together.
Quaternion Quaternion::RotationEulerAngles(const Vector3& angles, RotationOrder order)
{
    Quaternion q;
    switch (order) {
    case RotationOrder::XYZ:
        q.RotateX(angles.X);
        q.RotateY(angles.Y);
        q.RotateZ(angles.Z);
        break;
    case RotationOrder::YZX:
        q.RotateY(angles.Y);
        q.RotateZ(angles.Z);
        q.RotateX(angles.X);
        break;
    case RotationOrder::ZXY:
        q.RotateZ(angles.Z);
        q.RotateX(angles.X);
        q.RotateY(angles.Y);
        break;
    default:
        ZV_ASSERT(0);
        break;
    }
    return q;
}

// Weights for unit inputs are sines of the partial angles over the sine of the whole: with θ = 60°
// and t = 0.5, both are 0.5 / 0.866 = 0.577.
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    const float d = Dot(a, b);
    // The absolute value measures the shorter arc, because q and -q describe the same rotation.
    const float m = std::fabs(d);
    float wa;
    float wb;
    if (m > 0.999999f) {
        // Nearly the same rotation: sin θ is too small to divide by.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(m);
        const float k = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - t) * theta) * k;
        wb = std::sin(t * theta) * k;
    }
    // Flips b to the side of a, which makes the blend follow the shorter arc measured by m. At t =
    // 1 the result is then -b, the same rotation as b.
    if (d < 0.0f) {
        wb = -wb;
    }
    return Quaternion(wa * a.X + wb * b.X, wa * a.Y + wb * b.Y, wa * a.Z + wb * b.Z, wa * a.W + wb * b.W);
}

}  // namespace zv
