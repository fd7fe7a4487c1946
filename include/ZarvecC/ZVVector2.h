/* ZarvecC two-component vector functions. */
#ifndef ZARVECC_ZVVECTOR2_H
#define ZARVECC_ZVVECTOR2_H

#include <ZarvecC/ZVMath.h>

#ifdef __cplusplus
extern "C" {
#endif

/* C-callable operations on a two-component vector that the caller owns, returning a ZVResult and
   handing lengths or vectors back through pointers. */
ZV_API ZVResult ZV_CALL ZVVector2_Set(ZVVector2* vec, float x, float y);
ZV_API ZVResult ZV_CALL ZVVector2_GetLength(const ZVVector2* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLength(const ZVVector2* vec, float* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_Normalize(const ZVVector2* vec, ZVVector2* outVec);
/* Takes one mutable pointer, so the input vector itself receives the result. */
ZV_API ZVResult ZV_CALL ZVVector2_NormalizeV(ZVVector2* vec);
ZV_API ZVResult ZV_CALL ZVVector2_GetLengthD(const ZVVector2* vec, double* outLength);
ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLengthD(const ZVVector2* vec, double* outLength);

#ifdef __cplusplus
}
#endif

#endif /* ZARVECC_ZVVECTOR2_H */
