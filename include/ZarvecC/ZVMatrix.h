/* ZarvecC matrix functions. */
#ifndef ZARVECC_ZVMATRIX_H
#define ZARVECC_ZVMATRIX_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Builds, combines and takes apart 4x4 float transforms, with the return value carrying only a
   result code. The translate, rotate and scale calls receive their matrix through a writable mat,
   while multiplying, inverting, transposing and the view and projection calls write to a separate
   outMat. The Vec3 forms take their three numbers through a pointer and the others as plain
   arguments; C has no overloading, so each form needs its own name. */
ZV_API ZVResult ZV_CALL ZVMatrix_Identity(ZVMatrix* mat);
ZV_API ZVResult ZV_CALL ZVMatrix_Translate(ZVMatrix* mat, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVMatrix_TranslateVec3(ZVMatrix* mat, const ZVVector3* vec);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateX(ZVMatrix* mat, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateY(ZVMatrix* mat, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateZ(ZVMatrix* mat, float radian);
/* The order matters once two angles are nonzero: with x = y = 1.5708 and z = 0, orders 0 (XYZ) and
   1 (YZX) apply x and y in opposite sequence and give different rotations. */
ZV_API ZVResult ZV_CALL ZVMatrix_Rotate(ZVMatrix* mat, float x, float y, float z, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateVec3(ZVMatrix* mat, const ZVVector3* vec, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxis(ZVMatrix* mat, const ZVVector3* axis, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateQuaternion(ZVMatrix* mat, const ZVQuaternion* qua);
ZV_API ZVResult ZV_CALL ZVMatrix_Scale(ZVMatrix* mat, float xyz);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZ(ZVMatrix* mat, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleVec3(ZVMatrix* mat, const ZVVector3* vec);
/* Matrix products do not commute, and both inputs have the same type, so swapped arguments compile
   but generally give another transform. */
ZV_API ZVResult ZV_CALL ZVMatrix_Multiply(const ZVMatrix* mat1, const ZVMatrix* mat2, ZVMatrix* outMat);
/* A matrix that scales an axis by 0 has determinant 0 and therefore no inverse. */
ZV_API ZVResult ZV_CALL ZVMatrix_Inverse(const ZVMatrix* mat, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_Transpose(const ZVMatrix* mat, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformLH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformRH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat);
/* The angle is in radians, so 60 degrees is passed as 1.0472. The LH and RH forms have identical
   signatures, so the compiler cannot catch a projection of one form paired with a view matrix of
   the other. */
ZV_API ZVResult ZV_CALL ZVMatrix_PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_OrthoLH(float width, float height, float nearZ, float farZ, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_OrthoRH(float width, float height, float nearZ, float farZ, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_GetRight(const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVMatrix_GetUp(const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVMatrix_GetFront(const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVMatrix_GetPosition(const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVMatrix_GetEulerAngles(const ZVMatrix* mat, ZVVector3* outVec);
/* Each out-pointer may be null. */
ZV_API ZVResult ZV_CALL ZVMatrix_Decompose(const ZVMatrix* mat, ZVVector3* outScale, ZVQuaternion* outRotation,
                                           ZVVector3* outTranslation);
/* Double arguments do not widen the result: ZVMatrix holds floats, so the stored elements have
   float precision. */
ZV_API ZVResult ZV_CALL ZVMatrix_TranslateD(ZVMatrix* mat, double x, double y, double z);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateXD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateYD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateZD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateD(ZVMatrix* mat, double x, double y, double z, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxisD(ZVMatrix* mat, const ZVVector3* axis, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleD(ZVMatrix* mat, double xyz);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZD(ZVMatrix* mat, double x, double y, double z);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVMATRIX_H */
