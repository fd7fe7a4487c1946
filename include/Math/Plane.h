#pragma once

#include "Math/Vector3.h"

#include <cstdio>

namespace zv {

class Matrix;

// Points p with Normal·p + D = 0; the normal side is positive. The normal
// is kept as given, not normalised.
class Plane
{
public:
    Vector3 Normal;
    float D;

    Plane() : Normal(), D(0.0f) {}
    Plane(float a, float b, float c, float d) : Normal(a, b, c), D(d) {}
    Plane(const Vector3& normal, float d) : Normal(normal), D(d) {}
    Plane(const Vector3& point, const Vector3& normal);
    // Normal of the winding p1 → p2 → p3, normalised.
    Plane(const Vector3& p1, const Vector3& p2, const Vector3& p3);

    void Normalize();
    // Intersection with the unbounded line through start and end; false
    // when the line is parallel, point is then left untouched.
    bool Intersects(const Vector3& start, const Vector3& end, Vector3* point) const;
    void Transform(const Matrix& m);
    bool CheckInside(const Vector3& point) const;
    bool CheckInside(const Vector3& center, float radius) const;
    void Print(const char* format = nullptr, std::FILE* stream = nullptr) const;

    static Plane Normalize(const Plane& plane);
    static float DotCoord(const Plane& plane, const Vector3& point);
    // Points transformed by v × m stay on the transformed plane.
    static Plane Transform(const Plane& plane, const Matrix& m);
};

}  // namespace zv
