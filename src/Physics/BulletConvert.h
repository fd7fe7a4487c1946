#pragma once

#include "Math/Matrix.h"
#include "Math/Vector3.h"

#include <btBulletDynamicsCommon.h>

namespace zv::Physics::detail {

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.X, v.Y, v.Z); }
inline Vector3 FromBullet(const btVector3& v) { return Vector3(v.getX(), v.getY(), v.getZ()); }

// The engine's row-major matrix, translation in the fourth row, has the
// element order of an OpenGL matrix.
inline btTransform ToBullet(const Matrix& m)
{
    btTransform transform;
    transform.setFromOpenGLMatrix(&m.m11);
    return transform;
}

inline Matrix FromBullet(const btTransform& transform)
{
    Matrix m;
    transform.getOpenGLMatrix(&m.m11);
    return m;
}

}  // namespace zv::Physics::detail
