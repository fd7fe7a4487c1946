/* ZarvecC three-component vector functions. */
#ifndef ZARVECC_ZVVECTOR3_H
#define ZARVECC_ZVVECTOR3_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* C-callable operations on three-component vectors: calls return a ZVResult, while the computed
   scalar or vector goes out through a pointer. Inputs are const, apart from the vector that Set,
   SetVZ and NormalizeV write in place. Functions ending in D use double in place of float for
   their scalar parameters. */
ZV_API ZVResult ZV_CALL ZVVector3_Set(ZVVector3* vec, float x, float y, float z);
/* Takes x and y together from a two-component vector and z separately. */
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
/* The curve runs between the two middle points; the outer two shape its tangents. */
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRom(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                             const ZVVector3* vec4, float t, ZVVector3* outVec);
/* The output has four components, so the transformed w reaches the caller; TransformCoord has room
   for x, y and z alone. */
ZV_API ZVResult ZV_CALL ZVVector3_Transform(const ZVVector3* vec, const ZVMatrix* mat, ZVVector4* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_TransformCoord(const ZVVector3* vec, const ZVMatrix* mat, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_GetLengthD(const ZVVector3* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_GetSquareLengthD(const ZVVector3* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector3_DotD(const ZVVector3* vec1, const ZVVector3* vec2, double* outDot);
ZV_API ZVResult ZV_CALL ZVVector3_LerpD(const ZVVector3* vec1, const ZVVector3* vec2, double t, ZVVector3* outVec);
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRomD(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                              const ZVVector3* vec4, double t, ZVVector3* outVec);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVVECTOR3_H */
