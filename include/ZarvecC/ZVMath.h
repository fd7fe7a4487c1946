/* ZarvecC math values: the exact layouts of the engine's vectors, matrices
 * and quaternions, shared by the math families (ZVVector2.h, ZVVector3.h,
 * ZVVector4.h, ZVMatrix.h, ZVQuaternion.h). The math functions need no
 * engine and work before initialisation and after termination; every
 * pointer is tested, and a null one returns ZV_ERR_ARGUMENT with nothing
 * written. Angles are radians; a rotation order is 0 XYZ, 1 YZX, 2 ZXY. */
#ifndef ZARVECC_ZVMATH_H
#define ZARVECC_ZVMATH_H

#include <ZarvecC/ZVBase.h>

typedef struct ZVVector2 { float X, Y; } ZVVector2;
typedef struct ZVVector3 { float X, Y, Z; } ZVVector3;
typedef struct ZVVector4 { float X, Y, Z, W; } ZVVector4;
typedef struct ZVQuaternion { float X, Y, Z, W; } ZVQuaternion;
typedef struct ZVMatrix
{
    float m11, m12, m13, m14;
    float m21, m22, m23, m24;
    float m31, m32, m33, m34;
    float m41, m42, m43, m44;
} ZVMatrix;

#endif /* ZARVECC_ZVMATH_H */
