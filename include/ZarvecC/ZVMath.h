/* ZarvecC math functions: vectors, matrices and quaternions. They need no
 * engine and work before initialisation and after termination. */
#ifndef ZARVECC_ZVMATH_H
#define ZARVECC_ZVMATH_H

#include <ZarvecC.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Math values: the exact layouts of the engine's math types. */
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

/* Math functions. They need no engine; every pointer is tested, and a null
 * one returns ZV_ERR_ARGUMENT with nothing written. Angles are radians;
 * a rotation order is 0 XYZ, 1 YZX, 2 ZXY. */
ZV_API ZVResult ZV_CALL ZVVector2_Set(ZVVector2* vec, float x, float y);
ZV_API ZVResult ZV_CALL ZVVector2_GetLength(const ZVVector2* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLength(const ZVVector2* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_Normalize(const ZVVector2* vec, ZVVector2* outVec);
ZV_API ZVResult ZV_CALL ZVVector2_NormalizeV(ZVVector2* vec);
ZV_API ZVResult ZV_CALL ZVVector2_GetLengthD(const ZVVector2* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLengthD(const ZVVector2* vec, double* outLength);

ZV_API ZVResult ZV_CALL ZVVector3_Set(ZVVector3* vec, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVVector3_SetVZ(ZVVector3* vec, const ZVVector2* xy, float z);
ZV_API ZVResult ZV_CALL ZVVector3_GetLength(const ZVVector3* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_GetSquareLength(const ZVVector3* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_Normalize(const ZVVector3* vec, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_NormalizeV(ZVVector3* vec);
ZV_API ZVResult ZV_CALL ZVVector3_Dot(const ZVVector3* vec1, const ZVVector3* vec2, float* outDot);
ZV_API ZVResult ZV_CALL ZVVector3_Cross(const ZVVector3* vec1, const ZVVector3* vec2, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_Reflect(const ZVVector3* vec, const ZVVector3* normal, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_Slide(const ZVVector3* vec, const ZVVector3* normal, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_Lerp(const ZVVector3* vec1, const ZVVector3* vec2, float t, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRom(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                             const ZVVector3* vec4, float t, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_Transform(const ZVVector3* vec, const ZVMatrix* mat, ZVVector4* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_TransformCoord(const ZVVector3* vec, const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_GetLengthD(const ZVVector3* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_GetSquareLengthD(const ZVVector3* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_DotD(const ZVVector3* vec1, const ZVVector3* vec2, double* outDot);
ZV_API ZVResult ZV_CALL ZVVector3_LerpD(const ZVVector3* vec1, const ZVVector3* vec2, double t, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRomD(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                              const ZVVector3* vec4, double t, ZVVector3* outVec);

ZV_API ZVResult ZV_CALL ZVVector4_Set(ZVVector4* vec, float x, float y, float z, float w);

ZV_API ZVResult ZV_CALL ZVMatrix_Identity(ZVMatrix* mat);
ZV_API ZVResult ZV_CALL ZVMatrix_Translate(ZVMatrix* mat, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVMatrix_TranslateVec3(ZVMatrix* mat, const ZVVector3* vec);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateX(ZVMatrix* mat, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateY(ZVMatrix* mat, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateZ(ZVMatrix* mat, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_Rotate(ZVMatrix* mat, float x, float y, float z, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateVec3(ZVMatrix* mat, const ZVVector3* vec, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxis(ZVMatrix* mat, const ZVVector3* axis, float radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateQuaternion(ZVMatrix* mat, const ZVQuaternion* qua);
ZV_API ZVResult ZV_CALL ZVMatrix_Scale(ZVMatrix* mat, float xyz);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZ(ZVMatrix* mat, float x, float y, float z);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleVec3(ZVMatrix* mat, const ZVVector3* vec);
ZV_API ZVResult ZV_CALL ZVMatrix_Multiply(const ZVMatrix* mat1, const ZVMatrix* mat2, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_Inverse(const ZVMatrix* mat, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_Transpose(const ZVMatrix* mat, ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformLH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat);
ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformRH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat);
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
ZV_API ZVResult ZV_CALL ZVMatrix_TranslateD(ZVMatrix* mat, double x, double y, double z);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateXD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateYD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateZD(ZVMatrix* mat, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateD(ZVMatrix* mat, double x, double y, double z, int order);
ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxisD(ZVMatrix* mat, const ZVVector3* axis, double radian);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleD(ZVMatrix* mat, double xyz);
ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZD(ZVMatrix* mat, double x, double y, double z);

ZV_API ZVResult ZV_CALL ZVQuaternion_Set(ZVQuaternion* qua, float x, float y, float z, float w);
ZV_API ZVResult ZV_CALL ZVQuaternion_Identity(ZVQuaternion* qua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxis(const ZVVector3* axis, float radian, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationMatrix(const ZVMatrix* mat, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRoll(float yaw, float pitch, float roll, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_Normalize(const ZVQuaternion* qua, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_Conjugate(const ZVQuaternion* qua, ZVQuaternion* outQua);
/* qua1 followed by qua2. */
ZV_API ZVResult ZV_CALL ZVQuaternion_Multiply(const ZVQuaternion* qua1, const ZVQuaternion* qua2, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_Slerp(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                           ZVQuaternion* outQua);
/* These three take floats, exactly like their twins without the D. */
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxisD(const ZVVector3* axis, float radian, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRollD(float yaw, float pitch, float roll, ZVQuaternion* outQua);
ZV_API ZVResult ZV_CALL ZVQuaternion_SlerpD(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                            ZVQuaternion* outQua);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVMATH_H */
