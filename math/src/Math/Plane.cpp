/*
 * Planes satisfy Normal · p + D = 0, and DotCoord evaluates that sum for the inside tests. Points
 * with a negative sum are inside. The sum is a true distance for a unit normal, which Normalize
 * provides.
 */
#include "Math/Plane.h"

#include "Math/Matrix.h"

#include <type_traits>

namespace zv {

// Planes are handed around as the four floats a, b, c, d.
static_assert(sizeof(Plane) == 4 * sizeof(float), "Plane must be 4 packed floats");
static_assert(std::is_trivially_copyable<Plane>::value, "Plane must be trivially copyable");

// Solving the plane equation at point gives D; the normal keeps its given length.
Plane::Plane(const Vector3& point, const Vector3& normal) : Normal(normal), D(-Vector3::Dot(point, normal))
{
}

// D reads Normal, so Normal has to be initialized first. The points must not lie on one line.
Plane::Plane(const Vector3& p1, const Vector3& p2, const Vector3& p3)
    : Normal(Vector3::Normalize(Vector3::Cross(p2 - p1, p3 - p1))), D(-Vector3::Dot(p1, Normal))
{
}

void Plane::Normalize()
{
    const float inv = 1.0f / Normal.GetLength();
    Normal = Normal * inv;
    D *= inv;
}

// Tests the infinite line, not just the segment. For y = 2 and y running 0 to 4, t is -2 / 4 =
// -0.5, so the point is start + 0.5 · dir.
bool Plane::Intersects(const Vector3& start, const Vector3& end, Vector3* point) const
{
    const Vector3 dir = end - start;
    const float den = Vector3::Dot(Normal, dir);
    if (den == 0.0f) {
        return false;
    }
    if (point) {
        const float t = (Vector3::Dot(Normal, start) + D) / den;
        *point = start - dir * t;
    }
    return true;
}

void Plane::Transform(const Matrix& m)
{
    *this = Transform(*this, m);
}

bool Plane::CheckInside(const Vector3& point) const
{
    return DotCoord(*this, point) <= 0.0f;
}

// True once part of the sphere reaches inside; needs a unit normal.
bool Plane::CheckInside(const Vector3& center, float radius) const
{
    return DotCoord(*this, center) - radius < 0.0f;
}

void Plane::Print(const char* format, std::FILE* stream) const
{
    std::fprintf(stream ? stream : stdout, format ? format : "%f, %f, %f, %f\n", Normal.X, Normal.Y, Normal.Z, D);
}

Plane Plane::Normalize(const Plane& plane)
{
    Plane p = plane;
    p.Normalize();
    return p;
}

float Plane::DotCoord(const Plane& plane, const Vector3& point)
{
    return Vector3::Dot(plane.Normal, point) + plane.D;
}

// m must be invertible, and the result is not renormalized.
Plane Plane::Transform(const Plane& plane, const Matrix& m)
{
    // Planes transform by the inverse transpose of the point transform.
    const Matrix inv = Matrix::Inverse(m);
    const float a = plane.Normal.X;
    const float b = plane.Normal.Y;
    const float c = plane.Normal.Z;
    const float d = plane.D;
    return Plane(a * inv.m11 + b * inv.m12 + c * inv.m13 + d * inv.m14,
                 a * inv.m21 + b * inv.m22 + c * inv.m23 + d * inv.m24,
                 a * inv.m31 + b * inv.m32 + c * inv.m33 + d * inv.m34,
                 a * inv.m41 + b * inv.m42 + c * inv.m43 + d * inv.m44);
}

}  // namespace zv
