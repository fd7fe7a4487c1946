/* ZarvecC quaternion functions. */
#ifndef ZARVECC_ZVQUATERNION_H
#define ZARVECC_ZVQUATERNION_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes rotations as quaternions from an axis, a matrix or three angles, then normalizes, combines
   and interpolates them. Apart from the set and identity calls, the inputs are const and the
   result goes to outQua. ZVMatrix_RotateQuaternion takes the result over to a matrix. */
ZV_API ZVResult ZV_CALL ZVQuaternion_Set(ZVQuaternion* qua, float x, float y, float z, float w);
ZV_API ZVResult ZV_CALL ZVQuaternion_Identity(ZVQuaternion* qua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxis(const ZVVector3* axis, float radian, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationMatrix(const ZVMatrix* mat, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRoll(float yaw, float pitch, float roll, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_Normalize(const ZVQuaternion* qua, ZVQuaternion* outQua);
/* The conjugate undoes a rotation only for a quaternion of length 1; at other lengths it differs
   from the inverse by a scale. */
ZV_API ZVResult ZV_CALL ZVQuaternion_Conjugate(const ZVQuaternion* qua, ZVQuaternion* outQua);
/* qua1 followed by qua2. */
ZV_API ZVResult ZV_CALL ZVQuaternion_Multiply(const ZVQuaternion* qua1, const ZVQuaternion* qua2, ZVQuaternion* outQua);
/* t runs from 0 at qua1 to 1 at qua2; 0.5 is the rotation halfway between. */
ZV_API ZVResult ZV_CALL ZVQuaternion_Slerp(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                           ZVQuaternion* outQua);
/* These three take floats, exactly like their twins without the D. */
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxisD(const ZVVector3* axis, float radian, ZVQuaternion* outQua);
/* A double passed here is narrowed to float at the call, unlike the angle of ZVMatrix_RotateAxisD. */
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRollD(float yaw, float pitch, float roll, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_SlerpD(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                            ZVQuaternion* outQua);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVQUATERNION_H */
